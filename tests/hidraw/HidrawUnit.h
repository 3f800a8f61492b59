// The whole simulated unit behind an emulated /dev/hidraw node: the host reaches it only through
// the real hidapi library. Each output report is handed to the simulated unit on umockdev's
// worker thread and its replies are queued as input reports at once.
//
// The unit's clock follows real time: before each report it is moved up to the time that has
// passed since the unit was made, so the modem boots and answers on the host's real waits.
// Reports themselves cost no modelled latency (the transport's own time is real here), unless a
// reply latency is set: then a delivery thread hands each reply over that long after its request,
// as a real unit's interrupt endpoint does once a frame.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "HidrawNode.h"
#include "sim/SimulatedUnit.h"
#include "unitlink/link/Commands.h"

namespace hidraw {

class HidrawUnit {
 public:
  explicit HidrawUnit(sim::SimProfile profile = {}, NodePlace place = {});
  ~HidrawUnit();

  bool plug();
  void unplug();
  // When the cable comes out relative to the report it hits.
  enum class PullOut {
    BeforeReport,  // the write of that report fails
    BeforeReply,   // the report is taken, its reply never comes: the host's read fails
  };
  // The cable comes out at the count-th output report from now; every write and read fails
  // from then on, until unplug() and plug().
  void pullOutAtReport(uint64_t count, PullOut moment = PullOut::BeforeReport);

  // Replies reach the host this long after their request; zero (the default) queues them at once.
  // Set it while no report is under way.
  void setReplyLatency(std::chrono::microseconds latency);

  sim::SimulatedUnit& whole() { return m_whole; }
  sim::SimUnit& unit() { return *m_whole.unit; }
  HidrawNode& node() { return m_node; }
  // Output reports the unit received since it was made.
  uint64_t reportsReceived() const { return m_received; }

  HidrawUnit(const HidrawUnit&) = delete;
  HidrawUnit& operator=(const HidrawUnit&) = delete;

 private:
  bool onOutput(const unsigned char* report);  // umockdev's worker thread
  void followRealTime();
  void deliverLateReplies();  // the delivery thread

  struct LateReply {
    std::chrono::steady_clock::time_point due;
    unitlink::Reply reply;
  };

  sim::SimulatedUnit m_whole;
  HidrawNode m_node;
  const std::chrono::steady_clock::time_point m_madeAt = std::chrono::steady_clock::now();
  const uint64_t m_clockAtMade;
  std::atomic<uint64_t> m_received{0};
  std::atomic<uint64_t> m_pullOutAt{0};  // 0: stays plugged
  std::atomic<PullOut> m_pullOutMoment{PullOut::BeforeReport};

  std::chrono::microseconds m_replyLatency{0};
  std::mutex m_lateMutex;
  std::condition_variable m_lateChanged;
  std::deque<LateReply> m_late;
  bool m_stopDelivery = false;
  std::thread m_delivery;
};

}  // namespace hidraw
