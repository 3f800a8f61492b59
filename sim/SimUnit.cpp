/*
 * Carries each report between a backend device and the unit's peripherals, recording it and
 * applying the fault switches. SimDevice forwards writes and reads to the unit. write copies the
 * request into a fixed-size buffer, records it, advances the virtual clock by the latency and
 * dispatches it; a peripheral queues its replies then, and takeReply hands them out one per read.
 * The output-line command is handled here and reported to the peripherals; any other command goes
 * to the first attached peripheral that accepts it. The mutex is recursive, so a handler running
 * under it can still call accessors that lock it.
 */
#include "sim/SimUnit.h"

#include <algorithm>
#include <cstring>

namespace sim {

using namespace unitlink;

// A null clock gets a private VirtualClock; passing one lets several units and peripherals share
// one time.
SimUnit::SimUnit(SimProfile profile, std::shared_ptr<VirtualClock> clock)
    : m_profile(std::move(profile)), m_clock(clock ? std::move(clock) : std::make_shared<VirtualClock>()) {}

bool SimUnit::plugged() const {
  std::lock_guard guard(m_mutex);
  return m_plugged;
}

void SimUnit::setPlugged(bool plugged) {
  std::lock_guard guard(m_mutex);
  m_plugged = plugged;
  // Unplugging drops queued replies, so a reply from before the unplug is never read after a
  // replug.
  if (!plugged) m_replies.clear();
}

// Caller holds the lock. With unplugAfterReports = 5, the fifth write is still accepted (the count
// is 4 when it is checked), and every later write or read returns -1, including the read of that
// fifth reply.
bool SimUnit::unpluggedNow() const {
  if (!m_plugged) return true;
  return m_faults.unplugAfterReports && m_requestCount >= *m_faults.unplugAfterReports;
}

void SimUnit::attach(std::shared_ptr<SimPeripheral> peripheral) {
  std::lock_guard guard(m_mutex);
  m_peripherals.push_back(std::move(peripheral));
}

void SimUnit::queueReply(const Reply& reply) {
  // A silent unit drops every reply, so reads only return 0 while time passes.
  if (m_faults.silent) return;
  Reply r = reply;
  if (m_faults.wrongReplyCode) r[kRepCommand] = 0x55;
  m_replies.push_back(r);
}

void SimUnit::queueReply(const unsigned char* data, std::size_t length) {
  Reply r{};
  // Short data is zero-padded and longer data is cut to the reply size.
  std::memcpy(r.data(), data, std::min(length, r.size()));
  queueReply(r);
}

int SimUnit::write(const unsigned char* data, std::size_t length) {
  std::lock_guard guard(m_mutex);
  // Checked before the length, so an unplugged unit fails even an empty write.
  if (unpluggedNow()) return -1;
  if (length == 0) return 0;
  Request request{};
  std::memcpy(request.data(), data, std::min(length, request.size()));
  // The whole padded request is recorded, stamped before the latency is added.
  m_reports.push_back(
      {Direction::ToUnit, std::vector<unsigned char>(request.begin(), request.end()), m_clock->nowMicros()});
  ++m_requestCount;
  m_clock->advance(m_latencyMicros);
  dispatch(request);
  // Reports the bytes taken, never more than the request size even when more were passed.
  return int(std::min(length, request.size()));
}

// An empty non-blocking poll costs a little time too, so silent units run out the budget.
int SimUnit::read(unsigned char* data, std::size_t length) { return takeReply(data, length, 100); }

// A negative timeout counts as no wait; 250 ms with nothing queued moves the clock on by 250000
// µs.
int SimUnit::readTimeout(unsigned char* data, std::size_t length, int milliseconds) {
  return takeReply(data, length, uint64_t(milliseconds > 0 ? milliseconds : 0) * 1000);
}

int SimUnit::takeReply(unsigned char* data, std::size_t length, uint64_t emptyWaitMicros) {
  std::lock_guard guard(m_mutex);
  if (unpluggedNow()) return -1;
  if (m_replies.empty()) {
    m_clock->advance(emptyWaitMicros);
    return 0;
  }
  Reply reply = m_replies.front();
  m_replies.pop_front();
  // A short buffer gets the front of the reply, and the rest is lost, since the reply is already
  // off the queue.
  std::size_t n = std::min(length, reply.size());
  std::memcpy(data, reply.data(), n);
  m_reports.push_back({Direction::FromUnit, std::vector<unsigned char>(reply.begin(), reply.begin() + n),
                       m_clock->nowMicros()});
  m_clock->advance(m_latencyMicros);
  return int(n);
}

void SimUnit::dispatch(const Request& request) {
  uint8_t command = request[kReqCommand];
  if (command == CmdSetPios) {
    setLines(request);
    return;
  }
  for (auto& peripheral : m_peripherals) {
    if (peripheral->accepts(command)) {
      peripheral->handle(request, *this);
      return;
    }
  }
  // Unknown commands are ignored, as the unit does.
}

// Payload: mask bytes of ports 0..3, four zero bytes, level bytes of ports 0..3.
void SimUnit::setLines(const Request& request) {
  uint32_t mask = getU32(&request[kReqData]);
  uint32_t value = getU32(&request[kReqData + 8]);
  uint32_t before = m_lines;
  m_lines = (m_lines & ~mask) | (value & mask);
  // Peripherals hear of the lines only when the word really changed.
  if (before != m_lines)
    for (auto& peripheral : m_peripherals) peripheral->onLines(before, m_lines, *this);
}

namespace {
// Both lines on, or both off, read as off.
LedState ledFrom(uint32_t lines, int redBit, int greenBit) {
  bool red = lines >> redBit & 1, green = lines >> greenBit & 1;
  if (red && !green) return LED_RED;
  if (green && !red) return LED_GREEN;
  return LED_OFF;
}
}  // namespace

LedState SimUnit::led1() const {
  std::lock_guard guard(m_mutex);
  return ledFrom(m_lines, 8, 9);
}

LedState SimUnit::led2() const {
  std::lock_guard guard(m_mutex);
  return ledFrom(m_lines, 14, 15);
}

std::vector<RecordedReport> SimUnit::requests(uint8_t command) const {
  std::vector<RecordedReport> out;
  for (const auto& r : m_reports)
    if (r.direction == Direction::ToUnit && r.command() == command) out.push_back(r);
  return out;
}

bool SimUnit::programFlash(uint32_t address, const unsigned char* data, uint32_t length) {
  // Half-open overlap test: with the fault range [0x2000, 0x3000), 16 bytes at 0x1FF8 reach into
  // it and fail, while 16 bytes at 0x1FF0 end exactly at 0x2000 and pass. The default range [0, 0)
  // never matches.
  if (uint64_t(address) < m_faults.failProgramEnd && uint64_t(address) + length > m_faults.failProgramStart)
    return false;
  return m_flash.program(address, data, length);
}

namespace {
// Any number of devices may share one unit; the non-blocking switch is accepted and ignored, as
// reads never block.
class SimDevice final : public IHidDevice {
 public:
  explicit SimDevice(std::shared_ptr<SimUnit> unit) : m_unit(std::move(unit)) {}
  int setNonblocking(int) override { return 0; }
  int write(const unsigned char* data, std::size_t length) override { return m_unit->write(data, length); }
  int read(unsigned char* data, std::size_t length) override { return m_unit->read(data, length); }
  int readTimeout(unsigned char* data, std::size_t length, int milliseconds) override {
    return m_unit->readTimeout(data, length, milliseconds);
  }

 private:
  std::shared_ptr<SimUnit> m_unit;
};
}  // namespace

// Each open makes a new device on the same unit; it returns null for another id pair or while the
// unit is unplugged.
std::unique_ptr<IHidDevice> SimBackend::open(uint16_t vendorId, uint16_t productId) {
  if (vendorId != kVendorId || productId != kProductId || !m_unit->plugged()) return nullptr;
  return std::make_unique<SimDevice>(m_unit);
}

}  // namespace sim
