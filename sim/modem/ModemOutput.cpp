/*
 * Keeps the modem's outgoing bytes as a queue of pieces, each readable from a virtual time. push
 * keeps the ready times non-decreasing, pushAnswer can cut one answer into pieces marked as
 * breaks, and take drains whatever is ready.
 */
#include "sim/modem/ModemOutput.h"

#include <algorithm>

namespace sim {

void ModemOutput::push(std::string bytes, uint64_t readyAtMicros, bool breakBefore) {
  if (bytes.empty()) return;
  // A piece pushed for 5000 µs behind one ready at 8000 µs becomes ready at 8000 µs, so bytes
  // never overtake earlier ones.
  if (!m_pieces.empty()) readyAtMicros = std::max(readyAtMicros, m_pieces.back().readyAt);
  m_pieces.push_back({std::move(bytes), readyAtMicros, breakBefore});
}

void ModemOutput::pushAnswer(std::string bytes, uint64_t readyAtMicros) {
  if (m_splitOffsets.empty()) {
    push(std::move(bytes), readyAtMicros);
    return;
  }
  std::vector<std::size_t> offsets;
  offsets.swap(m_splitOffsets);
  std::sort(offsets.begin(), offsets.end());
  std::size_t from = 0;
  uint64_t readyAt = readyAtMicros;
  bool breakBefore = false;
  for (std::size_t cut : offsets) {
    // Offsets at 0, at or past the end, or repeated are skipped. For a 10-byte answer with offsets
    // {4, 20} and a 50 ms gap, bytes 0..3 are ready at t and bytes 4..9 at t+50000 µs, marked as a
    // break.
    if (cut <= from || cut >= bytes.size()) continue;
    push(bytes.substr(from, cut - from), readyAt, breakBefore);
    from = cut;
    readyAt += uint64_t(m_splitGapMs) * 1000;
    breakBefore = true;
  }
  push(bytes.substr(from), readyAt, breakBefore);
}

void ModemOutput::planSplit(std::vector<std::size_t> offsets, unsigned gapMs) {
  m_splitOffsets = std::move(offsets);
  m_splitGapMs = gapMs;
}

std::string ModemOutput::take(uint64_t nowMicros, std::size_t max) {
  std::string out;
  while (!m_pieces.empty() && out.size() < max) {
    Piece& head = m_pieces.front();
    if (head.readyAt > nowMicros) break;
    if (head.breakBefore && !out.empty()) break;
    std::size_t n = std::min(max - out.size(), head.bytes.size());
    out.append(head.bytes, 0, n);
    head.bytes.erase(0, n);
    // A piece only partly read drops its mark, so its rest can continue the next take.
    head.breakBefore = false;
    if (head.bytes.empty()) m_pieces.pop_front();
  }
  return out;
}

}  // namespace sim
