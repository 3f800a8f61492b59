// Connecting, the device query, versions and raw reads against the simulated unit.
#include <gtest/gtest.h>

#include "SimLinkFixture.h"
#include "unitlink/link/Commands.h"

using namespace unitlink;

namespace {

using SessionTest = SimLinkFixture;

TEST_F(SessionTest, ConnectQueriesAndLightsLed1Red) {
  ASSERT_TRUE(link().connect(false));
  // config lock, query, extended query, LED frame
  EXPECT_EQ(sentCommands(), (std::vector<uint8_t>{CmdConfigLock, CmdQuery, CmdExtendedQuery, CmdSetPios}));
  auto lock = unit->requests(CmdConfigLock).at(0).bytes;
  EXPECT_EQ(lock[2], 0x01);
  EXPECT_EQ(unit->led1(), LED_RED);
  EXPECT_EQ(unit->led2(), LED_OFF);
  auto pios = unit->requests(CmdSetPios).at(0).bytes;
  EXPECT_EQ(pios[6], 16);
  EXPECT_EQ(getU32(&pios[7]), 0xC300u);
  EXPECT_EQ(getU32(&pios[11]), 0u);
  EXPECT_EQ(getU32(&pios[15]), 0x0100u);
  EXPECT_EQ(link().bootloaderVersion(), 0x0104);
  EXPECT_EQ(link().firmwareVersion(), 0x0207);
}

TEST_F(SessionTest, DisconnectSwitchesLedsOffAndCloses) {
  connectQuiet();
  EXPECT_TRUE(link().disconnect());
  EXPECT_EQ(sentCommands(), (std::vector<uint8_t>{CmdSetPios}));
  EXPECT_EQ(unit->led1(), LED_OFF);
  EXPECT_EQ(unit->lines() & 0xC300u, 0u);
  std::vector<unsigned char> buffer(16);
  EXPECT_FALSE(link().readBinary(0xE000, 16, buffer));
  EXPECT_TRUE(link().disconnect());  // also when nothing is open
}

TEST_F(SessionTest, ConnectWithoutUnitFailsAndSendsNothing) {
  unit->setPlugged(false);
  EXPECT_FALSE(link().connect(false));
  EXPECT_TRUE(unit->reports().empty());
}

}  // namespace
