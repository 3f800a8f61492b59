// The library in front of a simulated unit with its bootloader and a modem (or a scripted UART
// bridge), on the unit's virtual clock. Captures trace lines and modem traffic; restores the
// singleton's defaults afterwards so tests do not depend on order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CUnitLink.h"
#include "ScriptedUart.h"
#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"
#include "sim/modem/SimModem.h"
#include "unitlink/Platform.h"

struct Traffic {
  bool received;
  std::string data;
  bool operator==(const Traffic&) const = default;
};

inline void PrintTo(const Traffic& t, std::ostream* os) { *os << (t.received ? "rd:" : "wr:") << testing::PrintToString(t.data); }

// One UART frame sent to the unit: 0x22 write or 0x23 poll.
struct UartFrame {
  uint8_t command;
  uint32_t value;
  std::string data;
};

class ModemFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    newUnit();
    modem = std::make_shared<sim::SimModem>();
    unit->attach(modem);
    capture();
  }

  void TearDown() override {
    link().disconnect();
    link().setProgressCallback({});
    link().setModemCallback({});
    unitlink::setTraceSink(nullptr);
    unitlink::setHidBackend(nullptr);
    unitlink::setClock(nullptr);
  }

  // Swaps the modem for a scripted bridge, connected with the modem marked ready.
  void useScriptedUart() {
    newUnit();
    modem.reset();
    scripted = std::make_shared<ScriptedUart>();
    unit->attach(scripted);
    ASSERT_TRUE(link().connect(false));
    ASSERT_TRUE(link().modemInit1());
    ASSERT_TRUE(link().modemInit2(false));
    forget();
  }

  // Connects with the modem started, waits for its SIM notice the way the program does, then
  // forgets that traffic.
  void connectWithModem() {
    ASSERT_TRUE(link().connect(true));
    ASSERT_EQ(modem->power(), sim::SimModem::Power::On);
    std::string notice;
    ASSERT_TRUE(link().rcvATCmd(notice, 40));
    ASSERT_EQ(notice.rfind("^SIMST:", 0), 0u) << notice;
    forget();
  }

  void forget() {
    unit->clearReports();
    traces.clear();
    traffic.clear();
    progress.clear();
  }

  std::vector<UartFrame> uartFrames() const {
    std::vector<UartFrame> out;
    for (const auto& r : unit->reports()) {
      if (r.direction != sim::Direction::ToUnit) continue;
      uint8_t cmd = r.command();
      if (cmd != unitlink::CmdUartWrite && cmd != unitlink::CmdUartRead) continue;
      std::size_t n = std::min<std::size_t>(r.bytes[unitlink::kReqSize], unitlink::kDataAreaSize);
      out.push_back({cmd, unitlink::getU32(&r.bytes[unitlink::kReqValue]),
                     std::string(reinterpret_cast<const char*>(&r.bytes[unitlink::kReqData]), n)});
    }
    return out;
  }

  // Every byte that went towards the modem, in order.
  std::string sentToModem() const {
    std::string out;
    for (const auto& f : uartFrames()) out += f.data;
    return out;
  }

  std::size_t countFrames(uint8_t command) const { return unit->requests(command).size(); }

  uint64_t nowMs() const { return unit->clock().nowMicros() / 1000; }

  static CUnitLink& link() { return CUnitLink::getInstance(); }

  std::shared_ptr<sim::SimUnit> unit;
  std::shared_ptr<sim::SimModem> modem;
  std::shared_ptr<ScriptedUart> scripted;
  std::vector<std::string> traces;
  std::vector<Traffic> traffic;
  std::vector<int> progress;

 private:
  void newUnit() {
    link().disconnect();
    unit = sim::makeBootloaderUnit();
    unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
    unitlink::setClock(unit->sharedClock());
  }

  void capture() {
    unitlink::setTraceSink([this](const char* text) { traces.emplace_back(text); });
    link().setModemCallback(
        [this](bool received, const char* data, int length) { traffic.push_back({received, std::string(data, length)}); });
    link().setProgressCallback([this](int value) { progress.push_back(value); });
  }
};
