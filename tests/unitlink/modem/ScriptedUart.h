// A UART bridge that answers each poll with the next scripted reply, for tests that need exact
// control over what every poll brings (counts, split points, impossible counts).
#pragma once

#include <cstring>
#include <deque>
#include <string>

#include "sim/SimUnit.h"

struct ScriptedPoll {
  std::string data;
  int count = -1;  // reply byte 5; -1: the size of data
};

class ScriptedUart final : public sim::SimPeripheral {
 public:
  bool accepts(uint8_t command) const override {
    return command == unitlink::CmdUartWrite || command == unitlink::CmdUartRead;
  }

  void handle(const unitlink::Request& request, sim::SimUnit& unit) override {
    if (request[unitlink::kReqCommand] != unitlink::CmdUartRead) return;
    unitlink::Reply reply{};
    reply[unitlink::kRepCommand] = unitlink::CmdUartRead;
    if (!polls.empty()) {
      ScriptedPoll next = polls.front();
      polls.pop_front();
      std::size_t n = std::min(next.data.size(), unitlink::kDataAreaSize);
      std::memcpy(&reply[unitlink::kRepData], next.data.data(), n);
      reply[unitlink::kRepSize] = static_cast<unsigned char>(next.count < 0 ? int(n) : next.count);
    }
    unit.queueReply(reply);
  }

  void add(std::string data, int count = -1) { polls.push_back({std::move(data), count}); }

  std::deque<ScriptedPoll> polls;
};
