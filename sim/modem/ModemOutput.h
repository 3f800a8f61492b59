// What the simulated modem has to say, in UART order, each piece with the virtual time from
// which it can be read. A piece marked as a break is never read in the same poll as what
// comes before it, which lets tests split an answer at chosen points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace sim {

class ModemOutput {
 public:
  // Queues bytes readable from readyAt on (never before what is already queued).
  void push(std::string bytes, uint64_t readyAtMicros, bool breakBefore = false);
  // Queues an answer; when a split plan is pending it cuts the answer at the planned offsets,
  // each later piece readable gapMs after the one before, and the plan is used up.
  void pushAnswer(std::string bytes, uint64_t readyAtMicros);
  void planSplit(std::vector<std::size_t> offsets, unsigned gapMs);

  // Up to max bytes that are readable at now, stopping before a break.
  std::string take(uint64_t nowMicros, std::size_t max);
  bool empty() const { return m_pieces.empty(); }
  void clear() { m_pieces.clear(); }

 private:
  struct Piece {
    std::string bytes;
    uint64_t readyAt;
    bool breakBefore;
  };
  std::deque<Piece> m_pieces;
  std::vector<std::size_t> m_splitOffsets;
  unsigned m_splitGapMs = 0;
};

}  // namespace sim
