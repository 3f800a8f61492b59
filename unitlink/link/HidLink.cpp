#include "unitlink/link/HidLink.h"

#include <algorithm>

namespace unitlink {
namespace {

constexpr uint64_t kPeriodMicros = 40000;
constexpr int kWriteTries = 5;
constexpr int kReadTries = 3;

}  // namespace

bool HidLink::open() {
  auto handle = hidBackend().open(kVendorId, kProductId);
  if (!handle) return false;
  m_handle = std::move(handle);
  m_connected = true;
  m_handle->setNonblocking(1);
  return true;
}

void HidLink::close() {
  m_handle.reset();
  m_connected = false;
}

// Non-blocking polls; the budget is wall-clock time, counted in 40 ms periods.
LinkStatus HidLink::sendPacket(const Request& report) {
  if (!m_connected || !m_handle) return LinkFailed;
  IClock& time = clock();
  uint64_t timerStart = time.nowMicros();
  int tries = kWriteTries;
  for (;;) {
    int rc = m_handle->write(report.data(), report.size());
    uint64_t now = time.nowMicros();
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

LinkStatus HidLink::receivePacket(unsigned char* buffer, std::size_t length) {
  if (!m_handle) return LinkFailed;
  IClock& time = clock();
  uint64_t timerStart = time.nowMicros();
  int tries = kReadTries;
  for (;;) {
    int rc = m_handle->read(buffer, length);
    uint64_t now = time.nowMicros();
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

}  // namespace unitlink
