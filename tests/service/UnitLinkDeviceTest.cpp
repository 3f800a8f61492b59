// The wrapper's device sequences against the simulated unit: configuration copies and their
// trailers, versions, LEDs, SIM, callbacks bound only where they belong.
#include <vector>

#include "CoreSimFixture.h"
#include "models/ConfigImage.h"
#include "models/GenericProperties.h"

using namespace vestrano;

namespace {

// CRC-8/GSM-A written out bit by bit (polynomial 0x1D, initial 0, MSB first), independent of
// the code under test; checked against the standard check value below.
uint8_t referenceCrc8(const unsigned char* data, std::size_t count) {
  // crc is wider than a byte, so each shift is masked back to 8 bits.
  unsigned crc = 0;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= data[i];
    // One bit at a time: when the top bit is set it falls out and the polynomial is XORed in.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80) ? ((crc << 1) ^ 0x1D) & 0xFF : (crc << 1) & 0xFF;
  }
  return uint8_t(crc);
}

// | payload 0..1019 | 'O' 0x4F | 'K' 0x4B | CRC-8 of the payload | its complement |
void expectTrailer(const std::vector<unsigned char>& sector) {
  ASSERT_EQ(referenceCrc8(reinterpret_cast<const unsigned char*>("123456789"), 9), 0x37);
  ASSERT_EQ(sector.size(), 1024u);
  EXPECT_EQ(sector[1020], 0x4F);
  EXPECT_EQ(sector[1021], 0x4B);
  // The CRC covers only payload bytes 0..1019, not the "OK" marker.
  EXPECT_EQ(sector[1022], referenceCrc8(sector.data(), 1020));
  // The last byte is the bitwise complement of the CRC. For example, a CRC of 0x37 gives 0xC8.
  EXPECT_EQ(sector[1023], uint8_t(~referenceCrc8(sector.data(), 1020)));
}

TransponderList sampleTransponders() {
  TransponderList list;
  // Thirty-two entries with ids 0..31 fill the list. Only entries 0 and 5 get values, so the
  // read-back can tell set entries from untouched ones.
  for (int i = 0; i < 32; ++i) list.append(Transponder(i));
  list[0].setNickName("ASTR");
  list[0].setFrequency(1203);
  list[0].setRealFrequency(11953);
  list[0].setSymbolRate(27500);
  list[5].setFrequency(1617);
  list[5].setSymbolRate(22000);
  return list;
}

}  // namespace

using UnitLinkDevice = CoreSimFixture;

TEST_F(UnitLinkDevice, PropertiesAreWrittenToBothCopiesWithTrailerAndReadFromCopyOne) {
  ASSERT_TRUE(link.connect(false));
  GenericProperties props;
  props.set_city_name("Lyon");
  props.set_remote_port(8443);
  // err starts at a failure value, so the check below shows that exportProperties itself stores
  // ERR_NONE on success.
  UnitLinkErrors err = ERR_WRITE_FAILED;
  ASSERT_TRUE(link.exportProperties(props, err));
  EXPECT_EQ(err, ERR_NONE);

  const auto copy1 = flash(layout::kGeneralCopy1);
  // The two copies must match byte for byte, trailer included.
  EXPECT_EQ(copy1, flash(layout::kGeneralCopy2));
  expectTrailer(copy1);
  QByteArray encoded;
  ASSERT_TRUE(UnitLink::encodeProperties(props, encoded));
  // The flash payload is exactly the first 1020 bytes of encodeProperties' output.
  for (int i = 0; i < 1020; ++i) ASSERT_EQ(copy1[i], uint8_t(encoded[i])) << "byte " << i;

  // Reading takes copy 1 only: a different copy 2 changes nothing.
  unit().flash().poke(layout::kGeneralCopy2, std::vector<unsigned char>(1024, 0xFF));
  GenericProperties back;
  ASSERT_TRUE(link.importProperties(back));
  EXPECT_EQ(back.city_name(), "Lyon");
  EXPECT_EQ(back.remote_port(), 8443);
}

TEST_F(UnitLinkDevice, TranspondersAreWrittenToBothCopiesWithTrailer) {
  ASSERT_TRUE(link.connect(false));
  const TransponderList written = sampleTransponders();
  ASSERT_TRUE(link.exportTransponders(written));
  const auto copy1 = flash(layout::kTranspondersCopy1);
  EXPECT_EQ(copy1, flash(layout::kTranspondersCopy2));
  expectTrailer(copy1);

  TransponderList back;
  // The list is pre-filled with 32 entries before the import. back[1] reading 0 shows that fields
  // never set come back as zero.
  for (int i = 0; i < 32; ++i) back.append(Transponder(i));
  ASSERT_TRUE(link.importTransponders(back));
  EXPECT_EQ(back[0].NickName(), "ASTR");
  EXPECT_EQ(back[0].Frequency(), 1203);
  EXPECT_EQ(back[0].SymbolRate(), 27500);
  EXPECT_EQ(back[5].Frequency(), 1617);
  EXPECT_EQ(back[1].Frequency(), 0);
}

TEST_F(UnitLinkDevice, RefusedImageIsErrorOneAndLeavesTheUnitUntouched) {
  ASSERT_TRUE(link.connect(false));
  // The reports are cleared after connect, so sent() counts only what the refused export sends.
  unit().clearReports();
  const auto before1 = flash(layout::kGeneralCopy1);
  const auto before2 = flash(layout::kGeneralCopy2);
  GenericProperties props;
  // An unknown "%" key in a text field makes the wrapper refuse the image before any erase or
  // program command reaches the unit.
  props.set_keep_alive_message("alive %nosuchkey");
  UnitLinkErrors err = ERR_NONE;
  EXPECT_FALSE(link.exportProperties(props, err));
  EXPECT_EQ(err, ERR_WRONG_PARAMS);
  EXPECT_EQ(sent(unitlink::CmdErase), 0u);
  EXPECT_EQ(sent(unitlink::CmdProgram), 0u);
  EXPECT_EQ(flash(layout::kGeneralCopy1), before1);
  EXPECT_EQ(flash(layout::kGeneralCopy2), before2);
}

TEST_F(UnitLinkDevice, FailedFirstWriteIsErrorTwoAndSkipsTheSecondCopy) {
  ASSERT_TRUE(link.connect(false));
  const std::vector<unsigned char> pattern(1024, 0x5A);
  // The second copies are pre-filled with 0x5A, so any write to them would show.
  unit().flash().poke(layout::kGeneralCopy2, pattern);
  unit().flash().poke(layout::kTranspondersCopy2, pattern);
  unit().faults().failProgramStart = layout::kGeneralCopy1;
  // The fault window starts at the first general copy and spans 0x800 bytes, which is two
  // 1024-byte sectors.
  unit().faults().failProgramEnd = layout::kGeneralCopy1 + 0x800;  // both first copies

  GenericProperties props;
  UnitLinkErrors err = ERR_NONE;
  EXPECT_FALSE(link.exportProperties(props, err));
  EXPECT_EQ(err, ERR_WRITE_FAILED);
  // Copy 2 still holding the pattern shows that the second write is not attempted after the first
  // one fails.
  EXPECT_EQ(flash(layout::kGeneralCopy2), pattern);

  EXPECT_FALSE(link.exportTransponders(sampleTransponders()));
  EXPECT_EQ(flash(layout::kTranspondersCopy2), pattern);
}

TEST_F(UnitLinkDevice, ReadsFailWhenNoUnitAnswers) {
  GenericProperties props;
  TransponderList tps{Transponder(0)};
  // Without connect both reads return false. The output objects are not inspected.
  EXPECT_FALSE(link.importProperties(props));  // not connected
  EXPECT_FALSE(link.importTransponders(tps));
}

TEST_F(UnitLinkDevice, VersionTexts) {
  sim::SimProfile profile;
  // The high byte is the major number and the low byte the minor one: 0x0A03 gives "10.3", and
  // 0x0105 gives "1.5".
  profile.firmwareVersion = 0x0A03;
  profile.bootloaderVersion = 0x0203;
  useUnit(profile);
  EXPECT_FALSE(link.isConnected());
  ASSERT_TRUE(link.connect(false));
  EXPECT_TRUE(link.isConnected());
  EXPECT_EQ(link.getFirmware(), "10.3");
  EXPECT_EQ(link.firmwareVersionRaw(), 0x0A03);
  EXPECT_EQ(link.getBootloaderVersion(), "2.3");
  EXPECT_EQ(UnitLink::versionText(0x0105), "1.5");
  ASSERT_TRUE(link.disconnect());
  EXPECT_FALSE(link.isConnected());
  // The raw firmware value is a cached copy that disconnect does not reset.
  EXPECT_EQ(link.firmwareVersionRaw(), 0x0A03);  // only getFirmware changes it
}

TEST_F(UnitLinkDevice, LedValuesOutsideTheTableSwitchTheLedOff) {
  ASSERT_TRUE(link.connect(false));
  struct Case {
    LedState led1, led2;
    LedState want1, want2;
  };
  // The rows are applied in turn. The LED_UNCHANGED row keeps LED1 at the green set by the row
  // before it. The values 7 and -1 lie outside the table and turn that LED off.
  const Case cases[] = {
      {LED_GREEN, LED_RED, LED_GREEN, LED_RED},
      {LED_UNCHANGED, LED_GREEN, LED_GREEN, LED_GREEN},  // 3 leaves that LED alone
      {LedState(7), LED_RED, LED_OFF, LED_RED},
      {LED_RED, LedState(-1), LED_RED, LED_OFF},
      {LED_OFF, LED_OFF, LED_OFF, LED_OFF},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(link.updateLeds(c.led1, c.led2));
    EXPECT_EQ(unit().led1(), c.want1) << c.led1 << "," << c.led2;
    EXPECT_EQ(unit().led2(), c.want2) << c.led1 << "," << c.led2;
  }
}

TEST_F(UnitLinkDevice, ModemStepsSimStatusAndPinChange) {
  ASSERT_TRUE(link.connect(false));
  // Called out of order, step 2 returns 0. Steps 0 and 1 each return the next step, so the
  // bring-up goes 0, 1, 2.
  EXPECT_EQ(link.initModem(2), 0);
  EXPECT_EQ(link.initModem(0), 1);
  EXPECT_EQ(link.initModem(1), 2);
  unit().clock().advance(3'000'000);  // the card answers once the modem has announced it
  ASSERT_TRUE(link.sendATCmdWaitOK("ATE0", 5));  // as the worker's bring-up does
  EXPECT_EQ(link.getSimStatus(), SIM_NEED_PIN);

  // A 4-character first text is the current PIN.
  whole.modem->card().setState(sim::SimState::Ready);
  EXPECT_TRUE(link.unlockSimSetNewPin("1234", "4321"));
  EXPECT_EQ(whole.modem->card().pin, "4321");

  // An 8-character first text is a PUK.
  whole.modem->card().setState(sim::SimState::NeedPuk);
  EXPECT_TRUE(link.unlockSimSetNewPin("12345678", "5555"));
  EXPECT_EQ(whole.modem->card().pin, "5555");
  // After the PUK unlock the card reads as ready again.
  EXPECT_EQ(link.getSimStatus(), SIM_READY);
}

TEST_F(UnitLinkDevice, MissingSimReadsNotInserted) {
  // The missing-SIM fault is set before connect, so the bring-up sees it from the start.
  whole.modem->faults().noSim = true;
  ASSERT_TRUE(link.connect(false));
  ASSERT_EQ(link.initModem(0), 1);
  ASSERT_EQ(link.initModem(1), 2);
  unit().clock().advance(3'000'000);
  ASSERT_TRUE(link.sendATCmdWaitOK("ATE0", 5));
  EXPECT_EQ(link.getSimStatus(), SIM_NOT_INSERTED);
}

TEST_F(UnitLinkDevice, ModemTrafficIsRaisedFromConnectToDisconnectOnly) {
  std::vector<std::pair<bool, QString>> seen;
  // The handler's bool is true for text read from the modem and false for text sent. add returns
  // the id needed to remove the handler at the end.
  const auto id = link.modemTransEvent.add([&](bool rd, const QString& text) { seen.emplace_back(rd, text); });
  ASSERT_TRUE(link.connect(false));
  ASSERT_EQ(link.initModem(0), 1);
  ASSERT_EQ(link.initModem(1), 2);
  // The bring-up traffic is dropped, so only the AT exchange below is checked.
  seen.clear();
  EXPECT_TRUE(link.sendATCmdWaitOK("AT", 5));
  ASSERT_FALSE(seen.empty());
  EXPECT_FALSE(seen.front().first);
  EXPECT_TRUE(seen.front().second.startsWith("AT"));
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const auto& s) { return s.first && s.second.contains("OK"); }));

  ASSERT_TRUE(link.disconnect());
  seen.clear();
  // The library used directly after the wrapper's disconnect: nobody hears it.
  CUnitLink& lib = CUnitLink::getInstance();
  // The handler is still registered on the wrapper until the removal at the end. The empty list
  // shows that disconnect undid the library binding, not the registration.
  ASSERT_TRUE(lib.connect(false));
  lib.modemInit1();
  lib.modemInit2(false);
  lib.sendATCmd("AT", 5);
  EXPECT_TRUE(seen.empty());
  link.modemTransEvent.remove(id);
}

TEST_F(UnitLinkDevice, ProgressIsBoundOnlyAroundTheLongOperations) {
  std::vector<int> progress;
  const auto id = link.progressEvent.add([&](int value) { progress.push_back(value); });
  ASSERT_TRUE(link.connect(false));

  // clearLog erases the whole log area and reports progress, ending at 1000.
  ASSERT_TRUE(link.clearLog());
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1000);
  EXPECT_EQ(flash(layout::kLogStart, layout::kLogBytes), std::vector<unsigned char>(layout::kLogBytes, 0xFF));

  // Unbound again: a direct write through the library reports to nobody.
  progress.clear();
  CUnitLink::getInstance().writeBinary(std::vector<unsigned char>(1024, 0x11), layout::kLogStart);
  EXPECT_TRUE(progress.empty());

  // The log read binds it as well; an erased ring is a failed read with an empty list.
  QList<LogMsg> list;
  EXPECT_TRUE(link.readLog(&list));  // one page written above
  // Progress seen again shows that readLog binds the handler once more.
  EXPECT_FALSE(progress.empty());
  link.progressEvent.remove(id);
}
