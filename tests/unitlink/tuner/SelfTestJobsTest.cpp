// The factory self-test jobs against a whole simulated unit (bootloader, flash, modem,
// demodulator, ADC).
#include <gtest/gtest.h>

#include "CUnitLink.h"
#include "TunerFixture.h"
#include "sim/SimulatedUnit.h"
#include "unitlink/Platform.h"

namespace tunertest {
namespace {

// Runs jobs against the whole simulated unit from makeSimulatedUnit rather than the tuner
// fixture's unit.
class SelfTestJobs : public ::testing::Test {
 protected:
  void SetUp() override { useUnit(factoryProfile()); }

  // Disconnects before removing the backend and clock, so later tests start with no backend, clock
  // or trace sink set.
  void TearDown() override {
    link().disconnect();
    unitlink::setTraceSink(nullptr);
    unitlink::setHidBackend(nullptr);
    unitlink::setClock(nullptr);
  }

  // CUnitLink is a process-wide instance, so the old connection is closed before the backend and
  // clock are swapped. Reports and trace are cleared after connecting, so tests see only traffic
  // from their own calls.
  void useUnit(sim::SimProfile profile) {
    link().disconnect();
    whole = sim::makeSimulatedUnit(std::move(profile));
    unitlink::setHidBackend(std::make_shared<sim::SimBackend>(whole.unit));
    unitlink::setClock(whole.unit->sharedClock());
    unitlink::setTraceSink([this](const char* text) { traceLines.emplace_back(text); });
    ASSERT_TRUE(link().connect(false));
    whole.unit->clearReports();
    traceLines.clear();
  }

  static CUnitLink& link() { return CUnitLink::getInstance(); }

  // Counts requests with commands 0x22 and 0x23.
  std::size_t uartFrames() const { return whole.unit->requests(0x22).size() + whole.unit->requests(0x23).size(); }

  bool traced(const std::string& line) const {
    return std::find(traceLines.begin(), traceLines.end(), line) != traceLines.end();
  }

  sim::SimulatedUnit whole;
  std::vector<std::string> traceLines;
};

class EveryJob : public SelfTestJobs, public ::testing::WithParamInterface<TestJob> {};

TEST_P(EveryJob, PassesOnAHealthyUnit) { EXPECT_TRUE(link().makeTest(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Jobs, EveryJob,
                         ::testing::Values(TEST_USB_CONN, TEST_FIRMWARES, TEST_FLASH_WRITE_READ, TEST_MODEM_COMM,
                                           TEST_VOLTAGES, TEST_TUNER_COMM));

TEST_F(SelfTestJobs, UnknownJobFailsWithoutTouchingTheUnit) {
  // 6 and -1 are outside the job values; the call fails before any report is sent.
  EXPECT_FALSE(link().makeTest(static_cast<TestJob>(6)));
  EXPECT_FALSE(link().makeTest(static_cast<TestJob>(-1)));
  EXPECT_TRUE(whole.unit->reports().empty());
}

TEST_F(SelfTestJobs, UsbConnectionJobReconnects) {
  EXPECT_TRUE(link().makeTest(TEST_USB_CONN));
  // The reconnect issues a request 0x02; after unplugging, connecting fails and so does the job.
  EXPECT_FALSE(whole.unit->requests(0x02).empty()) << "the new connection queries the bootloader";
  whole.unit->setPlugged(false);
  EXPECT_FALSE(link().makeTest(TEST_USB_CONN));
}

struct VersionCase {
  uint16_t bootloader;
  uint16_t firmware;
};

class WrongVersions : public SelfTestJobs, public ::testing::WithParamInterface<VersionCase> {};

// Each case changes the bootloader or firmware version, or both; the job must fail before any 0x22
// or 0x23 frame is sent.
TEST_P(WrongVersions, FailWithoutAnyAtCommand) {
  sim::SimProfile profile = factoryProfile();
  profile.bootloaderVersion = GetParam().bootloader;
  profile.firmwareVersion = GetParam().firmware;
  useUnit(profile);
  EXPECT_FALSE(link().makeTest(TEST_FIRMWARES));
  EXPECT_EQ(uartFrames(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Versions, WrongVersions,
                         ::testing::Values(VersionCase{0x0401, 0x0500}, VersionCase{0x0400, 0x0501},
                                           VersionCase{0x0104, 0x0105}));

TEST_F(SelfTestJobs, FirmwareJobSendsTheReportSwitchAndIgnoresTheModem) {
  whole.modem->faults().noAnswer = true;
  // The job passes even though the modem does not answer, as long as AT^CURC=0 was sent.
  EXPECT_TRUE(link().makeTest(TEST_FIRMWARES));
  EXPECT_GT(uartFrames(), 0u);
  const auto& log = whole.modem->commandLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "AT^CURC=0"), log.end());
}

TEST_F(SelfTestJobs, FlashJobWritesThePatternAndReadsItBack) {
  ASSERT_TRUE(link().makeTest(TEST_FLASH_WRITE_READ));
  // The first 512 bytes stay erased (0xFF); byte i from 512 on holds (0xA5 + i - 512) mod 256, so
  // 1023 gives (165 + 511) mod 256 = 0xA4.
  auto flash = whole.unit->flash().read(0x1F800, 1024);
  for (std::size_t i = 0; i < 512; ++i) ASSERT_EQ(flash[i], 0xFF) << i;
  EXPECT_EQ(flash[512], 0xA5);
  EXPECT_EQ(flash[513], 0xA6);
  EXPECT_EQ(flash[602], 0xFF);  // (602 - 91) mod 256
  EXPECT_EQ(flash[603], 0x00);
  EXPECT_EQ(flash[1023], 0xA4);
  EXPECT_FALSE(whole.unit->requests(0x07).empty());
}

TEST_F(SelfTestJobs, FlashJobFailsWhenTheFlashDoesNotProgram) {
  // The failing range 0x1F800 to 0x1FC00 is exactly the 1024 bytes the job writes.
  whole.unit->faults().failProgramStart = 0x1F800;
  whole.unit->faults().failProgramEnd = 0x1FC00;
  EXPECT_FALSE(link().makeTest(TEST_FLASH_WRITE_READ));
}

TEST_F(SelfTestJobs, ModemJobWaitsAndNeedsTheOk) {
  uint64_t start = whole.unit->clock().nowMicros();
  EXPECT_TRUE(link().makeTest(TEST_MODEM_COMM));
  EXPECT_TRUE(traced("testModemComm()\n"));
  // The job spends at least 2 s of simulated time waiting before the reply is judged.
  EXPECT_GE(whole.unit->clock().nowMicros() - start, 2'000'000u);
  const auto& log = whole.modem->commandLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "ATE0"), log.end());

  whole.modem->faults().noAnswer = true;
  // Without the modem's OK the job fails.
  EXPECT_FALSE(link().makeTest(TEST_MODEM_COMM));
}

TEST_F(SelfTestJobs, TunerJobNeedsAnAnsweringChip) {
  whole.demod->faults().dead = true;
  EXPECT_FALSE(link().makeTest(TEST_TUNER_COMM));
}

}  // namespace
}  // namespace tunertest
