#include "unitlink/link/HidLink.h"

#include <algorithm>
#include <cstring>

namespace unitlink {
namespace {

constexpr uint64_t kPeriodMicros = 40000;
constexpr int kWriteTries = 5;
constexpr int kReadTries = 3;

constexpr unsigned char kExtendedQuerySupported = 0xA5;
constexpr unsigned char kRegionListEnd = 0xFF;
constexpr int kMaxRegions = 6;
constexpr std::size_t kRegionRecordSize = 9;
constexpr std::size_t kRegionRecordsAt = 3;
constexpr std::size_t kExtendedFlagAt = 57;
constexpr uint32_t kMaxRegionSize = 0x3FFFF;

struct FamilyWidths {
  int family;
  int bytesPerWordFlash;
  int bytesPerAddressFlash;
  bool wideConfig;  // configuration words 4 bytes wide, 2 bytes per address
};

// Widths by device family; any family not listed takes the last row.
constexpr FamilyWidths kFamilyTable[] = {
    {1, 2, 1, false}, {2, 4, 2, true}, {3, 4, 1, false}, {4, 2, 1, false}, {0, 2, 1, false},
};

void applyFamily(DeviceInfo& info) {
  const FamilyWidths* row = &kFamilyTable[std::size(kFamilyTable) - 1];
  for (const auto& candidate : kFamilyTable)
    if (candidate.family == info.family) {
      row = &candidate;
      break;
    }
  info.bytesPerWordFlash = row->bytesPerWordFlash;
  info.bytesPerAddressFlash = row->bytesPerAddressFlash;
  if (row->wideConfig) {
    info.bytesPerWordConfig = 4;
    info.bytesPerAddressConfig = 2;
  }
}

// Payload of a program request: n bytes right-aligned, request bytes 65-n..64.
unsigned char* rightAligned(Request& request, std::size_t n) { return request.data() + kRequestSize - n; }
const unsigned char* rightAligned(const Reply& reply, std::size_t n) { return reply.data() + kReplySize - n; }

bool isBlank(const unsigned char* payload, std::size_t n, int family, int bytesPerWord) {
  for (std::size_t i = 0; i < n; ++i) {
    if (family == 2 && i % std::size_t(bytesPerWord) == 3) continue;  // phantom byte of a 24-bit word
    if (payload[i] != 0xFF) return false;
  }
  return true;
}

// Time left in the current period in whole milliseconds, rounded up so that a wait that runs out
// ends the period.
int waitMillis(uint64_t elapsedMicros) {
  if (elapsedMicros >= kPeriodMicros) return 1;
  return int((kPeriodMicros - elapsedMicros) / 1000 + 1);
}

}  // namespace

bool HidLink::open() {
  auto handle = m_unit.empty() ? hidBackend().open(kVendorId, kProductId)
                               : hidBackend().openUnit(kVendorId, kProductId, m_unit, m_identity);
  if (!handle) return false;
  m_handle = std::move(handle);
  m_connected = true;
  m_handle->setNonblocking(1);
  return true;
}

void HidLink::choose(const std::string& unit) {
  if (unit == m_unit) {
    if (!m_handle) m_identity.clear();  // chosen again: whatever unit is there now
    return;
  }
  close();
  m_unit = unit;
  m_identity.clear();
}

void HidLink::close() {
  m_handle.reset();
  m_connected = false;
}

// The budget is wall-clock time, counted in 40 ms periods. A transfer may wait inside the backend
// up to the end of the current period (reads wait in the kernel, so no core spins while the unit
// answers). A -1 from the backend means the device is gone: the link closes at once.
template <class Transfer>
LinkStatus HidLink::poll(Transfer&& transfer, int tries) {
  IClock& time = clock();
  uint64_t timerStart = time.nowMicros();
  uint64_t now = timerStart;
  for (;;) {
    int rc = transfer(waitMillis(now - timerStart));
    now = time.nowMicros();
    if (now - timerStart > kPeriodMicros) {
      timerStart = now;
      if (--tries == 0) return LinkTimeout;
    }
    if (rc == -1) {
      close();
      return LinkFailed;
    }
    if (rc >= 1) return LinkOk;
  }
}

LinkStatus HidLink::sendPacket(const Request& report) {
  if (!m_connected || !m_handle) return LinkFailed;
  return poll([&](int) { return m_handle->write(report.data(), report.size()); }, kWriteTries);
}

LinkStatus HidLink::receivePacket(unsigned char* buffer, std::size_t length) {
  if (!m_handle || !buffer) return LinkFailed;
  return poll([&](int waitMs) { return m_handle->readTimeout(buffer, length, waitMs); }, kReadTries);
}

void HidLink::reportProgress(int value) {
  if (value == m_lastProgress) return;
  m_progressSink->progress(value);
  m_lastProgress = value;
}

void HidLink::reportWindowProgress(uint32_t start, uint32_t address, uint32_t end) {
  float total = end == start ? 1.0f : float(end - start);
  float remaining = float(end - address);
  int step = static_cast<int>(float(m_progressScale) * (1.0f - remaining / total));
  reportProgress(m_progressOffset + std::min(m_progressScale, step));
}

// Request: [1]=0x03 [2]=0x01, rest 0. The unit does not answer.
LinkStatus HidLink::sendConfigLock() {
  if (!m_connected) return LinkNotOpen;
  return sendPacket(makeRequest(CmdConfigLock, 0x01));
}

// Request: [1]=0x02, rest 0. Reply: [0]=0x02 [1]=bytes per packet [2]=family
// [3..56]=six region records (type, u32 address, u32 size) [57]=0xA5 with extended query.
LinkStatus HidLink::queryExchange(Reply& reply) {
  if (!m_connected) return LinkNotOpen;
  LinkStatus sent = sendPacket(makeRequest(CmdQuery));
  if (sent == LinkFailed || sent == LinkTimeout) return sent;
  reply.fill(0);
  LinkStatus received = receivePacket(reply.data(), reply.size());
  if (reply[kRepCommand] != CmdQuery) return LinkBadReply;  // also a read that left it cleared
  return received;
}

bool HidLink::queryDevice(DeviceInfo& info, MemoryList& templateMemory, ExtendedInfo& extended) {
  extended.bytes.fill(0);
  sendConfigLock();

  Reply reply{};
  if (queryExchange(reply) != LinkOk) return false;

  templateMemory.clear();
  info.family = reply[2];
  info.bytesPerPacket = reply[1];
  applyFamily(info);

  for (int k = 0; k < kMaxRegions; ++k) {
    const unsigned char* record = &reply[kRegionRecordsAt + kRegionRecordSize * std::size_t(k)];
    uint8_t type = record[0];
    if (type == kRegionListEnd) {
      if (reply[kExtendedFlagAt] != kExtendedQuerySupported) {
        extended.extended = false;
        return true;
      }
      extended.extended = true;
      if (sendPacket(makeRequest(CmdExtendedQuery)) != LinkOk) return false;
      if (receivePacket(extended.bytes.data(), extended.bytes.size()) != LinkOk) return false;
      return extended.bytes[0] == CmdExtendedQuery;
    }
    uint32_t address = getU32(record + 1);
    uint32_t size = std::min(getU32(record + 5), kMaxRegionSize);
    uint32_t blocks = uint32_t(uint64_t(size) * uint32_t(info.bytesPerAddressFlash) / kBlockSize);
    for (uint32_t i = 0; i < blocks; ++i)
      templateMemory.regions.push_back(MemoryBlock::blank(type, address + kBlockSize * i));
  }
  return true;  // six regions and no terminator: no extended query
}

// Request: [1]=0x07 [2..5]=address [6]=n. Reply: [0]=0x07 [5]=n, data in [64-n..63].
LinkStatus HidLink::readMemory(uint32_t address, int bytesPerPacket, int bytesPerAddress, uint32_t endAddress,
                               unsigned char* out, std::size_t outCapacity) {
  if (!m_connected) return LinkNotOpen;
  if (!out || endAddress < address || bytesPerPacket <= 0 || bytesPerAddress <= 0) return LinkFailed;
  const uint64_t packet = std::min<uint64_t>(uint64_t(bytesPerPacket), kDataAreaSize);
  const uint32_t start = address;
  std::size_t written = 0;

  while (address < endAddress) {
    reportWindowProgress(start, address, endAddress);
    Request request = makeRequest(CmdReadMemory, address);
    uint64_t wanted = uint64_t(endAddress - address) * uint64_t(bytesPerAddress);
    auto size = static_cast<unsigned char>(wanted < packet ? wanted : packet);
    request[kReqSize] = size;
    if (LinkStatus sent = sendPacket(request); sent != LinkOk) return sent;

    Reply reply{};
    if (LinkStatus received = receivePacket(reply.data(), reply.size()); received != LinkOk) return received;
    if (reply[kRepCommand] != CmdReadMemory) return LinkBadReply;
    std::size_t n = reply[kRepSize];
    // A count the request did not ask for would run past the reply or stall the loop.
    if (n == 0 || n > size || n / std::size_t(bytesPerAddress) == 0) return LinkBadReply;

    std::size_t room = outCapacity > written ? outCapacity - written : 0;
    std::memcpy(out + written, rightAligned(reply, n), std::min(n, room));
    written += n;
    address += uint32_t(n / std::size_t(bytesPerAddress));
  }
  reportWindowEnd();
  return LinkOk;
}

// Request: [1]=0x05 [2..5]=address [6]=n, n payload bytes right-aligned in [65-n..64].
// Blank payloads are not sent; the first one after programmed data closes the run with 0x06.
LinkStatus HidLink::programMemory(uint32_t address, int bytesPerPacket, int bytesPerAddress, int bytesPerWord,
                                  int family, uint32_t endAddress, const unsigned char* data,
                                  std::size_t dataLength) {
  if (!data || bytesPerAddress <= 0 || address > endAddress || bytesPerWord <= 0) return LinkFailed;
  int packet = std::min<int>(bytesPerPacket, int(kDataAreaSize));
  while (packet > 0 && packet % bytesPerWord != 0) --packet;
  if (packet <= 0 || packet / bytesPerAddress == 0) return LinkFailed;
  if (!m_connected) return LinkNotOpen;
  if (address == endAddress) return LinkOk;

  const uint32_t start = address;
  std::size_t consumed = 0;
  bool runOpen = false;
  Command lastSent = CmdProgram;

  while (address < endAddress) {
    reportWindowProgress(start, address, endAddress);
    Request request = makeRequest(CmdProgram, address);

    uint64_t remaining = uint64_t(endAddress - address) * uint64_t(bytesPerAddress);
    std::size_t dataBytes, n;
    if (remaining < uint64_t(packet)) {
      dataBytes = n = std::size_t(remaining);
      while (n % std::size_t(bytesPerWord) != 0 && n < std::size_t(packet)) ++n;  // 0xFF word padding
    } else {
      dataBytes = n = std::size_t(packet);
    }
    unsigned char* payload = rightAligned(request, n);
    std::fill(payload, payload + n, 0xFF);
    if (consumed < dataLength)
      std::memcpy(payload, data + consumed, std::min(dataBytes, dataLength - consumed));
    request[kReqSize] = static_cast<unsigned char>(n);

    LinkStatus sent = LinkOk;
    if (isBlank(payload, n, family, bytesPerWord)) {
      if (runOpen) {
        request[kReqCommand] = CmdProgramEnd;
        request[kReqSize] = 0;
        sent = sendPacket(request);
        runOpen = false;
        lastSent = CmdProgramEnd;
      }
    } else {
      sent = sendPacket(request);
      runOpen = true;
      lastSent = CmdProgram;
    }
    if (sent != LinkOk) return sent;

    const uint32_t advance = uint32_t(packet / bytesPerAddress);
    address = endAddress - address <= advance ? endAddress : address + advance;
    consumed += n;
  }
  reportWindowEnd();
  if (lastSent != CmdProgramEnd) return sendPacket(makeRequest(CmdProgramEnd));
  return LinkOk;
}

}  // namespace unitlink
