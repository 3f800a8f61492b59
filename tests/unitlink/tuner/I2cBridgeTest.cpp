// The I2C bridge frames: layout of write and read requests, reply count rules, bounds.
#include "TunerFixture.h"

namespace tunertest {
namespace {

class I2cBridgeTest : public TunerFixture {};

TEST_F(I2cBridgeTest, WriteFrameCarriesAddressSizeRegisterAndData) {
  const unsigned char data[3] = {0x11, 0x22, 0x33};
  ASSERT_TRUE(link().i2cSetReg(0xD2, 0x61, data, 3));

  auto sent = unit->requests(0x20);
  ASSERT_EQ(sent.size(), 1u);
  const auto& b = sent[0].bytes;
  // A write request is a fixed 65-byte frame: report byte 0, command 0x20, the device address in
  // four bytes, a length covering the register plus data (3 + 1 = 4), then the register and data,
  // zero-padded.
  ASSERT_EQ(b.size(), 65u);
  EXPECT_EQ(b[0], 0x00);
  EXPECT_EQ(b[1], 0x20);
  EXPECT_EQ((std::vector<uint8_t>{b[2], b[3], b[4], b[5]}), (std::vector<uint8_t>{0xD2, 0, 0, 0}));
  EXPECT_EQ(b[6], 4);
  EXPECT_EQ((std::vector<uint8_t>{b[7], b[8], b[9], b[10], b[11]}), (std::vector<uint8_t>{0x61, 0x11, 0x22, 0x33, 0}));
  // The single report is the write request itself; a write waits for no reply.
  EXPECT_EQ(unit->reports().size(), 1u) << "no reply is read after a write";
  EXPECT_EQ(demod->demodRegister(0x61), 0x11);
  EXPECT_EQ(demod->demodRegister(0x63), 0x33);
}

TEST_F(I2cBridgeTest, WriteOfFiftySevenBytesFitsFiftyEightDoesNot) {
  std::vector<unsigned char> data(58, 0x5A);
  EXPECT_TRUE(link().i2cSetReg(0x40, 0x00, data.data(), 57));
  // 57 data bytes plus the register give length 58, and the last data byte lands at index 7 + 58 -
  // 1 = 64, the frame's final byte.
  EXPECT_EQ(unit->requests(0x20).back().bytes[6], 58);
  EXPECT_EQ(unit->requests(0x20).back().bytes[64], 0x5A);
  EXPECT_FALSE(link().i2cSetReg(0x40, 0x00, data.data(), 58));
  // The 58-byte write is refused before anything is sent, so only the earlier request exists.
  EXPECT_EQ(unit->requests(0x20).size(), 1u);
}

TEST_F(I2cBridgeTest, ReadFrameCarriesAddressExtraAndCount) {
  unsigned char out[2] = {0xEE, 0xEE};
  ASSERT_TRUE(link().i2cGetReg(0xD2, 0x00, out, 2, 0x7C));

  auto sent = unit->requests(0x21);
  ASSERT_EQ(sent.size(), 1u);
  const auto& b = sent[0].bytes;
  // A read request carries command 0x21, address, register, the extra byte (0x7C here), the count,
  // then 0x01, 0x00, 0x00.
  EXPECT_EQ((std::vector<uint8_t>{b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]}),
            (std::vector<uint8_t>{0x21, 0xD2, 0x00, 0x7C, 0x02, 0x01, 0x00, 0x00}));
  EXPECT_EQ(out[0], 0xE2);  // identity of the default chip
  EXPECT_EQ(out[1], 0xC0);
}

// A peripheral that answers every I2C read with a fixed count and data bytes 1, 2, 3, ...
class FixedCountBus final : public sim::SimPeripheral {
 public:
  // Reply byte 0 is the command, byte 5 the count, and data starts at byte 6 with value 1, since
  // reply[i] = i - 5.
  explicit FixedCountBus(uint8_t count, uint8_t replyCommand = 0x21) : m_count(count), m_command(replyCommand) {}
  bool accepts(uint8_t command) const override { return command == 0x21; }
  void handle(const unitlink::Request&, sim::SimUnit& unit) override {
    unitlink::Reply reply{};
    reply[0] = m_command;
    reply[5] = m_count;
    for (std::size_t i = 6; i < reply.size(); ++i) reply[i] = uint8_t(i - 5);
    unit.queueReply(reply);
  }

 private:
  uint8_t m_count;
  uint8_t m_command;
};

struct CountCase {
  uint8_t replyCount;
  uint8_t wanted;
  bool ok;
  std::vector<uint8_t> expected;  // destination afterwards (preset 0xEE)
};

// Builds its own bootloader unit with only FixedCountBus attached, so every read gets the fixed
// count.
class I2cReadCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(I2cReadCountTest, CountAboveWantedFailsSmallerCountCopiesOnlyThat) {
  const CountCase& c = GetParam();
  auto unit = sim::makeBootloaderUnit(factoryProfile());
  unit->attach(std::make_shared<FixedCountBus>(c.replyCount, 0x99));  // reply command not checked
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
  unitlink::setClock(unit->sharedClock());
  CUnitLink& link = CUnitLink::getInstance();
  ASSERT_TRUE(link.connect(false));

  // The buffer is at least four bytes so the first four can be compared even when fewer are
  // wanted.
  std::vector<unsigned char> out(std::max<std::size_t>(4, c.wanted), 0xEE);
  EXPECT_EQ(link.i2cGetReg(0x58, 0x10, out.data(), c.wanted, 0), c.ok);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), c.expected);

  link.disconnect();
  unitlink::setHidBackend(nullptr);
  unitlink::setClock(nullptr);
}

// A count above the wanted size fails and leaves the destination untouched; a smaller count copies
// only that many bytes; a count of 0 succeeds and copies nothing.
INSTANTIATE_TEST_SUITE_P(Counts, I2cReadCountTest,
                         ::testing::Values(CountCase{2, 2, true, {1, 2, 0xEE, 0xEE}},
                                           CountCase{1, 3, true, {1, 0xEE, 0xEE, 0xEE}},
                                           CountCase{0, 1, true, {0xEE, 0xEE, 0xEE, 0xEE}},
                                           CountCase{3, 2, false, {0xEE, 0xEE, 0xEE, 0xEE}},
                                           // The reply holds 58 data bytes at most, whatever was asked.
                                           CountCase{59, 60, false, {0xEE, 0xEE, 0xEE, 0xEE}}));

TEST_F(I2cBridgeTest, NothingWorksWithoutConnection) {
  link().disconnect();
  forget();
  unsigned char value = 0x42;
  EXPECT_FALSE(link().i2cSetReg(0xD2, 0x03, &value, 1));
  EXPECT_FALSE(link().i2cGetReg(0xD2, 0x00, &value, 1, 0));
  // With no connection both calls fail before sending anything, and the read leaves its
  // destination unchanged.
  EXPECT_EQ(value, 0x42);
  EXPECT_TRUE(unit->reports().empty());
}

TEST_F(I2cBridgeTest, TunerAnswersOnlyThroughTheRepeaterOnceEachOpening) {
  const unsigned char openWrite = 0x11, openRead = 0x12, value = 0x5C;
  // The write without an opening is dropped by the simulator and counted as refused.
  link().i2cSetReg(0x58, 0x16, &value, 1);  // not opened: lost
  EXPECT_EQ(demod->tunerRegister(0x16), 0x00);

  link().i2cSetReg(0xD2, 0x03, &openWrite, 1);
  link().i2cSetReg(0x58, 0x16, &value, 1);
  EXPECT_EQ(demod->tunerRegister(0x16), 0x5C);

  unsigned char got = 0;
  link().i2cSetReg(0xD2, 0x03, &openRead, 1);
  EXPECT_TRUE(link().i2cGetReg(0x58, 0x16, &got, 1, 0));
  EXPECT_EQ(got, 0x5C);
  got = 0;
  // The one read the 0x12 opening allowed is spent, so this read returns true with count 0 and
  // copies nothing; together with the unopened write this makes two refusals.
  EXPECT_TRUE(link().i2cGetReg(0x58, 0x16, &got, 1, 0));  // the opening is used up: count 0
  EXPECT_EQ(got, 0x00);
  EXPECT_EQ(demod->refusedTunerAccesses(), 2);
}

}  // namespace
}  // namespace tunertest
