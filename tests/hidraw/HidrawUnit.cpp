/*
 * Connects the emulated hidraw node to the simulated unit through onOutput, which runs on
 * umockdev's worker thread for each output report. It counts the report and may act out a pulled
 * cable. Under the unit's mutex it moves the virtual clock up to real elapsed time, writes the
 * request and drains every reply. Each reply goes straight to pushInput, or, when a reply latency
 * is set, into a deque that the delivery thread empties once each entry falls due. The destructor
 * stops and joins that thread before unplugging the node.
 */
#include "HidrawUnit.h"

#include <array>

#include "unitlink/link/Commands.h"

namespace hidraw {

HidrawUnit::HidrawUnit(sim::SimProfile profile, NodePlace place)
    : m_whole(sim::makeSimulatedUnit(std::move(profile))),
      m_node(unitIdentity(), std::move(place),
             [this](const unsigned char* report) { return onOutput(report); }),
      m_clockAtMade(m_whole.unit->clock().nowMicros()) {
  m_whole.unit->setLatencyMicros(0);
}

HidrawUnit::~HidrawUnit() {
  {
    std::lock_guard guard(m_lateMutex);
    m_stopDelivery = true;
  }
  m_lateChanged.notify_all();
  // The thread calls m_node.pushInput, so it has to be joined before the node is unplugged.
  if (m_delivery.joinable()) m_delivery.join();
  m_node.unplug();
}

void HidrawUnit::setReplyLatency(std::chrono::microseconds latency) {
  m_replyLatency = latency;
  // The thread starts only the first time a positive latency is set; later calls change nothing
  // but m_replyLatency.
  if (latency.count() > 0 && !m_delivery.joinable())
    m_delivery = std::thread([this] { deliverLateReplies(); });
}

void HidrawUnit::deliverLateReplies() {
  std::unique_lock lock(m_lateMutex);
  while (!m_stopDelivery) {
    if (m_late.empty()) {
      m_lateChanged.wait(lock);
      continue;
    }
    // While the latency stays the same, entries are appended in due order, so the front is the
    // earliest one due.
    const auto due = m_late.front().due;
    if (std::chrono::steady_clock::now() < due) {
      m_lateChanged.wait_until(lock, due);
      continue;
    }
    m_node.pushInput(m_late.front().reply.data());
    m_late.pop_front();
  }
}

bool HidrawUnit::plug() {
  m_pullOutAt = 0;
  unit().setPlugged(true);
  return m_node.plug();
}

void HidrawUnit::unplug() {
  m_node.unplug();
  unit().setPlugged(false);
}

void HidrawUnit::pullOutAtReport(uint64_t count, PullOut moment) {
  m_pullOutMoment = moment;
  // Counted from the reports already received: with 4 received and a count of 2, the sixth report
  // is the one that pulls the cable.
  m_pullOutAt = m_received + count;
}

void HidrawUnit::followRealTime() {
  auto passed =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_madeAt);
  // If the clock read 1000 µs when the unit was made and 250 ms have passed, the target is 251000;
  // the clock is never moved back.
  const uint64_t target = m_clockAtMade + uint64_t(passed.count());
  sim::VirtualClock& clock = unit().clock();
  const uint64_t now = clock.nowMicros();
  if (target > now) clock.advance(target - now);
}

bool HidrawUnit::onOutput(const unsigned char* report) {
  const uint64_t number = ++m_received;
  // Once the count reaches m_pullOutAt, this report and any later one count as pulled out.
  const bool pulledOut = m_pullOutAt != 0 && number >= m_pullOutAt;
  // The unit never sees this report, and returning false makes the host's write fail.
  if (pulledOut && m_pullOutMoment == PullOut::BeforeReport) {
    m_node.hangUp();
    unit().setPlugged(false);
    return false;
  }
  std::lock_guard guard(unit().mutex());
  followRealTime();
  // The simulated unit takes the request as the host writes it: report id 0 first.
  unitlink::Request request{};
  std::copy(report, report + HidrawNode::kReportSize, request.begin() + 1);
  if (unit().write(request.data(), request.size()) < 0) return false;
  // The unit has taken the request, but its replies stay unread, so the host's next read fails.
  if (pulledOut) {
    m_node.hangUp();
    unit().setPlugged(false);
    return true;
  }
  unitlink::Reply reply{};
  // One request can yield several replies, and each one becomes its own input report.
  while (unit().read(reply.data(), reply.size()) > 0) {
    if (m_replyLatency.count() == 0) {
      m_node.pushInput(reply.data());
      continue;
    }
    {
      std::lock_guard late(m_lateMutex);
      m_late.push_back({std::chrono::steady_clock::now() + m_replyLatency, reply});
    }
    m_lateChanged.notify_all();
  }
  return true;
}

}  // namespace hidraw
