// The library in front of a whole simulated unit (bootloader, modem, demodulator, ADC) on the
// unit's virtual clock. CUnitLink and UnitLink are process-wide, so each test starts from a
// disconnected library without callbacks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/SimulatedUnit.h"
#include "unitlink/Platform.h"
#include "unitlink/link/Commands.h"
#include "service/UnitLink.h"

// The unit's flash map as the layout writes it: the tests compare against these literals, not
// against the wrapper's own constants.
namespace layout {
inline constexpr unsigned kGeneralCopy1 = 0xE000;
inline constexpr unsigned kTranspondersCopy1 = 0xE400;
inline constexpr unsigned kGeneralCopy2 = 0xE800;
inline constexpr unsigned kTranspondersCopy2 = 0xEC00;
inline constexpr unsigned kLogStart = 0x13000;
inline constexpr unsigned kLogBytes = 49152;
}  // namespace layout

class CoreSimFixture : public ::testing::Test {
 protected:
  void SetUp() override { useUnit(sim::SimProfile{}); }

  void TearDown() override {
    CUnitLink& lib = CUnitLink::getInstance();
    lib.disconnect();
    lib.setProgressCallback({});
    lib.setModemCallback({});
    unitlink::setHidBackend(nullptr);
    unitlink::setClock(nullptr);
  }

  void useUnit(sim::SimProfile profile) {
    CUnitLink::getInstance().disconnect();
    whole = sim::makeSimulatedUnit(std::move(profile));
    unitlink::setHidBackend(std::make_shared<sim::SimBackend>(whole.unit));
    unitlink::setClock(whole.unit->sharedClock());
  }

  sim::SimUnit& unit() { return *whole.unit; }
  std::vector<unsigned char> flash(unsigned address, unsigned length = 1024) {
    std::lock_guard guard(whole.unit->mutex());  // the worker may be talking to the unit
    return whole.unit->flash().read(address, length);
  }
  // Requests of one command sent so far.
  std::size_t sent(uint8_t command) const {
    std::lock_guard guard(whole.unit->mutex());
    return whole.unit->requests(command).size();
  }

  vestrano::UnitLink& link = vestrano::UnitLink::getInstance();
  sim::SimulatedUnit whole;
};
