/*
 * Holds the process-wide choices of HID backend, clock and trace sink. The setters and the getters
 * share g_choiceMutex. hidBackend and clock fill an empty choice on first use with the hidapi
 * backend or the system clock. trace formats a line into a stack buffer, formats it again into a
 * heap string when the line is longer, and hands the result to the sink or to stdout.
 */
#include "unitlink/Platform.h"

#include <Poco/Timestamp.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace unitlink {

IHidDevice::~IHidDevice() = default;
// This is the fallback for devices without a timed read: the timeout is ignored and a plain read
// is done.
int IHidDevice::readTimeout(unsigned char* data, std::size_t length, int) { return read(data, length); }
IHidBackend::~IHidBackend() = default;
IClock::~IClock() = default;

namespace {

class SystemClock final : public IClock {
 public:
  uint64_t nowMicros() override { return static_cast<uint64_t>(Poco::Timestamp().epochMicroseconds()); }
  void sleepMs(unsigned milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

// The choices are made before the device is used and read under the library lock; this mutex
// only keeps the shared_ptr swaps themselves whole.
std::mutex g_choiceMutex;
std::shared_ptr<IHidBackend> g_backend;
std::shared_ptr<IClock> g_clock;
TraceSink g_sink;

}  // namespace

std::shared_ptr<IClock> systemClock() {
  // One SystemClock per process, created on the first call and kept alive by the static.
  static auto clock = std::make_shared<SystemClock>();
  return clock;
}

void setHidBackend(std::shared_ptr<IHidBackend> backend) {
  std::lock_guard guard(g_choiceMutex);
  g_backend = std::move(backend);
}

void setClock(std::shared_ptr<IClock> clock) {
  std::lock_guard guard(g_choiceMutex);
  g_clock = std::move(clock);
}

IHidBackend& hidBackend() {
  std::lock_guard guard(g_choiceMutex);
  // The default is filled in under the lock, so two first callers on different threads do not both
  // install it.
  if (!g_backend) g_backend = hidapiBackend();
  return *g_backend;
}

IClock& clock() {
  std::lock_guard guard(g_choiceMutex);
  if (!g_clock) g_clock = systemClock();
  return *g_clock;
}

void setTraceSink(TraceSink sink) {
  std::lock_guard guard(g_choiceMutex);
  g_sink = std::move(sink);
}

void trace(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  va_list again;
  // vsnprintf consumes args, so a copy is kept for a possible second pass.
  va_copy(again, args);
  int needed = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // Long lines (a certificate chunk is over 1 KB) are printed whole, not cut.
  std::string longLine;
  const char* text = line;
  // needed is the full length without the terminator. For needed 1500, the string grows to 1501
  // for vsnprintf's terminator and is then trimmed back to 1500.
  if (needed >= int(sizeof line)) {
    longLine.resize(std::size_t(needed) + 1);
    std::vsnprintf(longLine.data(), longLine.size(), format, again);
    longLine.resize(std::size_t(needed));
    text = longLine.c_str();
  }
  va_end(again);
  TraceSink sink;
  {
    std::lock_guard guard(g_choiceMutex);
    // The sink is copied under the lock and called outside it. A sink that calls trace or
    // setTraceSink therefore does not relock the non-recursive mutex, and a concurrent swap cannot
    // destroy it mid-call.
    sink = g_sink;
  }
  if (sink) {
    sink(text);
  } else {
    // Each line is flushed so that it appears immediately.
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
}

}  // namespace unitlink
