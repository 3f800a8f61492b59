// The library's unit choice against simulated units in their ports, in-process on the virtual
// clock: the same rules as on USB (tests/hidraw) for the path that --simulate takes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CUnitLink.h"
#include "sim/SimStation.h"
#include "sim/SimulatedUnit.h"
#include "unitlink/Platform.h"

namespace {

// unitWith writes each serial at this flash offset so that readSerialNumber can tell the two
// simulated units apart.
constexpr uint32_t kSerialAt = 0x1FFE0;

// Builds a whole simulated unit on the shared virtual clock but returns only its unit part. The
// flash is poked while holding the unit's own mutex.
std::shared_ptr<sim::SimUnit> unitWith(const std::string& serial, const std::shared_ptr<sim::VirtualClock>& clock) {
  sim::SimulatedUnit whole = sim::makeSimulatedUnit({}, clock);
  std::lock_guard guard(whole.unit->mutex());
  whole.unit->flash().poke(kSerialAt, std::vector<unsigned char>(serial.begin(), serial.end()));
  return whole.unit;
}

class SimStationChoice : public ::testing::Test {
 protected:
  // Port names sim1/sim2 map to nodes 0-1/0-2. The station and clock are installed process-wide
  // for the singleton link.
  void SetUp() override {
    clock = std::make_shared<sim::VirtualClock>();
    station = std::make_shared<sim::SimStation>(std::vector<sim::StationPort>{
        {"sim1", "0-1", unitWith("VST2607A00000001", clock)}, {"sim2", "0-2", unitWith("VST2607A00000002", clock)}});
    unitlink::setHidBackend(station);
    unitlink::setClock(clock);
  }
  void TearDown() override {
    // CUnitLink is a process-wide singleton, so each test leaves it disconnected, with no choice,
    // no backend and no clock.
    link().disconnect();
    link().chooseUnit("");
    unitlink::setHidBackend(nullptr);
    unitlink::setClock(nullptr);
  }
  static CUnitLink& link() { return CUnitLink::getInstance(); }
  static std::string connectedSerial() {
    std::string serial;
    // A failed connect and a failed serial read both give "(none)", so each case compares one
    // string.
    if (!link().connect(false) || !link().readSerialNumber(serial)) return "(none)";
    return serial;
  }

  std::shared_ptr<sim::VirtualClock> clock;
  std::shared_ptr<sim::SimStation> station;
};

// A choice can be a node ("0-2") or a port name ("sim1"). "0-3" is accepted but opens nothing,
// since no port has that node. An empty choice opens the first port's unit.
TEST_F(SimStationChoice, ChoiceByNodeOrPortAndNoChoiceAsBefore) {
  const struct {
    const char* choice;
    const char* serial;
  } cases[] = {{"0-2", "VST2607A00000002"}, {"sim1", "VST2607A00000001"}, {"sim2", "VST2607A00000002"},
               {"0-3", "(none)"},           {"", "VST2607A00000001"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(link().chooseUnit(c.choice));
    EXPECT_EQ(connectedSerial(), c.serial) << c.choice;
    // Disconnecting after each case makes the next choice apply to a fresh connection.
    link().disconnect();
  }
}

TEST_F(SimStationChoice, ANewUnitInTheChosenPortIsNotTakenUntilChosenAgain) {
  ASSERT_TRUE(link().chooseUnit("0-2"));
  EXPECT_EQ(connectedSerial(), "VST2607A00000002");
  link().disconnect();
  // Index 1 is the second port, node 0-2. With it empty, the link must not fall back to the unit
  // in 0-1.
  station->place(1, nullptr);  // pulled out
  EXPECT_EQ(connectedSerial(), "(none)") << "never the unit of another port";
  station->place(1, unitWith("VST2607A00000003", clock));
  EXPECT_EQ(connectedSerial(), "(none)") << "another unit in the same port";
  // Only choosing the port again lets the link take the new unit placed there.
  ASSERT_TRUE(link().chooseUnit("0-2"));
  EXPECT_EQ(connectedSerial(), "VST2607A00000003");
}

TEST_F(SimStationChoice, ABackendThatCannotTellUnitsApartOpensNoneWhenOneIsChosen) {
  // A single-unit backend has no ports to match a name against. A named choice opens nothing,
  // while an empty choice opens its only unit.
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unitWith("VST2607A00000009", clock)));
  ASSERT_TRUE(link().chooseUnit("0-1"));
  EXPECT_EQ(connectedSerial(), "(none)");
  ASSERT_TRUE(link().chooseUnit(""));
  EXPECT_EQ(connectedSerial(), "VST2607A00000009");
}

TEST_F(SimStationChoice, NamesThatCannotBeAUnitAreRefusedAndTheChoiceStays) {
  ASSERT_TRUE(link().chooseUnit("sim2"));
  // An embedded space, a trailing newline and a 256-character name are each refused. The earlier
  // choice sim2 still decides which unit opens.
  for (const std::string& bad : {std::string("sim 1"), std::string("0-1\n"), std::string(256, 'x')})
    EXPECT_FALSE(link().chooseUnit(bad));
  EXPECT_EQ(connectedSerial(), "VST2607A00000002");
}

}  // namespace
