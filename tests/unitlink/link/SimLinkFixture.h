// Puts the library in front of a fresh simulated unit with its bootloader, on the unit's
// virtual clock, and restores the defaults afterwards. CUnitLink is a process-wide singleton,
// so every test starts from a disconnected object without callbacks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CUnitLink.h"
#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"
#include "unitlink/Platform.h"

class SimLinkFixture : public ::testing::Test {
 protected:
  void SetUp() override { useUnit(sim::SimProfile{}); }

  void TearDown() override {
    CUnitLink& link = CUnitLink::getInstance();
    link.disconnect();
    link.setProgressCallback({});
    link.setModemCallback({});
    unitlink::setHidBackend(nullptr);
    unitlink::setClock(nullptr);
  }

  // Replaces the unit (disconnecting from the previous one first).
  void useUnit(sim::SimProfile profile) {
    CUnitLink::getInstance().disconnect();
    unit = sim::makeBootloaderUnit(std::move(profile));
    unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
    unitlink::setClock(unit->sharedClock());
  }

  // Connects without the modem and forgets the connect traffic.
  void connectQuiet() {
    ASSERT_TRUE(link().connect(false));
    unit->clearReports();
  }

  // Requests sent to the unit, in order, as command codes.
  std::vector<uint8_t> sentCommands() const {
    std::vector<uint8_t> out;
    for (const auto& r : unit->reports())
      if (r.direction == sim::Direction::ToUnit) out.push_back(r.command());
    return out;
  }

  static CUnitLink& link() { return CUnitLink::getInstance(); }

  std::shared_ptr<sim::SimUnit> unit;
};
