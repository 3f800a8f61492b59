// The library with its default backend (hidapi, hidraw) and the real clock against the simulated
// unit behind an emulated /dev/hidraw node: the whole path a unit on a USB port takes.
#include <gtest/gtest.h>
#include <hidapi.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CUnitLink.h"
#include "HidrawUnit.h"
#include "sim/log/LogRingBuilder.h"
#include "unitlink/Platform.h"

using hidraw::HidrawUnit;
using Bytes = std::vector<unsigned char>;

namespace {

// The signature sits 6 bytes into the image, so firmwareImage and signedImage touch image offsets
// 6 and 7.
constexpr uint32_t kFirmwareAt = 0x1000;
constexpr uint32_t kSignatureAt = 0x1006;  // the simulated unit's signature address
constexpr uint32_t kGeneralSectorAt = 0xE000;
// The transponder sector starts exactly kSector (0x400) after the general sector, so one read of 2
// * kSector from 0xE000 covers both.
constexpr uint32_t kTransponderSectorAt = 0xE400;
constexpr std::size_t kSector = 1024;
constexpr std::size_t kLogSize = 48 * 1024;

// Deterministic filler: each byte is bits 16 to 23 of a linear congruential state, so the same
// seed always gives the same bytes and different seeds tell sectors apart.
Bytes pattern(std::size_t size, uint32_t seed) {
  Bytes b(size);
  for (auto& v : b) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<unsigned char>(seed >> 16);
  }
  return b;
}

// The process id in the name keeps concurrent test runs from sharing files; each call with the
// same name overwrites the same path.
std::string tempPath(const std::string& name) {
  return testing::TempDir() + "hidraw_" + std::to_string(::getpid()) + "_" + name;
}

// Intel HEX of an image at an address, written by binutils objcopy.
std::string objcopyHex(const Bytes& image, uint32_t address) {
  const std::string bin = tempPath("fw.bin"), hex = tempPath("fw.hex");
  std::ofstream(bin, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  // --change-addresses moves the records from 0 to the given address; std::to_string writes it in
  // decimal, 4096 for 0x1000.
  const std::string command = std::string(OBJCOPY_EXECUTABLE) + " -I binary -O ihex --change-addresses " +
                              std::to_string(address) + " " + bin + " " + hex;
  // EXPECT rather than ASSERT: the path is still returned, and a missing or broken file then makes
  // loadFile fail.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return hex;
}

// Firmware image whose signature bytes are left erased for the bootloader to sign.
Bytes firmwareImage(std::size_t size) {
  Bytes image = pattern(size, 7);
  // Both signature bytes are set to the erased value 0xFF, at offsets 6 and 7 for the constants
  // above.
  image[kSignatureAt - kFirmwareAt] = image[kSignatureAt - kFirmwareAt + 1] = 0xFF;
  return image;
}

// The flash contents expected after programming: the given image with 0x55, 0xAA in the signature
// bytes.
Bytes signedImage(Bytes image) {
  image[kSignatureAt - kFirmwareAt] = 0x55;
  image[kSignatureAt - kFirmwareAt + 1] = 0xAA;
  return image;
}

// CUnitLink is a process-wide singleton, so each test resets its callbacks and connection around
// its own unit.
class HidrawLink : public ::testing::Test {
 protected:
  // The unit is plugged before the backend is chosen, so the link meets a node that already
  // exists; callbacks left by an earlier test are cleared.
  void SetUp() override {
    device = std::make_unique<HidrawUnit>();
    ASSERT_TRUE(device->plug());
    unitlink::setHidBackend(unitlink::hidapiBackend());
    unitlink::setClock(unitlink::systemClock());
    link().setProgressCallback({});
    link().setModemCallback({});
  }

  // The link is disconnected while the node still exists, and the backend and clock are reset only
  // after the unit is gone.
  void TearDown() override {
    link().disconnect();
    link().setProgressCallback({});
    link().setModemCallback({});
    device.reset();
    unitlink::setHidBackend(nullptr);
    unitlink::setClock(nullptr);
  }

  static CUnitLink& link() { return CUnitLink::getInstance(); }

  // The unit's flash, read while its worker thread may be answering.
  Bytes flash(uint32_t address, std::size_t length) {
    // The unit's mutex keeps this read from racing its worker thread answering reports.
    std::lock_guard guard(device->unit().mutex());
    return device->unit().flash().read(address, uint32_t(length));
  }

  // Changes flash directly, bypassing the link, under the same lock as flash().
  void poke(uint32_t address, const Bytes& bytes) {
    std::lock_guard guard(device->unit().mutex());
    device->unit().flash().poke(address, bytes);
  }

  std::unique_ptr<HidrawUnit> device;
};

// Enumeration and open ---------------------------------------------------------------------------

TEST_F(HidrawLink, HidapiEnumeratesTheNodeAsTheUnit) {
  // Exactly one device matches these ids, and its path is the emulated node; a neighbouring
  // product id finds none.
  hid_device_info* found = hid_enumerate(0x04D8, 0x003C);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->next, nullptr);
  EXPECT_EQ(found->path, device->node().devNode());
  EXPECT_EQ(found->usage_page, 0xFF00);
  EXPECT_EQ(found->usage, 0x01);
  EXPECT_EQ(found->interface_number, 0);
  EXPECT_EQ(found->release_number, 0x0207);
  EXPECT_STREQ(found->product_string, L"Vestrano Watchdog");
  EXPECT_STREQ(found->serial_number, L"VW0000000000001");
  hid_free_enumeration(found);
  EXPECT_EQ(hid_enumerate(0x04D8, 0x003D), nullptr);

  // The open device leads back to the same node (its strings come from there).
  hid_device* handle = hid_open(0x04D8, 0x003C, nullptr);
  ASSERT_NE(handle, nullptr);
  wchar_t text[64] = L"";
  // The string getters return 0 only if the opened descriptor leads back to the node through the
  // /sys/dev/char link HidrawNode creates.
  EXPECT_EQ(hid_get_serial_number_string(handle, text, 64), 0);
  EXPECT_STREQ(text, L"VW0000000000001");
  EXPECT_EQ(hid_get_manufacturer_string(handle, text, 64), 0);
  EXPECT_STREQ(text, L"Vestrano");
  unsigned char idle[64];
  EXPECT_EQ(hid_set_nonblocking(handle, 1), 0);
  // With nonblocking reads and nothing queued, the node answers EAGAIN, which hidapi returns as 0
  // bytes.
  EXPECT_EQ(hid_read(handle, idle, sizeof idle), 0);  // nothing asked, nothing to read
  hid_close(handle);
}

TEST_F(HidrawLink, ConnectQueriesTheUnitAndLightsTheLed) {
  ASSERT_TRUE(link().connect(false));
  EXPECT_EQ(link().bootloaderVersion(), 0x0104);
  EXPECT_EQ(link().firmwareVersion(), 0x0207);
  UnitDescription description;
  ASSERT_TRUE(link().describeUnit(description));
  EXPECT_TRUE(description.queried);
  EXPECT_EQ(description.family, 1);
  EXPECT_EQ(description.bytesPerPacket, 56);
  ASSERT_EQ(description.regions.size(), 1u);
  EXPECT_EQ(description.regions[0].start, 0x1000u);
  EXPECT_EQ(description.regions[0].end, 0x20000u);
  {
    std::lock_guard guard(device->unit().mutex());
    // The LED is read under the unit's lock: red while connected, off after disconnect.
    EXPECT_EQ(device->unit().led1(), LED_RED);
  }
  EXPECT_TRUE(link().disconnect());
  {
    std::lock_guard guard(device->unit().mutex());
    EXPECT_EQ(device->unit().led1(), LED_OFF);
  }
  // Every report went out as hidraw takes it: report id 0 and 64 bytes.
  EXPECT_EQ(device->node().refusedWrites(), 0);
  // Connecting and disconnecting needed more than three reports, none refused for a wrong size or
  // report id.
  EXPECT_GT(device->reportsReceived(), 3u);
}

// Without the node connect fails; plugging again gives a fresh node that connect finds.
TEST_F(HidrawLink, ConnectFailsWithoutTheNode) {
  device->unplug();
  EXPECT_FALSE(link().connect(false));
  ASSERT_TRUE(device->plug());
  EXPECT_TRUE(link().connect(false));
}

// Configuration, firmware and log through hidraw -----------------------------------------------

TEST_F(HidrawLink, ConfigurationSectorIsWrittenAndReadBack) {
  // The transponder sector is preloaded directly, so the double-sector read checks data the link
  // itself never wrote.
  Bytes transponders = pattern(kSector, 3);
  poke(kTransponderSectorAt, transponders);
  Bytes general = pattern(kSector, 2);
  general[1020] = 'O';
  general[1021] = 'K';
  std::vector<int> progress;
  link().setProgressCallback([&](int p) { progress.push_back(p); });
  ASSERT_TRUE(link().connect(false));

  ASSERT_TRUE(link().writeBinary(general, kGeneralSectorAt));
  EXPECT_EQ(flash(kGeneralSectorAt, kSector), general);
  ASSERT_FALSE(progress.empty());
  // Progress runs to 1000 when the write completes.
  EXPECT_EQ(progress.back(), 1000);

  Bytes read(2 * kSector, 0);
  // One call reads both adjacent sectors: 0xE000 to 0xE3FF is the general sector and 0xE400 onward
  // the transponder sector.
  ASSERT_TRUE(link().readBinary(kGeneralSectorAt, unsigned(read.size()), read));
  EXPECT_TRUE(std::equal(general.begin(), general.end(), read.begin()));
  EXPECT_TRUE(std::equal(transponders.begin(), transponders.end(), read.begin() + kSector));
}

TEST_F(HidrawLink, FirmwareFromObjcopyHexIsProgrammedAndSigned) {
  const Bytes image = firmwareImage(16 * 1024);
  const std::string hex = objcopyHex(image, kFirmwareAt);
  ASSERT_TRUE(link().connect(false));
  ASSERT_TRUE(link().loadFile(hex));
  // The unit signs the image while programming, so the flash must equal the signed copy, not the
  // file's bytes.
  EXPECT_EQ(flash(kFirmwareAt, image.size()), signedImage(image));
  EXPECT_EQ(device->node().refusedWrites(), 0);
}

TEST_F(HidrawLink, EventLogIsReadWhole) {
  using sim::LogEvent;
  // The ring of log events is built in memory and written into the unit's flash under its lock
  // before connecting.
  sim::LogRingBuilder ring;
  ring.add({LogEvent::newPage(3, 120), LogEvent::usbConnected(4), LogEvent::signalLoss(0x123),
            LogEvent::signalBack(0x130), LogEvent::monitoring(0x140, {{120, 90}, {110, 80}, {95, 70}}),
            LogEvent::gap(200), LogEvent::newPage(3, 121), LogEvent::networkTime(9, 6, 14, 17, 45),
            LogEvent::issue(0x150, 0x0102)});
  {
    std::lock_guard guard(device->unit().mutex());
    ring.preload(device->unit());
  }
  ASSERT_TRUE(link().connect(false));
  Bytes log(kLogSize, 0);
  ASSERT_TRUE(link().readLog(log));
  // The whole 48 KB read must match flash at the ring's address, and its first two bytes must
  // match the built ring.
  EXPECT_EQ(log, flash(sim::LogRingBuilder::kAddress, kLogSize));
  EXPECT_EQ(Bytes(log.begin(), log.begin() + 2), Bytes(ring.bytes().begin(), ring.bytes().begin() + 2));
}

// Modem behind the UART bridge, on the unit's clock following real time ---------------------

TEST_F(HidrawLink, ModemStartsAndAnswersAtCommands) {
  std::string received;
  // Only bytes coming from the modem are kept; bytes sent to it are ignored.
  link().setModemCallback([&](bool fromModem, const char* data, int length) {
    if (fromModem) received.append(data, std::size_t(length));
  });
  ASSERT_TRUE(link().connect(true));  // powers the modem up with the real waits
  {
    std::lock_guard guard(device->unit().mutex());
    // After connect(true) the modem is on with echo and unsolicited reports off, matching ATE0 and
    // AT^CURC=0 in its command log.
    ASSERT_EQ(device->whole().modem->power(), sim::SimModem::Power::On);
    EXPECT_FALSE(device->whole().modem->echo());
    EXPECT_FALSE(device->whole().modem->unsolicitedReports());
  }
  // Cleared so the search below sees only the reply to ATI.
  received.clear();
  ASSERT_TRUE(link().sendATCmd("ATI", 10));
  EXPECT_NE(received.find("Model: SM3G"), std::string::npos) << received;
  EXPECT_EQ(link().getSimStatus(), SIM_NEED_PIN);
  // The lock is held to the end of the test because commandLog is read by reference while being
  // iterated.
  std::lock_guard guard(device->unit().mutex());
  const auto& commands = device->whole().modem->commandLog();
  for (const char* expected : {"AT^CURC=0", "ATE0", "ATI", "AT+CPIN?"})
    EXPECT_NE(std::find(commands.begin(), commands.end(), expected), commands.end()) << expected;
}

// Unplugged in the middle of a firmware update -----------------------------------------------

struct PullOutCase {
  const char* name;
  uint64_t atReport;  // counted from the start of the update
  // Whether the unit vanishes before the chosen report reaches it or after it arrives but before
  // the unit replies.
  HidrawUnit::PullOut moment;
};

// A 16 KB image: 16 erases each with its query, then about 290 program and 290 read requests.
const PullOutCase kPullOutCases[] = {
    {"EraseWrite", 3, HidrawUnit::PullOut::BeforeReport},
    {"EraseQueryReply", 4, HidrawUnit::PullOut::BeforeReply},
    {"ProgramWrite", 150, HidrawUnit::PullOut::BeforeReport},
    {"VerifyReadReply", 500, HidrawUnit::PullOut::BeforeReply},
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const PullOutCase& c, std::ostream* out) { *out << c.name; }

// Each case gets the fixture's fresh unit and reset link.
class HidrawUnplug : public HidrawLink, public ::testing::WithParamInterface<PullOutCase> {};

TEST_P(HidrawUnplug, UpdateFailsLinkClosesAndConnectWorksOnceTheUnitIsBack) {
  const Bytes image = firmwareImage(16 * 1024);
  const std::string hex = objcopyHex(image, kFirmwareAt);
  std::vector<int> progress;
  link().setProgressCallback([&](int p) { progress.push_back(p); });
  ASSERT_TRUE(link().connect(false));

  // The count is taken after connect because atReport counts from the start of the update.
  const uint64_t reportsBefore = device->reportsReceived();
  device->pullOutAtReport(GetParam().atReport, GetParam().moment);
  EXPECT_FALSE(link().loadFile(hex));
  // Progress either never reported or stopped short of the 1000 that marks completion.
  EXPECT_TRUE(progress.empty() || progress.back() < 1000);
  // Exactly atReport reports reached the unit after the baseline, e.g. 500 for VerifyReadReply.
  EXPECT_EQ(device->reportsReceived() - reportsBefore, GetParam().atReport);  // pulled out where planned

  Bytes sector(kSector, 0);
  // The failed update closed the link, so even a plain read fails while the unit is still present.
  EXPECT_FALSE(link().readBinary(kGeneralSectorAt, kSector, sector));
  device->unplug();
  // Once unplugged, enumeration finds nothing and connect cannot succeed.
  EXPECT_EQ(hid_enumerate(0x04D8, 0x003C), nullptr);
  EXPECT_FALSE(link().connect(false));

  // connect reuses a handle it still holds: the query through a fresh open only works because
  // the failure closed the dead one.
  ASSERT_TRUE(device->plug());
  ASSERT_TRUE(link().connect(false));
  EXPECT_EQ(link().firmwareVersion(), 0x0207);
  progress.clear();
  // A full update after reconnecting ends at 1000 and leaves the signed image in flash.
  ASSERT_TRUE(link().loadFile(hex));
  EXPECT_EQ(progress.back(), 1000);
  EXPECT_EQ(flash(kFirmwareAt, image.size()), signedImage(image));
  EXPECT_EQ(device->node().refusedWrites(), 0);
}

// Each instance is named after its case, e.g. the suffix EraseWrite.
INSTANTIATE_TEST_SUITE_P(PullOut, HidrawUnplug, ::testing::ValuesIn(kPullOutCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
