// Two threads share the library and one simulated unit, each making 10 000 mixed calls (memory
// reads, signal status, LEDs, AT commands). The library's lock must keep every call whole: no
// report of one thread between the first and the last report of a call of the other, every
// reply right after its own request, every call with its normal result, and no deadlock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "CUnitLink.h"
#include "sim/SimulatedUnit.h"
#include "unitlink/Platform.h"

using namespace unitlink;

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kCallsPerThread = 10000;
constexpr uint32_t kSectorAddress = 0xE000;

// Notes which thread touched the device, once per backend call, in one global order.
class ThreadLog {
 public:
  std::size_t size() {
    std::lock_guard guard(m_mutex);
    return m_threads.size();
  }
  void note() {
    std::lock_guard guard(m_mutex);
    m_threads.push_back(std::this_thread::get_id());
  }
  // Entries [from, to) are read only after every thread has stopped.
  const std::vector<std::thread::id>& entries() const { return m_threads; }

 private:
  std::mutex m_mutex;
  std::vector<std::thread::id> m_threads;
};

class LoggingBackend final : public IHidBackend {
 public:
  LoggingBackend(std::shared_ptr<sim::SimUnit> unit, std::shared_ptr<ThreadLog> log)
      : m_inner(std::move(unit)), m_log(std::move(log)) {}

  std::unique_ptr<IHidDevice> open(uint16_t vendorId, uint16_t productId) override {
    auto device = m_inner.open(vendorId, productId);
    if (!device) return nullptr;
    return std::make_unique<Device>(std::move(device), m_log);
  }

 private:
  class Device final : public IHidDevice {
   public:
    Device(std::unique_ptr<IHidDevice> inner, std::shared_ptr<ThreadLog> log)
        : m_inner(std::move(inner)), m_log(std::move(log)) {}
    int setNonblocking(int nonblock) override { return m_inner->setNonblocking(nonblock); }
    int write(const unsigned char* data, std::size_t length) override {
      m_log->note();
      return m_inner->write(data, length);
    }
    int read(unsigned char* data, std::size_t length) override {
      m_log->note();
      return m_inner->read(data, length);
    }

   private:
    std::unique_ptr<IHidDevice> m_inner;
    std::shared_ptr<ThreadLog> m_log;
  };

  sim::SimBackend m_inner;
  std::shared_ptr<ThreadLog> m_log;
};

// One call as its thread saw it: the backend log's size before and after.
struct CallSpan {
  std::thread::id thread;
  std::size_t from;
  std::size_t to;
};

struct Failure {
  int call;
  const char* what;
};

class StressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    whole = sim::makeSimulatedUnit();
    sector = Bytes(64);
    for (std::size_t i = 0; i < sector.size(); ++i) sector[i] = static_cast<unsigned char>(i * 7 + 1);
    whole.unit->flash().poke(kSectorAddress, sector);
    log = std::make_shared<ThreadLog>();
    unitlink::setTraceSink([](const char*) {});
    unitlink::setHidBackend(std::make_shared<LoggingBackend>(whole.unit, log));
    unitlink::setClock(whole.unit->sharedClock());
    ASSERT_TRUE(link().connect(true));
    std::string notice;
    ASSERT_TRUE(link().rcvATCmd(notice, 40));  // the modem's SIM notice after start-up
    whole.unit->clearReports();
  }

  void TearDown() override {
    link().disconnect();
    unitlink::setTraceSink(nullptr);
    unitlink::setHidBackend(nullptr);
    unitlink::setClock(nullptr);
  }

  static CUnitLink& link() { return CUnitLink::getInstance(); }

  // The calls of one thread; `phase` shifts the mix so the two threads differ.
  void run(int phase, std::vector<CallSpan>& spans, std::vector<Failure>& failures) {
    spans.reserve(kCallsPerThread);
    for (int i = 0; i < kCallsPerThread; ++i) {
      const std::size_t from = log->size();
      const char* failed = nullptr;
      switch ((i + phase) % 4) {
        case 0: {
          Bytes out(sector.size());
          if (!link().readBinary(kSectorAddress, unsigned(out.size()), out) || out != sector)
            failed = "readBinary";
          break;
        }
        case 1: {
          float strength = 0;
          (void)link().signalStatus(&strength);  // no transponder tuned: the result is not the point
          break;
        }
        case 2:
          if (!link().updateLeds(i % 8 < 4 ? LED_GREEN : LED_RED, phase == 0 ? LED_OFF : LED_GREEN))
            failed = "updateLeds";
          break;
        case 3:
          if (!link().sendATCmd("AT", 10)) failed = "sendATCmd";
          break;
      }
      spans.push_back({std::this_thread::get_id(), from, log->size()});
      if (failed) failures.push_back({i, failed});
    }
  }

  sim::SimulatedUnit whole;
  Bytes sector;
  std::shared_ptr<ThreadLog> log;
};

}  // namespace

TEST_F(StressTest, TwoThreadsNeverInterleaveReports) {
  std::vector<CallSpan> spansA, spansB;
  std::vector<Failure> failuresA, failuresB;
  auto both = std::async(std::launch::async, [&] {
    std::thread a([&] { run(0, spansA, failuresA); });
    std::thread b([&] { run(1, spansB, failuresB); });
    a.join();
    b.join();
  });
  if (both.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
    std::fprintf(stderr, "deadlock: the two threads did not finish\n");
    std::abort();
  }

  for (const auto* failures : {&failuresA, &failuresB}) {
    EXPECT_TRUE(failures->empty()) << failures->size() << " calls failed, the first: call "
                                   << failures->front().call << " " << failures->front().what;
  }

  // Within a call's window, its thread's device accesses form one unbroken run.
  const std::vector<std::thread::id>& entries = log->entries();
  std::size_t interleaved = 0;
  for (const auto* spans : {&spansA, &spansB}) {
    for (const CallSpan& span : *spans) {
      std::size_t first = span.to, last = span.from;
      for (std::size_t i = span.from; i < span.to; ++i) {
        if (entries[i] != span.thread) continue;
        first = std::min(first, i);
        last = i;
      }
      for (std::size_t i = first; i < last; ++i) interleaved += entries[i] != span.thread;
    }
  }
  EXPECT_EQ(interleaved, 0u) << "device accesses of one thread inside a call of the other";

  // In the simulated unit's recording every reply follows its own request.
  const auto& reports = whole.unit->reports();
  uint8_t lastRequest = 0;
  std::size_t misplaced = 0, replies = 0;
  for (const auto& report : reports) {
    if (report.direction == sim::Direction::ToUnit) {
      lastRequest = report.command();
    } else {
      ++replies;
      misplaced += report.command() != lastRequest;
    }
  }
  std::printf("%d calls in two threads: %zu device accesses, %zu reports\n", 2 * kCallsPerThread,
              entries.size(), reports.size());
  EXPECT_GT(replies, std::size_t(kCallsPerThread));
  EXPECT_EQ(misplaced, 0u) << "replies after another call's request";
}
