// Decodes rings made by the simulated unit's ring builder.
#pragma once

#include <gtest/gtest.h>

#include <QList>

#include <string>
#include <vector>

#include "sim/log/LogRingBuilder.h"
#include "service/log/LogDecoder.h"
#include "service/log/LogMsg.h"

namespace logtest {

using sim::LogEvent;
using sim::LogRingBuilder;
using vestrano::LogMsg;

// The outcome of one decode, with both trace streams collected as text.
struct Decoded {
  bool ok = false;
  QList<LogMsg> records;
  std::string out;  // trace on the standard output
  std::string err;  // trace on the error output
};

inline Decoded decode(std::vector<uint8_t> ring) {
  Decoded result;
  // The lambdas capture result by reference and are used only during decodeLogRing, so each line
  // appends to this call's Decoded.
  vestrano::eventlog::LogTrace trace{[&](const char* line) { result.out += line; },
                                     [&](const char* line) { result.err += line; }};
  result.ok = vestrano::eventlog::decodeLogRing(ring, &result.records, trace);
  return result;
}

// Builds the ring with the simulated builder using the given layout, then decodes it as above.
inline Decoded decode(const std::vector<LogEvent>& events, LogRingBuilder::Layout layout = {}) {
  return decode(sim::buildLogRing(events, layout));
}

// Projections that let tests compare whole sequences of offsets or kinds with one EXPECT_EQ.
inline std::vector<int> offsets(const QList<LogMsg>& records) {
  std::vector<int> result;
  for (const auto& record : records) result.push_back(record.TimeOffset);
  return result;
}

inline std::vector<LogMsg::TYPE> types(const QList<LogMsg>& records) {
  std::vector<LogMsg::TYPE> result;
  for (const auto& record : records) result.push_back(record.Type);
  return result;
}

}  // namespace logtest
