// Supply voltages through the ADC frame, and the voltage self-test's ranges.
#include <cmath>

#include "TunerFixture.h"
#include "unitlink/tuner/Voltages.h"

namespace tunertest {
namespace {

// Runs the voltage self-test against the fixture's simulated ADC and checks it through the frames
// the unit recorded and the trace lines the library wrote.
class VoltagesTest : public TunerFixture {
 protected:
  // Keeps only the per-channel lines; rfind from position 0 can match only at the start, so it is
  // a prefix test.
  std::vector<std::string> adcLines() const {
    std::vector<std::string> out;
    for (const auto& l : traceLines)
      if (l.rfind("ADC", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(VoltagesTest, HealthyUnitPassesWithOneFrameAndTraceLines) {
  EXPECT_TRUE(link().makeTest(TEST_VOLTAGES));

  // The frames sent with command 0x27; one self-test must send exactly one.
  auto sent = unit->requests(0x27);
  ASSERT_EQ(sent.size(), 1u);
  // Only the first eight bytes of the frame are compared; whatever follows them is not checked.
  EXPECT_EQ((std::vector<uint8_t>(sent[0].bytes.begin(), sent[0].bytes.begin() + 8)),
            (std::vector<uint8_t>{0x00, 0x27, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00}));

  ASSERT_FALSE(traceLines.empty());
  // The sample width is traced before any channel line.
  EXPECT_EQ(traceLines[0], "12BIT\n");
  auto lines = adcLines();
  ASSERT_EQ(lines.size(), 4u);
  // 3.8 V on channel 0: sample 2358 -> 1.90 V at the ADC, times 2.
  EXPECT_EQ(lines[0], "ADC0  0x0936 /2358/ => ADC=1.90V => Meas=3.80V\n");
  EXPECT_EQ(lines[1].substr(0, 6), "ADC1  ");
  EXPECT_EQ(lines[3].substr(0, 6), "ADC3  ");
}

// A 10-bit sample tops out at 1023: on channel 1 that is 3.30 V at the ADC and six times that,
// 19.80 V, far above channel 1's range, so the second run fails.
TEST_F(VoltagesTest, TenBitSamplesAndTheFullScaleReading) {
  adc->setTwelveBit(false);
  EXPECT_TRUE(link().makeTest(TEST_VOLTAGES));
  EXPECT_EQ(traceLines.at(0), "10BIT\n");

  // Drops the first run's frames and trace, so the second run's channel lines start at index 0.
  forget();
  adc->setSample(1, 1023);
  EXPECT_FALSE(link().makeTest(TEST_VOLTAGES));
  EXPECT_EQ(adcLines().at(1), "ADC1  0x03FF /1023/ => ADC=3.30V => Meas=19.80V\n");
}

// Mask 0x000B: three samples, channel 2 gets no value and no line.
TEST_F(VoltagesTest, ChannelsOutsideTheMaskAreSkipped) {
  adc->removeChannel(2);
  EXPECT_TRUE(link().makeTest(TEST_VOLTAGES));
  auto reply = std::find_if(unit->reports().begin(), unit->reports().end(),
                            [](const sim::RecordedReport& r) { return r.direction == sim::Direction::FromUnit; });
  ASSERT_NE(reply, unit->reports().end());
  // The reply carries the channel mask low byte first in bytes 1 and 2; 0x000B has bits 0, 1 and 3
  // set.
  EXPECT_EQ(reply->bytes[1] | reply->bytes[2] << 8, 0x000B);
  auto lines = adcLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].substr(0, 4), "ADC3");
}

// A checked channel the unit does not report cannot pass.
TEST_F(VoltagesTest, MissingCheckedChannelFails) {
  // Each pass removes one checked channel and then sets it again to an in-range voltage, so the
  // next pass fails only for its own missing channel.
  for (unsigned channel : {0u, 1u, 3u}) {
    SCOPED_TRACE(channel);
    adc->removeChannel(channel);
    EXPECT_FALSE(link().makeTest(TEST_VOLTAGES));
    adc->setVoltage(channel, channel == 0 ? 3.8 : channel == 1 ? 12.1 : 1.3);
  }
}

TEST_F(VoltagesTest, BadRepliesFail) {
  adc->setBroken(true);  // count 0
  EXPECT_FALSE(link().makeTest(TEST_VOLTAGES));
  adc->setBroken(false);
  // Each fault is switched off before the next one, so every failure has a single cause; the last
  // case runs the test with no connection at all.
  unit->faults().wrongReplyCode = true;
  EXPECT_FALSE(link().makeTest(TEST_VOLTAGES));
  unit->faults().wrongReplyCode = false;
  unit->faults().silent = true;
  EXPECT_FALSE(link().makeTest(TEST_VOLTAGES));
  unit->faults().silent = false;
  link().disconnect();
  EXPECT_FALSE(link().makeTest(TEST_VOLTAGES));
}

struct SampleCase {
  unsigned channel;
  uint16_t sample;  // 12-bit
  bool pass;
};

// Mixing in WithParamInterface gives the parameterised cases the fixture's healthy unit.
class VoltageRangeTest : public VoltagesTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(VoltageRangeTest, SamplesAtTheRangeLimits) {
  adc->setSample(GetParam().channel, GetParam().sample);
  EXPECT_EQ(link().makeTest(TEST_VOLTAGES), GetParam().pass);
}

// Each pair sits one sample either side of a limit; channel 2's extremes both pass because it is
// not checked.
INSTANTIATE_TEST_SUITE_P(Limits, VoltageRangeTest,
                         ::testing::Values(SampleCase{0, 2295, false}, SampleCase{0, 2296, true},   // 3.7 V
                                           SampleCase{0, 2419, true}, SampleCase{0, 2420, false},   // 3.9 V
                                           SampleCase{1, 2399, false}, SampleCase{1, 2400, true},   // 11.6 V
                                           SampleCase{1, 2605, true}, SampleCase{1, 2606, false},   // 12.6 V
                                           SampleCase{2, 0, true}, SampleCase{2, 4095, true},       // not checked
                                           SampleCase{3, 744, false}, SampleCase{3, 745, true},     // 1.2 V
                                           SampleCase{3, 868, true}, SampleCase{3, 869, false}));   // 1.4 V

// Limits are inclusive in single precision.
TEST(VoltageRanges, ExactLimitsPassTheNextFloatOutsideFails) {
  using unitlink::kAdcChannels;
  for (unsigned channel : {0u, 1u, 3u}) {
    const auto& c = kAdcChannels[channel];
    EXPECT_TRUE(unitlink::voltageInRange(c, c.minVolts));
    EXPECT_TRUE(unitlink::voltageInRange(c, c.maxVolts));
    // nextafter toward 0 gives the float just below the minimum, toward 100 the float just above
    // the maximum; NaN fails because every comparison with it is false.
    EXPECT_FALSE(unitlink::voltageInRange(c, std::nextafter(c.minVolts, 0.0f)));
    EXPECT_FALSE(unitlink::voltageInRange(c, std::nextafter(c.maxVolts, 100.0f)));
    EXPECT_FALSE(unitlink::voltageInRange(c, std::nanf("")));
  }
  EXPECT_TRUE(unitlink::voltageInRange(kAdcChannels[0], 3.7f));
  EXPECT_TRUE(unitlink::voltageInRange(kAdcChannels[1], 12.6f));
  EXPECT_TRUE(unitlink::voltageInRange(kAdcChannels[3], 1.4f));
  EXPECT_FLOAT_EQ(unitlink::measuredVolts(1, 1023, 1023), 19.8f);
}

}  // namespace
}  // namespace tunertest
