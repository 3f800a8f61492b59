// Initialisation and tuning against the simulated demodulator: what reaches the chip, in which
// order, and when it locks.
#include <cmath>
#include <thread>

#include "TunerFixture.h"
#include "unitlink/tuner/DemodTables.h"
#include "unitlink/tuner/PlaceholderMicrocode.h"

namespace tunertest {
namespace {

using unitlink::demod::kTuningRegisterTable;

class DemodTuneTest : public TunerFixture {};

TEST_F(DemodTuneTest, FirstTuneInitialisesWithTheMicrocodeLaterTunesDoNot) {
  ASSERT_TRUE(tuneTo(1200, 27500));

  std::vector<I2cFrame> microcode;
  for (const auto& f : i2cFrames())
    if (f.write && f.address == 0xD2 && f.reg == 0xB0) microcode.push_back(f);
  // 384 writes of 32 bytes each give 12288 bytes, the image size MicrocodeSourceTest checks files
  // against.
  ASSERT_EQ(microcode.size(), 384u);
  auto image = unitlink::demod::placeholderMicrocode();
  for (std::size_t i = 0; i < microcode.size(); ++i) {
    ASSERT_EQ(microcode[i].data.size(), 32u);
    // Chunk i must equal image bytes i * 32 up to i * 32 + 31, for example chunk 2 against bytes
    // 64 to 95.
    ASSERT_TRUE(std::equal(microcode[i].data.begin(), microcode[i].data.end(), image.begin() + i * 32)) << i;
  }
  EXPECT_TRUE(demod->microcodeLoaded());
  EXPECT_TRUE(hasTrace("tune freq=1200 kHz, sr=27500\n"));
  EXPECT_TRUE(hasTrace("tuner lock_state=2\n"));

  // forget() clears the recorded frames, so the check below sees only the second tune, which must
  // send no 0xB0 write.
  forget();
  ASSERT_TRUE(tuneTo(1300, 22000));
  EXPECT_EQ(demod->microcodeDownloads(), 1);
  for (const auto& f : i2cFrames()) EXPECT_NE(f.reg == 0xB0 && f.write, true);

  // A new connection initialises again.
  link().disconnect();
  // Reconnecting makes the next tune initialise again, so the download count rises to 2.
  ASSERT_TRUE(link().connect(false));
  ASSERT_TRUE(tuneTo(1300, 22000));
  EXPECT_EQ(demod->microcodeDownloads(), 2);
}

// The processor hold register brackets the download exactly.
TEST_F(DemodTuneTest, MicrocodeGoesInWhileTheProcessorIsHeld) {
  ASSERT_TRUE(tuneTo(1200, 27500));
  auto frames = i2cFrames();
  auto first = std::find_if(frames.begin(), frames.end(), [](const I2cFrame& f) { return f.reg == 0xB0; });
  ASSERT_NE(first, frames.end());
  auto before = std::prev(first);
  EXPECT_TRUE(before->write && before->reg == 0xB2 && before->data == std::vector<uint8_t>{0x01});
  // first + 384 is the frame just after the last chunk, so all 384 chunk writes must be
  // consecutive with nothing between them.
  auto after = first + 384;
  EXPECT_TRUE(after->write && after->reg == 0xB2 && after->data == std::vector<uint8_t>{0x00});
}

// Every tuner access is preceded by its own repeater opening: 0x11 before a write, 0x12 before a read.
TEST_F(DemodTuneTest, EveryTunerAccessOpensTheRepeaterFirst) {
  ASSERT_TRUE(tuneTo(1200, 27500));
  float level = 0;
  link().signalStatus(&level);
  auto frames = i2cFrames();
  int tunerAccesses = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Only frames to the tuner address 0x58 are checked; the frame just before each one must be
    // the opening write to register 0x03 of the demodulator at 0xD2.
    if (frames[i].address != 0x58) continue;
    ++tunerAccesses;
    ASSERT_GT(i, 0u);
    const I2cFrame& opening = frames[i - 1];
    EXPECT_TRUE(opening.write && opening.address == 0xD2 && opening.reg == 0x03);
    EXPECT_EQ(opening.data, std::vector<uint8_t>{uint8_t(frames[i].write ? 0x11 : 0x12)});
  }
  EXPECT_EQ(tunerAccesses, 19 + 22 + 6);  // initialisation, tuning, signal strength
  // The simulator counts a tuner access that arrives without a fresh opening as refused, so zero
  // means every opening was used by its own access.
  EXPECT_EQ(demod->refusedTunerAccesses(), 0);
}

TEST_F(DemodTuneTest, RegisterTableIsWrittenWholeInOrder) {
  ASSERT_TRUE(tuneTo(1200, 27500));
  forget();
  // After forget() only the second tune is searched, so the register table is written on a tune
  // that does not download microcode.
  ASSERT_TRUE(tuneTo(1200, 27500));
  auto writes = writesTo(0xD2);
  std::vector<std::pair<uint8_t, uint8_t>> table;
  for (const auto& rv : kTuningRegisterTable) table.emplace_back(rv.reg, rv.value);
  // std::search needs the whole table as one contiguous run of writes, in table order, with no
  // other write to 0xD2 between its entries.
  auto at = std::search(writes.begin(), writes.end(), table.begin(), table.end());
  ASSERT_NE(at, writes.end());
  // Preceded by the processor hold and the soft reset.
  ASSERT_GE(at - writes.begin(), 2);
  EXPECT_EQ(*(at - 2), (std::pair<uint8_t, uint8_t>{0xB2, 0x01}));
  EXPECT_EQ(*(at - 1), (std::pair<uint8_t, uint8_t>{0x00, 0x01}));
}

TEST_F(DemodTuneTest, TypicalTransponderGivesTheKnownWords) {
  ASSERT_TRUE(tuneTo(1200, 27500));
  // Symbol-rate word 18773 = 0x4955 as one two-byte write, low byte first.
  std::vector<I2cFrame> srWrites;
  for (const auto& f : i2cFrames())
    if (f.write && f.address == 0xD2 && f.reg == 0x61) srWrites.push_back(f);
  ASSERT_EQ(srWrites.size(), 1u);
  // Same rule as in MasterClockAvoidsHarmonics at 96 MHz: (27500 * 32768 + 24000) / 48000 = 18773,
  // rounded to nearest since 24000 is half the divisor.
  EXPECT_EQ(srWrites[0].data, (std::vector<uint8_t>{0x55, 0x49}));
  // At 27500 ks/s no carrier offset is set; CarrierOffsetTest shows the offset starts below 5000.
  EXPECT_EQ(demod->demodRegister(0x5F), 0x00);
  EXPECT_EQ(demod->demodRegister(0x5E), 0x00);
  EXPECT_EQ(demod->tunerRegister(0x40), 19);
  // These two values go with the 96 MHz master clock; at 93 MHz they become 0x42 and 0x5C.
  EXPECT_EQ(demod->demodRegister(0xA0), 0x44);
  EXPECT_EQ(demod->tunerRegister(0x16), 0x60);
  EXPECT_TRUE(hasTrace("iMclkKHz 96000\n"));
  EXPECT_NEAR(demod->pllFrequencyMHz().value_or(0), 1200.0, 1e-9);
  // The tolerance allows for the integer rounding of the symbol-rate word.
  EXPECT_NEAR(demod->symbolRateKs(), 27500.0, 2.0);
}

// pllMHz is the frequency the tuner PLL is set to; offsetKHz, reg5F and reg5E are the carrier
// offset the demodulator applies to look back to the requested frequency.
struct OffsetCase {
  uint16_t frequencyMHz;
  uint16_t symbolRate;
  double pllMHz;
  double offsetKHz;
  uint8_t reg5F;
  uint8_t reg5E;
  uint8_t filterMHz;
};

class CarrierOffsetTest : public TunerFixture, public ::testing::WithParamInterface<OffsetCase> {};

// Below 5000 ks/s the PLL goes 3 MHz above the carrier and the demodulator offsets back by 3000
// kHz; at 5000 and above neither happens.
TEST_P(CarrierOffsetTest, LowSymbolRatesTuneThreeMegahertzHighAndLookBack) {
  const OffsetCase& c = GetParam();
  ASSERT_TRUE(tuneTo(c.frequencyMHz, c.symbolRate));
  EXPECT_NEAR(demod->pllFrequencyMHz().value_or(0), c.pllMHz, 1e-9);
  EXPECT_NEAR(demod->carrierOffsetKHz(), c.offsetKHz, 1.0);
  EXPECT_EQ(demod->demodRegister(0x5F), c.reg5F);
  EXPECT_EQ(demod->demodRegister(0x5E), c.reg5E);
  EXPECT_EQ(demod->tunerRegister(0x40), c.filterMHz);
}

// O = 2048 (0x0800) at 96 MHz, 2114 (0x0842) at 93 MHz (960 MHz is a harmonic of 96), 1986
// (0x07C2) at 99 MHz; the filter never goes below 6 MHz.
INSTANTIATE_TEST_SUITE_P(Threshold, CarrierOffsetTest,
                         ::testing::Values(OffsetCase{1200, 4999, 1203, 3000, 0x08, 0x00, 8},
                                           OffsetCase{1200, 5000, 1200, 0, 0x00, 0x00, 6},
                                           OffsetCase{1200, 1000, 1203, 3000, 0x08, 0x00, 6},
                                           OffsetCase{957, 4999, 960, 3000, 0x08, 0x42, 8},
                                           OffsetCase{1039, 4999, 1042, 3000, 0x07, 0xC2, 8}));

struct RangeCase {
  uint16_t symbolRate;
  uint8_t regC8;
};

class SymbolRateRangeTest : public TunerFixture, public ::testing::WithParamInterface<RangeCase> {};

// The cases fix the boundaries: up to 3000 gives 0x20, 3001 to 10000 gives 0x10, and 10001 gives
// 0x06.
TEST_P(SymbolRateRangeTest, RegisterC8FollowsTheSymbolRate) {
  ASSERT_TRUE(tuneTo(1400, GetParam().symbolRate));
  EXPECT_EQ(demod->demodRegister(0xC8), GetParam().regC8);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, SymbolRateRangeTest,
                         ::testing::Values(RangeCase{3000, 0x20}, RangeCase{3001, 0x10}, RangeCase{10000, 0x10},
                                           RangeCase{10001, 0x06}));

struct BandCase {
  uint16_t frequencyMHz;
  uint8_t reg27;  // P + high nibble of N1
  uint8_t reg28;
  uint8_t reg36;  // D1
  uint8_t reg39;  // D2
  uint8_t reg2C;
};

class PllBandTest : public TunerFixture, public ::testing::WithParamInterface<BandCase> {};

// Each pair of cases sits on either side of a band edge (1549/1550 and 1069/1070), where the
// divider registers change row.
TEST_P(PllBandTest, BandRowsAndDividers) {
  const BandCase& c = GetParam();
  ASSERT_TRUE(tuneTo(c.frequencyMHz, 27500));
  EXPECT_EQ(demod->tunerRegister(0x27), c.reg27);
  EXPECT_EQ(demod->tunerRegister(0x28), c.reg28);
  EXPECT_EQ(demod->tunerRegister(0x36), c.reg36);
  EXPECT_EQ(demod->tunerRegister(0x39), c.reg39);
  EXPECT_EQ(demod->tunerRegister(0x2C), c.reg2C);
  EXPECT_NEAR(demod->pllFrequencyMHz().value_or(0), c.frequencyMHz, 1e-9);
}

// N1 = f * (D1 + 8) * M1 / 27000 - 512.
INSTANTIATE_TEST_SUITE_P(Boundaries, PllBandTest,
                         ::testing::Values(BandCase{1550, 0x04, 0x0E, 0x13, 0x13, 0x02},   // N1 = 1038
                                           BandCase{1549, 0x14, 0x0D, 0x0A, 0x13, 0x00},   // N1 = 1037
                                           BandCase{1069, 0x46, 0x5A, 0x13, 0x13, 0x02},   // N1 = 1626
                                           BandCase{1070, 0x12, 0x2E, 0x0A, 0x0A, 0x00}));  // N1 = 558

TEST_F(DemodTuneTest, LowestBandSetsTheHighBit) {
  // The bit is set at 374 MHz and clear from 375 MHz up.
  ASSERT_TRUE(tuneTo(374, 27500));
  EXPECT_EQ(demod->tunerRegister(0x3D) & 0x80, 0x80);
  ASSERT_TRUE(tuneTo(375, 27500));
  EXPECT_EQ(demod->tunerRegister(0x3D) & 0x80, 0x00);
}

// 960 MHz is a harmonic of 96 MHz: distances 0, 30 and 30, and the tie keeps 93 MHz.
TEST_F(DemodTuneTest, MasterClockAvoidsHarmonics) {
  ASSERT_TRUE(tuneTo(960, 27500));
  EXPECT_TRUE(hasTrace("iMclkKHz 93000\n"));
  EXPECT_EQ(demod->tunerRegister(0x16), 0x5C);
  EXPECT_EQ(demod->demodRegister(0xA0), 0x42);
  // The symbol-rate word is read back as register 0x61 (low byte) and 0x62 (high byte).
  EXPECT_EQ(demod->masterClockKHz(), 93000u);
  // W follows the clock: (27500 * 32768 + 23250) / 46500.
  EXPECT_EQ(demod->demodRegister(0x61) | demod->demodRegister(0x62) << 8, 19379);
}

TEST_F(DemodTuneTest, ModeFollowsTheDvbS2Flag) {
  ASSERT_TRUE(tuneTo(1200, 27500, true));
  EXPECT_TRUE(demod->dvbS2Mode());
  ASSERT_TRUE(tuneTo(1200, 27500, false));
  EXPECT_FALSE(demod->dvbS2Mode());
  // Tuning without the DVB-S2 flag leaves register 0xE0 at 0xF8.
  EXPECT_EQ(demod->demodRegister(0xE0), 0xF8);

  // A DVB-S2 carrier does not lock when the record says DVB-S.
  sim::SkyTransponder s2;
  s2.dvbS2 = true;
  demod->setSky({s2});
  tp_t tp = record(1200, 27500, false);
  // The carrier is DVB-S2 but the record asks for DVB-S, so the demodulator in DVB-S mode never
  // locks.
  EXPECT_FALSE(link().tune(tp));
}

TEST_F(DemodTuneTest, NoLockAfterFourChecksHalfASecondApart) {
  ASSERT_TRUE(tuneTo(1200, 27500));
  demod->faults().noLock = true;
  forget();
  double start = virtualMs();
  tp_t tp = record(1200, 27500);
  EXPECT_FALSE(link().tune(tp));
  // Four unlocked checks about 500 ms apart give at least 2000 ms of virtual time; the upper bound
  // keeps extra waits from going unnoticed.
  EXPECT_EQ(countTrace("tuner lock_state=1\n"), 4);
  EXPECT_GE(virtualMs() - start, 2000.0);
  EXPECT_LT(virtualMs() - start, 2600.0);
}

TEST_F(DemodTuneTest, EmptySkyDoesNotLock) {
  demod->setSky({});
  tp_t tp = record(1200, 27500);
  EXPECT_FALSE(link().tune(tp));
}

TEST_F(DemodTuneTest, SlowAcquisitionLocksOnALaterCheck) {
  sim::SkyTransponder t;
  t.lockDelayMs = 1200;
  demod->setSky({t});
  tp_t tp = record(1200, 27500);
  EXPECT_TRUE(link().tune(tp));
  // With a 1200 ms acquisition delay the checks near 500 and 1000 ms are unlocked and the one near
  // 1500 ms locks.
  EXPECT_EQ(countTrace("tuner lock_state=1\n"), 2);
  EXPECT_EQ(countTrace("tuner lock_state=2\n"), 1);
}

// The chip flags 0xBE = 0xFF; the driver applies its adjustment once per tuning and the carrier locks.
TEST_F(DemodTuneTest, LockFixIsAppliedOncePerTuning) {
  sim::SkyTransponder t;
  t.needsLockFix = true;
  t.lockDelayMs = 700;  // still unlocked at the second check: register 0xBE is not read again
  demod->setSky({t});
  tp_t tp = record(1200, 27500);
  EXPECT_TRUE(link().tune(tp));
  EXPECT_EQ(demod->lockFixesSeen(), 1);

  forget();
  EXPECT_TRUE(link().tune(tp));
  // The fix counter rises by one for each tuning, not once per connection.
  EXPECT_EQ(demod->lockFixesSeen(), 2);
  EXPECT_EQ(countTrace("tuner lock_state=1\n"), 2);
  int reads = 0;
  for (const auto& f : i2cFrames()) reads += !f.write && f.address == 0xD2 && f.reg == 0xBE;
  // Register 0xBE is read at the first check only, even though the carrier is still unlocked at
  // the second.
  EXPECT_EQ(reads, 1);

  auto writes = writesTo(0xD2);
  // The adjustment must appear as one contiguous run: three register writes, then the processor
  // hold, a soft reset set and cleared, and the hold released.
  std::vector<std::pair<uint8_t, uint8_t>> fix{{0xCA, 0x0B}, {0x7F, 0x0C}, {0x78, 0x06}, {0xB2, 0x01},
                                              {0x00, 0x01}, {0x00, 0x00}, {0xB2, 0x00}};
  EXPECT_NE(std::search(writes.begin(), writes.end(), fix.begin(), fix.end()), writes.end());
}

TEST_F(DemodTuneTest, SignalStatusReportsLevelAndLock) {
  ASSERT_TRUE(tuneTo(1200, 27500));
  forget();
  float level = 0;
  EXPECT_TRUE(link().signalStatus(&level));
  EXPECT_NEAR(level, -42.5, 0.3);
  // signalStatus emits exactly one trace line, whose strength is the returned level printed with
  // one decimal.
  ASSERT_EQ(traceLines.size(), 1u);
  char expected[96];
  std::snprintf(expected, sizeof expected, "LOCK /lock_state 2/, quality 0.0 /strength %.1f/\n", double(level));
  EXPECT_EQ(traceLines[0], expected);
}

struct LevelCase {
  uint16_t frequencyMHz;
  double levelDbm;
};

class SignalLevelTest : public TunerFixture, public ::testing::WithParamInterface<LevelCase> {};

// Each band of the gain adjustment, strong to weak.
TEST_P(SignalLevelTest, LevelFollowsTheCarrier) {
  const LevelCase& c = GetParam();
  sim::SkyTransponder t;
  t.frequencyMHz = c.frequencyMHz;
  t.levelDbm = c.levelDbm;
  demod->setSky({t});
  tp_t tp = record(c.frequencyMHz, 27500);
  ASSERT_TRUE(link().tune(tp));
  float level = 0;
  EXPECT_TRUE(link().signalStatus(&level));
  EXPECT_NEAR(level, c.levelDbm, 0.3);
}

INSTANTIATE_TEST_SUITE_P(Bands, SignalLevelTest,
                         ::testing::Values(LevelCase{1000, -42.5}, LevelCase{1349, -65.0}, LevelCase{1350, -30.0},
                                           LevelCase{1749, -55.0}, LevelCase{1750, -42.5}, LevelCase{2100, -70.0}));

TEST_F(DemodTuneTest, StrengthIsStoredWhenNotLocked) {
  ASSERT_TRUE(tuneTo(1200, 27500));
  demod->setSky({});
  demod->setNoiseFloorDbm(-85.0);
  float level = 0;
  // Without lock signalStatus returns false but still stores the measured level; a null pointer is
  // accepted and still returns false.
  EXPECT_FALSE(link().signalStatus(&level));
  EXPECT_NEAR(level, -85.0, 0.3);
  EXPECT_FALSE(link().signalStatus(nullptr));
}

}  // namespace
}  // namespace tunertest

namespace tunertest {
namespace {

// Whole operations hold the lock: a repeater opening is never taken by another thread's access.
TEST_F(DemodTuneTest, ConcurrentCallersNeverSplitARepeaterOpening) {
  ASSERT_TRUE(tuneTo(1200, 27500));
  std::thread tuner([&] {
    tp_t tp = record(1200, 27500);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(link().tune(tp));
  });
  std::thread reader([&] {
    for (int i = 0; i < 50; ++i) {
      float level = 0;
      link().signalStatus(&level);
      EXPECT_TRUE(link().makeTest(TEST_TUNER_COMM));
    }
  });
  tuner.join();
  reader.join();
  // The tune thread and the status/self-test thread run at the same time; a refused access would
  // mean another thread's frame came between a repeater opening and the tuner access it was for.
  EXPECT_EQ(demod->refusedTunerAccesses(), 0);
}

}  // namespace
}  // namespace tunertest
