// Chip identification, through the tuner self-test and through the initialisation of tune.
#include "TunerFixture.h"

namespace tunertest {
namespace {

struct IdentityCase {
  const char* name;
  sim::DemodIdentity registers;  // 0x00, 0x01, 0x02, 0xB2
  int expectedId;                 // 7 RS6000, 9 RS6000B, 10 unknown
};

class IdentifyTest : public TunerFixture, public ::testing::WithParamInterface<IdentityCase> {};

// Only id 7 and id 9 pass the self-test and get a trace line, but only id 9 tunes, so an RS6000 is
// accepted by the self-test and still refused by tune.
TEST_P(IdentifyTest, SelfTestPassesOnlyForTheFamilyAndTuneOnlyForTheB) {
  const IdentityCase& c = GetParam();
  demod->setIdentity(c.registers);

  // Id 10 is the only id the self-test rejects, so it decides both the self-test result and
  // whether its id trace line appears.
  bool known = c.expectedId != 10;
  EXPECT_EQ(link().makeTest(TEST_TUNER_COMM), known);
  EXPECT_EQ(hasTrace("testTunerComm() id=" + std::to_string(c.expectedId) + "\n"), known);
  EXPECT_EQ(hasTrace("\tChip ID = [RS6000]!\n"), c.expectedId == 7);
  EXPECT_EQ(hasTrace("\tChip ID = [RS6000B]!\n"), c.expectedId == 9);

  // The self-test reads exactly the four identity registers.
  std::vector<uint8_t> read;
  // Only register numbers are kept, in order, so any extra frame, repeated read or different order
  // fails the comparison.
  for (const auto& f : i2cFrames()) read.push_back(f.reg);
  EXPECT_EQ(read, (std::vector<uint8_t>{0x00, 0x01, 0x02, 0xB2}));

  forget();
  tp_t tp = record(1200, 27500);
  EXPECT_EQ(link().tune(tp), c.expectedId == 9);
  char message[64];
  // The id is printed as two upper-case hex digits, so id 7 gives "/0x07/" and id 10 gives
  // "/0x0A/".
  std::snprintf(message, sizeof message, "UNKNOWN/UNEXPECTED/UNSUPPORTED DEMOD ID /0x%02X/\n", c.expectedId);
  EXPECT_EQ(hasTrace(message), c.expectedId != 9);
}

// The cases show the rules that choose the id: the low bit of registers 0x00 and 0x01 is ignored
// for the RS6000, 0xB2 needs both 0xC0 bits (0x80 alone gives 10), and register 0x00 of 0xE2 or
// 0xE3 gives 9 whatever registers 0x01 and 0xB2 hold. A non-zero register 0x02 gives 10 for either
// chip.
INSTANTIATE_TEST_SUITE_P(
    Identities, IdentifyTest,
    ::testing::Values(IdentityCase{"Rs6000", {0xE8, 0xA0, 0x00, 0xC0}, 7},
                      IdentityCase{"Rs6000Bit0Ignored", {0xE9, 0xA1, 0x00, 0xC0}, 7},
                      IdentityCase{"Rs6000NeedsBothB2Bits", {0xE8, 0xA0, 0x00, 0x80}, 10},
                      IdentityCase{"Rs6000WrongRevision", {0xE8, 0xA2, 0x00, 0xC0}, 10},
                      IdentityCase{"Rs6000B", {0xE2, 0x00, 0x00, 0x00}, 9},
                      IdentityCase{"Rs6000BAnyOtherRegisters", {0xE3, 0xA0, 0x00, 0xC0}, 9},
                      IdentityCase{"Register2NonZero", {0xE2, 0x00, 0x01, 0x00}, 10},
                      IdentityCase{"Register2NonZeroOnRs6000", {0xE8, 0xA0, 0x80, 0xC0}, 10},
                      IdentityCase{"OtherChip", {0xD0, 0x02, 0x00, 0x00}, 10},
                      IdentityCase{"AllZero", {0x00, 0x00, 0x00, 0x00}, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TunerFixture, DeadChipIsUnknownAndNeverTunes) {
  demod->setChip(sim::DemodChip::Dead);
  EXPECT_FALSE(link().makeTest(TEST_TUNER_COMM));
  tp_t tp = record(1200, 27500);
  EXPECT_FALSE(link().tune(tp));
  // The dead chip is reported as id 10, printed 0x0A.
  EXPECT_TRUE(hasTrace("UNKNOWN/UNEXPECTED/UNSUPPORTED DEMOD ID /0x0A/\n"));
}

// A failed initialisation keeps the pending flag: once the right chip answers, the next tune
// initialises and tunes.
TEST_F(TunerFixture, FailedInitialisationIsRetriedByTheNextTune) {
  demod->setChip(sim::DemodChip::RS6000);
  tp_t tp = record(1200, 27500);
  // Writes still reach the bridge (request 0x20), but no microcode is sent to the unsupported
  // chip.
  EXPECT_FALSE(link().tune(tp));
  EXPECT_EQ(demod->microcodeDownloads(), 0);
  EXPECT_TRUE(unit->requests(0x20).size() > 0);

  demod->setChip(sim::DemodChip::RS6000B);
  // The same record now tunes on the same connection, so the failed attempt left initialisation
  // pending. It downloads exactly once.
  EXPECT_TRUE(link().tune(tp));
  EXPECT_EQ(demod->microcodeDownloads(), 1);
  EXPECT_TRUE(demod->microcodeLoaded());
}

}  // namespace
}  // namespace tunertest
