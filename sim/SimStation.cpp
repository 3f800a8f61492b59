/*
 * Simulated multi-port station: each slot holds a port, the unit plugged into it, and a plug
 * number renewed on each placement. Opening either walks the slots or picks one by node or port
 * name, and wraps each device so open handles are counted per slot. Slots are copied under the
 * mutex and used outside it, so the opening hook and the inner open never run while the lock is
 * held.
 */
#include "sim/SimStation.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace sim {

namespace {

// A device of the station: counts itself open in its port while it lives.
class StationDevice final : public unitlink::IHidDevice {
 public:
  StationDevice(std::unique_ptr<unitlink::IHidDevice> device, std::shared_ptr<std::atomic<int>> openDevices,
                bool hung)
      : m_device(std::move(device)), m_openDevices(std::move(openDevices)), m_hung(hung) {
    // The count rises here and falls in the destructor, so openPorts reports a port open exactly
    // while a wrapper for it exists.
    ++*m_openDevices;
  }
  ~StationDevice() override { --*m_openDevices; }

  int setNonblocking(int nonblock) override { return m_device->setNonblocking(nonblock); }
  int write(const unsigned char* data, std::size_t length) override { return m_device->write(data, length); }
  int read(unsigned char* data, std::size_t length) override {
    // A hung port blocks reads forever without reaching the inner device; writes still go through.
    if (m_hung) hang();
    return m_device->read(data, length);
  }
  int readTimeout(unsigned char* data, std::size_t length, int milliseconds) override {
    if (m_hung) hang();
    return m_device->readTimeout(data, length, milliseconds);
  }

 private:
  [[noreturn]] static void hang() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }

  std::unique_ptr<unitlink::IHidDevice> m_device;
  std::shared_ptr<std::atomic<int>> m_openDevices;
  bool m_hung;
};

}  // namespace

SimStation::SimStation(std::vector<StationPort> ports) {
  // Every slot gets a distinct plug number from one counter, starting at 1.
  for (StationPort& port : ports) m_slots.push_back({std::move(port), ++m_plugs});
}

std::unique_ptr<unitlink::IHidDevice> SimStation::openSlot(std::size_t index, const Slot& slot,
                                                           uint16_t vendorId, uint16_t productId) {
  if (!slot.port.unit->plugged()) return nullptr;
  // The hook is copied out under the lock and called without it, so it may call back into the
  // station without deadlocking.
  std::function<void(std::size_t)> opening;
  {
    std::lock_guard guard(m_mutex);
    opening = m_opening;
  }
  if (opening) opening(index);
  auto device = SimBackend(slot.port.unit).open(vendorId, productId);
  if (!device) return nullptr;
  // The counter pointer is shared with the station's own slot, so this wrapper updates the count
  // that openPorts reads.
  return std::make_unique<StationDevice>(std::move(device), slot.openDevices, slot.port.hung);
}

std::unique_ptr<unitlink::IHidDevice> SimStation::open(uint16_t vendorId, uint16_t productId) {
  for (std::size_t index = 0;; ++index) {
    Slot slot;
    {
      std::lock_guard guard(m_mutex);
      if (index >= m_slots.size()) return nullptr;
      slot = m_slots[index];
    }
    // Empty slots are skipped; an unplugged unit or a failed open moves on to the next slot.
    if (!slot.port.unit) continue;
    if (auto device = openSlot(index, slot, vendorId, productId)) return device;
  }
}

std::unique_ptr<unitlink::IHidDevice> SimStation::openUnit(uint16_t vendorId, uint16_t productId,
                                                           const std::string& unit, std::string& identity) {
  std::size_t index = 0;
  Slot slot;
  {
    std::lock_guard guard(m_mutex);
    // A unit is matched by node name or by port name, and the first matching slot wins.
    while (index < m_slots.size() && unit != m_slots[index].port.node && unit != m_slots[index].port.port)
      ++index;
    if (index == m_slots.size()) return nullptr;
    slot = m_slots[index];
  }
  const std::string plug = slot.port.node + "#" + std::to_string(slot.plug);
  // A non-empty identity opens only the same placement. In a two-port station, slot 0 starts as
  // plug 1 and becomes plug 3 after place, so an identity saved as node#1 then fails.
  if (!slot.port.unit || (!identity.empty() && identity != plug)) return nullptr;
  auto device = openSlot(index, slot, vendorId, productId);
  // Identity is written only on success, so a failed open leaves the caller's value unchanged.
  if (device) identity = plug;
  return device;
}

void SimStation::place(std::size_t index, std::shared_ptr<SimUnit> unit) {
  std::lock_guard guard(m_mutex);
  if (index >= m_slots.size()) return;
  m_slots[index].port.unit = std::move(unit);
  // A new plug number invalidates identities handed out for the previous unit in this slot.
  m_slots[index].plug = ++m_plugs;
}

std::vector<StationPort> SimStation::ports() const {
  std::lock_guard guard(m_mutex);
  std::vector<StationPort> out;
  for (const Slot& slot : m_slots) out.push_back(slot.port);
  return out;
}

void SimStation::setOpening(std::function<void(std::size_t index)> opening) {
  std::lock_guard guard(m_mutex);
  m_opening = std::move(opening);
}

std::vector<std::size_t> SimStation::openPorts() const {
  std::lock_guard guard(m_mutex);
  std::vector<std::size_t> out;
  for (std::size_t index = 0; index < m_slots.size(); ++index)
    if (*m_slots[index].openDevices > 0) out.push_back(index);
  return out;
}

}  // namespace sim
