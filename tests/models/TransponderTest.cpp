/*
 * Checks Transponder as one entry of the transponder table: its defaults, the DiSEqC and Unicable
 * frames built from frequency, polarization, position and switching type, the clamps on
 * frequencies, user bands and thresholds, and reading a stored frame back. The oscillator
 * frequencies are static state shared by every Transponder through setLOfs. The fixture therefore
 * resets them around each test. The make helper sets the switching type before the position,
 * because setSatPos folds the position according to the type already set.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "models/Transponder.h"

using namespace vestrano;

namespace {

class TransponderTest : public ::testing::Test {
 protected:
  // Zeros select the default oscillators (OscillatorsFromConfiguration reads LOF1 9750 after
  // them), so a test that changes them cannot leak into the next.
  void SetUp() override { Transponder::setLOfs(std::array<uint16_t, 3>{0, 0, 0}); }
  void TearDown() override { Transponder::setLOfs(std::array<uint16_t, 3>{0, 0, 0}); }

  // Index 0 and an L-band of 1000 MHz unless given; the type goes in before setSatPos so a
  // Unicable_I position is folded as UnicableOneKnowsTwoPositions expects.
  static Transponder make(int real, POLARIZATION pol, SAT_POS pos, DsqType type, int lband = 1000) {
    Transponder tp(0);
    tp.setFrequency(lband);
    tp.setRealFrequency(real);
    tp.setPolarization(pol);
    tp.setDiseqType(type);
    tp.setSatPos(pos);
    return tp;
  }
};

using Frame = std::vector<uint8_t>;

// A freshly built entry keeps its index and is otherwise empty: no name, no frequencies, no
// switching and no frame.
TEST_F(TransponderTest, NewTransponderIsAnUnusedEntry) {
  const Transponder tp(7);
  EXPECT_EQ(tp.Index(), 7);
  EXPECT_TRUE(tp.NickName().isEmpty());
  EXPECT_EQ(tp.Frequency(), 0);
  EXPECT_EQ(tp.RealFrequency(), 0);
  EXPECT_EQ(tp.Polarization(), POLARIZATION::VERTICAL);
  EXPECT_EQ(tp.Band(), BAND::LOW);
  EXPECT_EQ(tp.Standard(), DVB_STD::DVB_S1);
  EXPECT_EQ(tp.DiseqType(), DsqType::NoDsq);
  EXPECT_TRUE(tp.diseqBytes().empty());
  EXPECT_FALSE(tp.voltage());
}

// Each row pairs one frequency, polarization, position and DiSEqC type with the whole frame
// expected; NoDsq gives no frame at all.
TEST_F(TransponderTest, DiseqcFrames) {
  struct Case {
    int real;
    POLARIZATION pol;
    SAT_POS pos;
    DsqType type;
    Frame frame;
  };
  const Case cases[] = {
      {11953, POLARIZATION::HORIZONTAL, SAT_POS::SAT_A, DsqType::DiSEqC_1_0, {0xE0, 0x10, 0x38, 0xF3}},
      {10817, POLARIZATION::VERTICAL, SAT_POS::SAT_A, DsqType::DiSEqC_1_0, {0xE0, 0x10, 0x38, 0xF0}},
      {10817, POLARIZATION::VERTICAL, SAT_POS::SAT_D, DsqType::DiSEqC_1_0, {0xE0, 0x10, 0x38, 0xFC}},
      {11953, POLARIZATION::HORIZONTAL, SAT_POS::SAT_B, DsqType::DiSEqC_1_1, {0xE0, 0x10, 0x39, 0xF1}},
      {11953, POLARIZATION::HORIZONTAL, SAT_POS::SAT_A, DsqType::NoDsq, {}},
  };
  for (const Case& c : cases) {
    const Transponder tp = make(c.real, c.pol, c.pos, c.type);
    // Streaming the frequency and type names the failing row, since the loop hides which case
    // broke.
    EXPECT_EQ(tp.diseqBytes(), c.frame) << c.real << " " << int(c.type);
    EXPECT_FALSE(tp.unicable());
  }
}

TEST_F(TransponderTest, UnicableFrames) {
  // Tuning words: Unicable_I T = ((UB frequency + IF + 2) >> 2) - 350 in 0..1023, Unicable_II
  // T = IF - 100 in 0..2047. A word outside its range gives no frame and a reason naming the limit.
  struct Case {
    DsqType type;
    int real;
    POLARIZATION pol;
    int lband;
    uint8_t ub;
    // The empty frame doubles as the expectation that getDiseqBytes returns 0.
    Frame frame;        // empty: refused
    const char* limit;  // part of the reason, "" when the word fits
  };
  const auto H = POLARIZATION::HORIZONTAL, V = POLARIZATION::VERTICAL;
  // Unicable_I rows trace as ((lband + IF + 2) >> 2) - 350 with IF 11953 - 10600 = 1353; for
  // example 4140 gives 5495 >> 2 = 1373, then 1023, and 4141 gives 1024. Unicable_II rows use IF -
  // 100 with IF 10817 - 9750 = 1067, giving 967.
  const Case cases[] = {
      {DsqType::Unicable_I, 11953, H, 1400, 3, {0xE0, 0x00, 0x5A, 0x4D, 0x52}, ""},  // IF 1353, T 338
      {DsqType::Unicable_II, 10817, V, 1210, 1, {0x70, 0x03, 0xC7, 0x00}, ""},       // IF 1067, T 967
      // EN 50494 edges: T = 1023 and 1024, T = 0 and -1
      {DsqType::Unicable_I, 11953, H, 4140, 1, {0xE0, 0x00, 0x5A, 0x0F, 0xFF}, ""},
      {DsqType::Unicable_I, 11953, H, 4141, 1, {}, "1024 (user band 4141 MHz, IF 1353 MHz)"},
      {DsqType::Unicable_I, 11953, H, 45, 1, {0xE0, 0x00, 0x5A, 0x0C, 0x00}, ""},
      {DsqType::Unicable_I, 11953, H, 44, 1, {}, "word -1 (user band 44 MHz"},
      {DsqType::Unicable_I, 12750, H, 3344, 1, {}, "outside 0..1023"},  // would wrap to 0
      // EN 50607 edges: IF 2147 and 2148 (the top of the universal band), IF 100 and 99
      {DsqType::Unicable_II, 12747, V, 1210, 1, {0x70, 0x07, 0xFF, 0x01}, ""},
      {DsqType::Unicable_II, 12748, V, 1210, 1, {}, "frequency 2148 MHz is outside 100..2147 MHz"},
      {DsqType::Unicable_II, 9850, V, 1210, 1, {0x70, 0x00, 0x00, 0x00}, ""},
      {DsqType::Unicable_II, 9849, V, 1210, 1, {}, "frequency 99 MHz is outside 100..2147 MHz"},
  };
  for (const Case& c : cases) {
    Transponder tp = make(c.real, c.pol, SAT_POS::SAT_A, c.type, c.lband);
    tp.setUB(c.ub);
    // The reason is read on its own, so a refused row is checked both for its message and for an
    // empty frame.
    const QString limit = tp.frameLimitError();
    EXPECT_EQ(tp.diseqBytes(), c.frame) << c.real << " " << c.lband;
    EXPECT_TRUE(tp.unicable());
    // An empty C string marks a row whose word fits, which must leave no reason at all.
    if (*c.limit == '\0')
      EXPECT_TRUE(limit.isEmpty()) << limit.toStdString();
    else
      EXPECT_TRUE(limit.contains(QLatin1String(c.limit))) << limit.toStdString();
    // A five-byte buffer holds the longest frame, so the returned count must equal the expected
    // frame length, 0 when refused.
    std::array<uint8_t, 5> record{};
    EXPECT_EQ(tp.getDiseqBytes(record.data(), record.size()), int(c.frame.size()));
  }

  // Switching back to no switching drops the frame and the user band.
  Transponder two = make(10817, POLARIZATION::VERTICAL, SAT_POS::SAT_A, DsqType::Unicable_II, 1210);
  // Dropping to NoDsq must also zero the user band and clear any limit reason, not only the frame.
  two.setDiseqType(DsqType::NoDsq);
  EXPECT_TRUE(two.diseqBytes().empty());
  EXPECT_FALSE(two.unicable());
  EXPECT_EQ(two.UB(), 0);
  EXPECT_TRUE(two.frameLimitError().isEmpty());
}

// 11700 MHz is still the low band, yet the IF of 1100 MHz is 11700 - 10600, so the high oscillator
// is already used there; 11701 is the first high-band frequency.
TEST_F(TransponderTest, BandSwitchAt11700UsesHighOscillatorButLowBand) {
  const Transponder tp = make(11700, POLARIZATION::VERTICAL, SAT_POS::SAT_A, DsqType::DiSEqC_1_0);
  EXPECT_EQ(tp.Band(), BAND::LOW);
  EXPECT_EQ(tp.calcInterFreq(), 1100u);
  EXPECT_EQ(tp.getPort(), 1);
  EXPECT_EQ(tp.diseqBytes(), (Frame{0xE0, 0x10, 0x38, 0xF1}));
  EXPECT_EQ(make(11701, POLARIZATION::VERTICAL, SAT_POS::SAT_A, DsqType::NoDsq).Band(), BAND::HIGH);
}

// Unicable_I keeps user bands 1..8 and Unicable_II up to 32; changing the type re-clamps the band
// already set (20 becomes 8), and a DiSEqC type forces 0.
TEST_F(TransponderTest, UserBandClampsByType) {
  Transponder tp = make(11953, POLARIZATION::HORIZONTAL, SAT_POS::SAT_A, DsqType::Unicable_I);
  tp.setUB(12);
  EXPECT_EQ(tp.UB(), 8);
  tp.setUB(0);
  EXPECT_EQ(tp.UB(), 1);

  tp.setDiseqType(DsqType::Unicable_II);
  tp.setUB(12);
  EXPECT_EQ(tp.UB(), 12);
  tp.setUB(40);
  EXPECT_EQ(tp.UB(), 32);
  tp.setUB(20);
  tp.setDiseqType(DsqType::Unicable_I);
  EXPECT_EQ(tp.UB(), 8);

  Transponder diseqc = make(11953, POLARIZATION::HORIZONTAL, SAT_POS::SAT_A, DsqType::DiSEqC_1_0);
  diseqc.setUB(12);
  EXPECT_EQ(diseqc.UB(), 0);
}

// Under Unicable_I, D folds to B and C to A; a DiSEqC type keeps all four positions.
TEST_F(TransponderTest, UnicableOneKnowsTwoPositions) {
  Transponder tp = make(11953, POLARIZATION::HORIZONTAL, SAT_POS::SAT_A, DsqType::Unicable_I);
  tp.setSatPos(SAT_POS::SAT_D);
  EXPECT_EQ(tp.SatPos(), SAT_POS::SAT_B);
  tp.setSatPos(SAT_POS::SAT_C);
  EXPECT_EQ(tp.SatPos(), SAT_POS::SAT_A);
  tp.setDiseqType(DsqType::DiSEqC_1_0);
  tp.setSatPos(SAT_POS::SAT_D);
  EXPECT_EQ(tp.SatPos(), SAT_POS::SAT_D);
}

// Above 20000 MHz clamps to 20000, but 65535 and negatives become 0, as does a real frequency or
// symbol rate of 65535, which also drops the band back to LOW.
TEST_F(TransponderTest, FrequencyAndSymbolRateClamps) {
  const std::pair<int, int> frequencies[] = {{25000, 20000}, {-5, 0}, {65535, 0}, {20000, 20000}, {1234, 1234}};
  for (auto [in, out] : frequencies) {
    Transponder tp;
    tp.setFrequency(in);
    EXPECT_EQ(tp.Frequency(), out) << in;
  }
  Transponder tp;
  tp.setSymbolRate(65535);
  EXPECT_EQ(tp.SymbolRate(), 0);
  tp.setRealFrequency(12000);
  tp.setRealFrequency(65535);
  EXPECT_EQ(tp.RealFrequency(), 0);
  EXPECT_EQ(tp.Band(), BAND::LOW);
}

// With LOF1 at 5150 a C-band signal of 3800 MHz gives 5150 - 3800 = 1350 MHz, while the zero
// entries keep LOF2 and the switch point at 10600 and 11700.
TEST_F(TransponderTest, OscillatorsFromConfiguration) {
  Transponder::setLOfs(std::array<uint16_t, 3>{5150, 0, 0});
  Transponder tp;
  tp.setRealFrequency(3800);
  EXPECT_EQ(tp.calcInterFreq(), 1350u);
  EXPECT_EQ(Transponder::LOF2(), 10600);
  EXPECT_EQ(Transponder::LOF_TRANS(), 11700);

  // Only an array of exactly three elements counts.
  Transponder::setLOfs(std::array<uint16_t, 2>{9000, 9000});
  // The two-element array is ignored, so LOF1 keeps 5150 until the three zeros restore 9750.
  EXPECT_EQ(Transponder::LOF1(), 5150);
  Transponder::setLOfs(std::array<uint16_t, 3>{0, 0, 0});
  EXPECT_EQ(Transponder::LOF1(), 9750);
}

// The constructor derives the L-band frequency and band from the real frequency: 11953 - 10600 =
// 1353 high, 10817 - 9750 = 1067 low.
TEST_F(TransponderTest, TestTransponderConstructor) {
  const Transponder high(11953, POLARIZATION::HORIZONTAL, 27500, DVB_STD::DVB_S1);
  EXPECT_EQ(high.Band(), BAND::HIGH);
  EXPECT_EQ(high.Frequency(), 1353);
  EXPECT_EQ(high.SymbolRate(), 27500);
  EXPECT_TRUE(high.diseqBytes().empty());
  EXPECT_EQ(high.tuneString(), QStringLiteral("11953 HORIZONTAL"));

  const Transponder low(10817, POLARIZATION::VERTICAL, 22000, DVB_STD::DVB_S2);
  EXPECT_EQ(low.Band(), BAND::LOW);
  EXPECT_EQ(low.Frequency(), 1067);
  EXPECT_EQ(low.Standard(), DVB_STD::DVB_S2);
  EXPECT_EQ(low.tuneString(), QStringLiteral("10817 VERTICAL"));

  // 3800 MHz gives the same 1350 MHz that OscillatorsFromConfiguration gets from LOF1 5150.
  const Transponder cband(3800, POLARIZATION::VERTICAL, 27500, DVB_STD::DVB_S1);
  EXPECT_EQ(cband.Frequency(), 1350);
}

TEST_F(TransponderTest, ThresholdBytes) {
  struct Case {
    float mer;
    uint8_t merByte;
    float level;
    uint8_t levelByte;
  };
  // The rows show MER stored as tenths and level as halves: 12.3 gives 123, 40.5 gives 81; 30.0
  // gives 300, kept as 300 - 256 = 44; 1.45 gives 14.5 + 0.49 = 14.99, truncated to 14.
  const Case cases[] = {
      {12.3f, 123, 40.5f, 81}, {0.7f, 7, 0.5f, 1}, {25.5f, 255, 127.5f, 255},
      {30.0f, 44, 130.0f, 4},  // only the low 8 bits of the scaled number are kept
      {-1.0f, 0, -3.0f, 0},    // negative thresholds are stored as 0
      // half steps: + 0.49 truncates them down where + 0.5 would round up
      {1.45f, 14, 10.25f, 20}, {0.05f, 0, 0.25f, 0},
  };
  for (const Case& c : cases) {
    Transponder tp;
    tp.setMinMER(c.mer);
    tp.setMinLevel(c.level);
    EXPECT_EQ(tp.minMerRaw(), c.merByte) << c.mer;
    EXPECT_EQ(tp.minLevelRaw(), c.levelByte) << c.level;
  }
  Transponder tp;
  tp.setMinMER(12.3f);
  // The float read back matches what was set even though the raw byte is rounded.
  EXPECT_FLOAT_EQ(tp.MinMER(), 12.3f);
}

// Type, position and user band are all recovered from the frame bytes alone; a frame matching no
// known form leaves NoDsq, SAT_A and band 0.
TEST_F(TransponderTest, StoredFramesAreRecognised) {
  struct Case {
    Frame frame;
    DsqType type;
    SAT_POS pos;
    uint8_t ub;
  };
  const Case cases[] = {
      {{0xE0, 0x10, 0x39, 0xF2}, DsqType::DiSEqC_1_1, SAT_POS::SAT_C, 0},
      {{0xE0, 0x10, 0x38, 0xF7}, DsqType::DiSEqC_1_0, SAT_POS::SAT_B, 0},
      {{0x70, 0x5B, 0xC7, 0x08}, DsqType::Unicable_II, SAT_POS::SAT_C, 12},
      {{0xE0, 0x00, 0x5A, 0x5D, 0x52}, DsqType::Unicable_I, SAT_POS::SAT_B, 3},
      {{0x71, 0x00, 0x00, 0x00, 0x00}, DsqType::NoDsq, SAT_POS::SAT_A, 0},
  };
  for (const Case& c : cases) {
    Transponder tp;
    tp.setDiseqBytes(c.frame.data(), c.frame.size());
    EXPECT_EQ(tp.DiseqType(), c.type);
    EXPECT_EQ(tp.SatPos(), c.pos);
    EXPECT_EQ(tp.UB(), c.ub);
    EXPECT_EQ(tp.diseqBytes(), c.frame);  // kept until a frequency is set again
  }
}

// A capacity of 4 is below the five-byte Unicable_I frame, so nothing is written and 0 comes back;
// an entry without switching also returns 0.
TEST_F(TransponderTest, GetDiseqBytesRespectsCapacity) {
  const Transponder tp = make(11953, POLARIZATION::HORIZONTAL, SAT_POS::SAT_A, DsqType::Unicable_I);
  std::array<uint8_t, 5> out{};
  EXPECT_EQ(tp.getDiseqBytes(out.data(), 4), 0);
  EXPECT_EQ(out, (std::array<uint8_t, 5>{}));
  EXPECT_EQ(tp.getDiseqBytes(out.data(), 5), 5);
  EXPECT_EQ(Transponder().getDiseqBytes(out.data(), 5), 0);
}

}  // namespace
