// A healthy simulated unit (bootloader, demodulator with one transponder in its sky, ADC) in front
// of the library, on the unit's virtual clock, with the trace lines captured. CUnitLink is a
// process-wide singleton: every test starts from a fresh unit and a new connection, which also
// makes the next tune initialise the demodulator.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CUnitLink.h"
#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"
#include "sim/demod/SimAdc.h"
#include "sim/demod/SimDemod.h"
#include "unitlink/Platform.h"

namespace tunertest {

inline sim::SimProfile factoryProfile() {
  sim::SimProfile profile;
  profile.bootloaderVersion = 0x0401;
  profile.firmwareVersion = 0x0501;
  return profile;
}

// One I2C frame as sent: write (0x20) or read (0x21).
struct I2cFrame {
  bool write;
  uint8_t address;
  uint8_t reg;
  std::vector<uint8_t> data;  // written bytes; empty for reads
  uint8_t wanted = 0;         // reads: bytes asked for
};

class TunerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CUnitLink::getInstance().disconnect();
    unit = sim::makeBootloaderUnit(factoryProfile());
    demod = std::make_shared<sim::SimDemod>();
    adc = std::make_shared<sim::SimAdc>();
    unit->attach(demod);
    unit->attach(adc);
    unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
    unitlink::setClock(unit->sharedClock());
    unitlink::setTraceSink([this](const char* text) { traceLines.emplace_back(text); });
    ASSERT_TRUE(link().connect(false));
    forget();
  }

  void TearDown() override {
    link().disconnect();
    unitlink::setTraceSink(nullptr);
    unitlink::setHidBackend(nullptr);
    unitlink::setClock(nullptr);
  }

  static CUnitLink& link() { return CUnitLink::getInstance(); }

  void forget() {
    unit->clearReports();
    traceLines.clear();
  }

  static tp_t record(uint16_t frequencyMHz, uint16_t symbolRate, bool dvbS2 = false) {
    tp_t tp{};
    tp.frequency = frequencyMHz;
    tp.realFrequency = frequencyMHz;
    tp.symbolRate = symbolRate;
    tp.flags = dvbS2 ? 0x08 : 0x00;
    return tp;
  }

  // Puts one transponder in the sky and tunes to it.
  bool tuneTo(uint16_t frequencyMHz, uint16_t symbolRate, bool dvbS2 = false) {
    sim::SkyTransponder t;
    t.frequencyMHz = frequencyMHz;
    t.symbolRate = symbolRate;
    t.dvbS2 = dvbS2;
    demod->setSky({t});
    tp_t tp = record(frequencyMHz, symbolRate, dvbS2);
    return link().tune(tp);
  }

  std::vector<I2cFrame> i2cFrames() const {
    std::vector<I2cFrame> out;
    for (const auto& r : unit->reports()) {
      if (r.direction != sim::Direction::ToUnit) continue;
      const auto& b = r.bytes;
      if (r.command() == 0x20) {
        std::size_t n = b[6] > 0 ? b[6] - 1u : 0;
        out.push_back({true, b[2], b[7], std::vector<uint8_t>(b.begin() + 8, b.begin() + 8 + n), 0});
      } else if (r.command() == 0x21) {
        out.push_back({false, b[2], b[7], {}, b[5]});
      }
    }
    return out;
  }

  // Single-byte writes to one device, as (register, value) pairs in order.
  std::vector<std::pair<uint8_t, uint8_t>> writesTo(uint8_t address) const {
    std::vector<std::pair<uint8_t, uint8_t>> out;
    for (const auto& f : i2cFrames())
      if (f.write && f.address == address && f.data.size() == 1) out.emplace_back(f.reg, f.data[0]);
    return out;
  }

  int countTrace(const std::string& line) const {
    return int(std::count(traceLines.begin(), traceLines.end(), line));
  }
  bool hasTrace(const std::string& line) const { return countTrace(line) > 0; }

  double virtualMs() const { return unit->clock().nowMicros() / 1000.0; }

  std::shared_ptr<sim::SimUnit> unit;
  std::shared_ptr<sim::SimDemod> demod;
  std::shared_ptr<sim::SimAdc> adc;
  std::vector<std::string> traceLines;
};

}  // namespace tunertest
