// Images into the unit's flash: writeBinary, configuration databases and Intel HEX firmware,
// through the library against the simulated unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "SimLinkFixture.h"
#include "unitlink/link/Commands.h"

using namespace unitlink;

namespace {

using Bytes = std::vector<unsigned char>;

// Adding the process id keeps test processes that run at the same time from writing to each
// other's files in the shared temporary directory.
std::string tempPath(const std::string& name) {
  return testing::TempDir() + "unitlink_" + std::to_string(::getpid()) + "_" + name;
}

// The ofstream is a temporary, so it is flushed and closed at the end of the statement and the
// file is complete before its path is returned.
std::string writeFile(const std::string& name, const Bytes& bytes) {
  std::string path = tempPath(name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

std::string writeText(const std::string& name, const std::string& text) {
  std::string path = tempPath(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Reads the whole file unchanged in binary mode, so the tests can search for raw record text such
// as ":02000002".
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Deterministic firmware-like content; the two bytes at the signature address stay erased.
constexpr std::size_t kNoSignature = std::size_t(-1);

// A linear congruential generator takes bits 16..23 of its state for each byte, so the same size
// and seed always give the same bytes. A test can therefore rebuild the expected image later, as
// blob(2048, 3) is written and then compared. With blob(4096, 6, 6), bytes 6 and 7 are forced to
// 0xFF. An offset whose second byte falls past the end is ignored.
Bytes blob(std::size_t size, uint32_t seed, std::size_t signatureOffset = kNoSignature) {
  Bytes b(size);
  uint32_t x = seed;
  for (auto& v : b) {
    x = x * 1103515245u + 12345u;
    v = static_cast<unsigned char>(x >> 16);
  }
  if (signatureOffset != kNoSignature && signatureOffset + 1 < size)
    b[signatureOffset] = b[signatureOffset + 1] = 0xFF;
  return b;
}

// Intel HEX from a binary blob by binutils objcopy (type 02 records above 64 KB).
std::string objcopyHex(const std::string& name, const Bytes& bytes, uint32_t address) {
  // --change-addresses moves the raw binary, which starts at 0, to the given load address. EXPECT
  // rather than ASSERT is used because gtest's ASSERT macros can only return from void functions.
  std::string bin = writeFile(name + ".bin", bytes), hex = tempPath(name + ".hex");
  std::string command = std::string(OBJCOPY_EXECUTABLE) + " -I binary -O ihex --change-addresses " +
                        std::to_string(address) + " " + bin + " " + hex;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return hex;
}

// Intel HEX by srecord's srec_cat (type 04 records); empty when the tool is missing.
std::string srecCatHex(const std::string& name, const Bytes& bytes, uint32_t address) {
  // The shell's command -v looks up srec_cat on PATH. The empty result tells the caller to skip
  // the test instead of failing it.
  if (std::system("command -v srec_cat >/dev/null 2>&1") != 0) return {};
  std::string bin = writeFile(name + ".bin", bytes), hex = tempPath(name + ".hex");
  std::string command =
      "srec_cat " + bin + " -binary -offset " + std::to_string(address) + " -o " + hex + " -intel";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return hex;
}

// Each test starts connected, and connect's own requests are not in the unit's record: the first
// commands a test sees are its own, as OneSectorIsErasedProgrammedAndVerified checks.
class ProgrammingTest : public SimLinkFixture {
 protected:
  void SetUp() override {
    SimLinkFixture::SetUp();
    connectQuiet();
  }

  // Keeps every progress value in call order, so tests can check the order, the marks and that no
  // value repeats.
  void recordProgress() {
    link().setProgressCallback([this](int p) { progress.push_back(p); });
  }

  // Counts only the requests with this command byte, taken from everything the simulated unit
  // received since the record was last cleared.
  std::size_t count(uint8_t command) const { return unit->requests(command).size(); }

  void expectNothingSent() const { EXPECT_TRUE(unit->reports().empty()); }

  std::vector<int> progress;
};

// writeBinary --------------------------------------------------------------------------------

TEST_F(ProgrammingTest, OneSectorIsErasedProgrammedAndVerified) {
  // 0xE000 / 1024 = 56, so the single erase names page 56 with a count of 1. Programming and
  // verifying each take ceil(1024 / 56) = (1024 + 55) / 56 = 19 requests of up to 56 bytes.
  Bytes sector = blob(1024, 1);
  recordProgress();
  ASSERT_TRUE(link().writeBinary(sector, 0xE000));
  EXPECT_EQ(unit->flash().read(0xE000, 1024), sector);
  auto erases = unit->requests(CmdErase);
  ASSERT_EQ(erases.size(), 1u);
  EXPECT_EQ(erases[0].bytes[2], 0xE000 / 1024);
  EXPECT_EQ(erases[0].bytes[3], 1);
  EXPECT_EQ(count(CmdProgram), (1024u + 55) / 56);
  EXPECT_EQ(count(CmdReadMemory), (1024u + 55) / 56);
  EXPECT_EQ(count(CmdSign), 0u);  // not a firmware image
  // erase, then the query that waits for it, then programming
  auto commands = sentCommands();
  EXPECT_EQ(std::vector<uint8_t>(commands.begin(), commands.begin() + 3),
            (std::vector<uint8_t>{CmdErase, CmdQuery, CmdProgram}));
  // windows: erase 0..300, program 300..600, verify 600..900, then 1000
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 1000);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  for (int mark : {300, 600, 900})
    EXPECT_NE(std::find(progress.begin(), progress.end(), mark), progress.end()) << mark;
  // On a sorted sequence, no equal neighbours means no value was reported twice.
  EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end());  // each value once
}

TEST_F(ProgrammingTest, ClearingTheLogSendsNoProgramData) {
  // The 49152-byte log area at 0x13000 is 48 blocks of 1024 bytes. Zeros are poked first so that
  // only the erases can make it all 0xFF. Because the data is all 0xFF, an erase already produces
  // it, so no program data is sent. Each block still gets one CmdProgramEnd, with 0 in the 32-bit
  // field at offset 2.
  unit->flash().poke(0x13000, Bytes(49152, 0x00));
  ASSERT_TRUE(link().writeBinary(Bytes(49152, 0xFF), 0x13000));
  EXPECT_EQ(count(CmdErase), 48u);
  EXPECT_EQ(count(CmdProgram), 0u);
  auto ends = unit->requests(CmdProgramEnd);
  ASSERT_EQ(ends.size(), 48u);
  for (const auto& end : ends) EXPECT_EQ(getU32(&end.bytes[2]), 0u);
  EXPECT_EQ(unit->flash().read(0x13000, 49152), Bytes(49152, 0xFF));
}

TEST_F(ProgrammingTest, ShortSliceLeavesTheRestOfItsBlockErased) {
  // Zeros are poked first so the final check shows that the 24 bytes after the 1000 data bytes
  // were erased, not just left as they were.
  unit->flash().poke(0xE000, Bytes(1024, 0x00));
  Bytes data(1000, 0x12);
  ASSERT_TRUE(link().writeBinary(data, 0xE000));
  Bytes flash = unit->flash().read(0xE000, 1024);
  EXPECT_EQ(Bytes(flash.begin(), flash.begin() + 1000), data);
  EXPECT_EQ(Bytes(flash.begin() + 1000, flash.end()), Bytes(24, 0xFF));
}

TEST_F(ProgrammingTest, EmptyOrUnalignedWritesAreRefused) {
  // An empty image and an address that is not on a 1024-byte boundary (0xE010) are both refused
  // before any request is sent.
  EXPECT_FALSE(link().writeBinary({}, 0xE000));
  EXPECT_FALSE(link().writeBinary(Bytes(16, 0), 0xE010));
  expectNothingSent();
}

TEST_F(ProgrammingTest, FlashThatFailsToProgramFailsTheVerify) {
  // The fault range 0xE400..0xE800 covers exactly the second 1024-byte block of the write at
  // 0xE000, so the first block verifies and the second does not.
  unit->faults().failProgramStart = 0xE400;
  unit->faults().failProgramEnd = 0xE800;
  ASSERT_FALSE(link().writeBinary(blob(2048, 2), 0xE000));
  // the first block passed its verify, the second one stopped the sequence
  EXPECT_EQ(count(CmdReadMemory), 2 * ((1024u + 55) / 56));
}

TEST_F(ProgrammingTest, LostUnitFailsTheWriteAndConnectRestores) {
  // The unit disappears ten reports after the requests counted so far, which is partway through
  // the write.
  unit->faults().unplugAfterReports = unit->requestCount() + 10;
  EXPECT_FALSE(link().writeBinary(blob(2048, 3), 0xE000));
  unit->faults().unplugAfterReports.reset();
  EXPECT_FALSE(link().writeBinary(blob(2048, 3), 0xE000));  // the link stays closed
  ASSERT_TRUE(link().connect(false));
  EXPECT_TRUE(link().writeBinary(blob(2048, 3), 0xE000));
  EXPECT_EQ(unit->flash().read(0xE000, 2048), blob(2048, 3));
}

TEST_F(ProgrammingTest, SilentUnitFailsTheWrite) {
  // A silent unit answers nothing, so the first request that waits for a reply fails the whole
  // write.
  unit->faults().silent = true;
  EXPECT_FALSE(link().writeBinary(blob(1024, 4), 0xE000));
}

// useUnit swaps in a new simulated unit, so the fixture has to connect again before writing.
TEST_F(ProgrammingTest, WithoutExtendedQueryNothingIsErasedOrSigned) {
  sim::SimProfile profile;
  profile.extendedQuery = false;
  useUnit(profile);
  connectQuiet();
  Bytes image = blob(2048, 5, 6);
  ASSERT_TRUE(link().writeBinary(image, 0x1000));
  EXPECT_EQ(count(CmdErase), 0u);
  EXPECT_EQ(count(CmdSign), 0u);
  EXPECT_EQ(unit->flash().read(0x1000, 2048), image);
}

// Signing -------------------------------------------------------------------------------------

TEST_F(ProgrammingTest, FirmwareAt0x1000IsSignedAndTheSignaturePageChecked) {
  // Bytes 6 and 7 of the image stay erased, so signing can program 0x55 and 0xAA at 0x1006 and
  // 0x1007. The signature page is one 1024-byte block, read back in 19 requests after the sign.
  // 990 is the progress mark reported during that read-back.
  Bytes image = blob(4096, 6, 6);
  recordProgress();
  ASSERT_TRUE(link().writeBinary(image, 0x1000));
  EXPECT_EQ(count(CmdSign), 1u);
  EXPECT_EQ(unit->flash().read(0x1006), 0x55);
  EXPECT_EQ(unit->flash().read(0x1007), 0xAA);
  // sign, the query that waits for it, the read-back of the signature page
  auto commands = sentCommands();
  auto sign = std::find(commands.begin(), commands.end(), CmdSign);
  ASSERT_NE(sign, commands.end());
  EXPECT_EQ(*(sign + 1), CmdQuery);
  EXPECT_EQ(std::count(sign, commands.end(), CmdReadMemory), (1024 + 55) / 56);
  EXPECT_TRUE(std::find(progress.begin(), progress.end(), 990) != progress.end());
  EXPECT_EQ(progress.back(), 1000);
}

TEST_F(ProgrammingTest, BadSignaturePageErasesTheImage) {
  Bytes image = blob(4096, 7);
  image[6] = 0x00;  // the signature cannot be programmed over this
  ASSERT_FALSE(link().writeBinary(image, 0x1000));
  EXPECT_EQ(count(CmdSign), 1u);
  EXPECT_EQ(count(CmdErase), 8u);  // four blocks, erased twice
  // After a failed signature, every byte of the 4096-byte range is erased again, so no partly
  // signed image is left in flash.
  EXPECT_EQ(unit->flash().read(0x1000, 4096), Bytes(4096, 0xFF));
}

TEST_F(ProgrammingTest, ConfigurationIsSignedOnlyWhenItHoldsTheSignaturePage) {
  // The default signature address lies outside 0xE000..0xE3FF, so this block is not signed.
  ASSERT_TRUE(link().writeBinary(blob(1024, 8), 0xE000));
  EXPECT_EQ(count(CmdSign), 0u);

  sim::SimProfile profile;
  // With the signature address at 0xE002, inside the block, blob offset 2 leaves 0xE002 and 0xE003
  // erased for the sign to program.
  profile.signatureAddress = 0xE002;
  useUnit(profile);
  connectQuiet();
  ASSERT_TRUE(link().writeBinary(blob(1024, 8, 2), 0xE000));
  EXPECT_EQ(count(CmdSign), 1u);
  EXPECT_EQ(unit->flash().read(0xE002), 0x55);
}

TEST_F(ProgrammingTest, LargerErasePagesAreAddressedInPages) {
  // With 2048-byte erase pages, both 1024-byte blocks fall in page 28 (0xE000 / 2048 = 0xE400 /
  // 2048 = 28). The blocks are still erased one by one, and only byte 3 of the two erase requests
  // differs.
  sim::SimProfile profile;
  profile.erasePageSize = 2048;
  useUnit(profile);
  connectQuiet();
  Bytes image = blob(2048, 9);
  ASSERT_TRUE(link().writeBinary(image, 0xE000));
  auto erases = unit->requests(CmdErase);
  ASSERT_EQ(erases.size(), 2u);
  EXPECT_EQ(erases[0].bytes[2], 0xE000 / 2048);
  EXPECT_EQ(erases[0].bytes[3], 0);  // a block inside one page asks for no page
  EXPECT_EQ(erases[1].bytes[2], 0xE400 / 2048);
  EXPECT_EQ(erases[1].bytes[3], 1);
}

// Configuration database ----------------------------------------------------------------------

TEST_F(ProgrammingTest, DatabaseOf2048BytesGoesToBothCopiesWithTrailer) {
  // Each 1024-byte half of the file fills one sector. Only the first 1020 bytes of each half are
  // kept, and the last four bytes become the trailer: 'O', 'K', a check byte and its complement.
  // Both sectors are copied again to 0xE800 and 0xEC00, and pages 56 to 59 are erased in address
  // order.
  Bytes file = blob(2048, 10);
  ASSERT_TRUE(link().loadBinaryDB(writeFile("db2048.bin", file)));
  Bytes general = unit->flash().read(0xE000, 1024), transponders = unit->flash().read(0xE400, 1024);
  EXPECT_EQ(Bytes(general.begin(), general.begin() + 1020), Bytes(file.begin(), file.begin() + 1020));
  EXPECT_EQ(Bytes(transponders.begin(), transponders.begin() + 1020),
            Bytes(file.begin() + 1024, file.begin() + 2044));
  for (const Bytes* sector : {&general, &transponders}) {
    EXPECT_EQ((*sector)[1020], 'O');
    EXPECT_EQ((*sector)[1021], 'K');
    EXPECT_EQ((*sector)[1023], static_cast<unsigned char>(~(*sector)[1022]));
  }
  EXPECT_EQ(unit->flash().read(0xE800, 1024), general);
  EXPECT_EQ(unit->flash().read(0xEC00, 1024), transponders);
  auto erases = unit->requests(CmdErase);
  ASSERT_EQ(erases.size(), 4u);
  const unsigned char pages[] = {0xE000 / 1024, 0xE400 / 1024, 0xE800 / 1024, 0xEC00 / 1024};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(erases[i].bytes[2], pages[i]);
}

TEST_F(ProgrammingTest, DatabaseOf1024BytesFillsHalfOfEachSector) {
  // A 1024-byte file is split into two 512-byte halves. The rest of each sector up to the trailer
  // at 1020 stays erased.
  Bytes file = blob(1024, 11);
  ASSERT_TRUE(link().loadBinaryDB(writeFile("db1024.bin", file)));
  Bytes general = unit->flash().read(0xE000, 1024);
  EXPECT_EQ(Bytes(general.begin(), general.begin() + 512), Bytes(file.begin(), file.begin() + 512));
  EXPECT_EQ(Bytes(general.begin() + 512, general.begin() + 1020), Bytes(508, 0xFF));
  Bytes transponders = unit->flash().read(0xE400, 1024);
  EXPECT_EQ(Bytes(transponders.begin(), transponders.begin() + 512), Bytes(file.begin() + 512, file.end()));
}

TEST_F(ProgrammingTest, CheckTrailerUsesCrc8GsmA) {
  // 1020 erased bytes have CRC 0x00
  Bytes file(1024, 0xFF);
  ASSERT_TRUE(link().loadBinaryDB(writeFile("blank.bin", file)));
  EXPECT_EQ(unit->flash().read(0xE000 + 1022), 0x00);
  EXPECT_EQ(unit->flash().read(0xE000 + 1023), 0xFF);
  // "123456789" then erased bytes: the CRC runs over the whole 1020 bytes
  Bytes digits(2048, 0xFF);
  std::string text = "123456789";
  std::copy(text.begin(), text.end(), digits.begin());
  ASSERT_TRUE(link().loadBinaryDB(writeFile("digits.bin", digits)));
  // This recomputes the check byte independently: start from 0, XOR in each byte, then for eight
  // bits shift left and XOR 0x1D whenever the top bit was set.
  uint8_t crc = 0;
  for (std::size_t i = 0; i < 1020; ++i) {
    crc ^= digits[i];
    for (int b = 0; b < 8; ++b) crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x1D : crc << 1);
  }
  EXPECT_EQ(unit->flash().read(0xE000 + 1022), crc);
}

TEST_F(ProgrammingTest, DatabaseOfWrongSizeOrMissingIsRefusedBeforeSending) {
  // Only files of 1024 or 2048 bytes are accepted. A size of 1536 or 0, or a missing file, fails
  // without any request being sent.
  EXPECT_FALSE(link().loadBinaryDB(writeFile("db1536.bin", Bytes(1536, 0))));
  EXPECT_FALSE(link().loadBinaryDB(writeFile("db0.bin", Bytes())));
  EXPECT_FALSE(link().loadBinaryDB(tempPath("does-not-exist.bin")));
  expectNothingSent();
}

// Intel HEX -----------------------------------------------------------------------------------

TEST_F(ProgrammingTest, FirmwareFromObjcopyLandsInFlashAndIsSigned) {
  // 8 KB at 0x1000 spans 8 blocks, so there are 8 erases. The expected image is patched with the
  // signature bytes that signing writes at offsets 6 and 7.
  Bytes image = blob(8 * 1024, 12, 6);
  ASSERT_TRUE(link().loadFile(objcopyHex("fw", image, 0x1000)));
  Bytes flash = unit->flash().read(0x1000, uint32_t(image.size()));
  image[6] = 0x55;
  image[7] = 0xAA;
  EXPECT_EQ(flash, image);
  EXPECT_EQ(count(CmdErase), 8u);
  EXPECT_EQ(count(CmdSign), 1u);
}

TEST_F(ProgrammingTest, SegmentAddressRecordsAcross64K) {
  // 0xE000 + 12 KB ends at 0x11000, past 64 KB, so objcopy must emit a type 02 record. The
  // assertion makes sure that path is really exercised.
  Bytes image = blob(12 * 1024, 13);
  std::string hex = objcopyHex("seg", image, 0xE000);
  ASSERT_NE(readText(hex).find("\n:02000002"), std::string::npos) << "objcopy wrote no type 02 record";
  ASSERT_TRUE(link().loadFile(hex));
  EXPECT_EQ(unit->flash().read(0xE000, uint32_t(image.size())), image);
}

TEST_F(ProgrammingTest, LinearAddressRecordsFromSrecCat) {
  // 0x12000 is above 64 KB, so srec_cat emits a type 04 record with upper address 0x0001.
  Bytes image = blob(6 * 1024, 14);
  std::string hex = srecCatHex("lin", image, 0x12000);
  if (hex.empty()) GTEST_SKIP() << "srec_cat (srecord) not installed";
  ASSERT_NE(readText(hex).find(":020000040001"), std::string::npos) << "no type 04 record";
  ASSERT_TRUE(link().loadFile(hex));
  EXPECT_EQ(unit->flash().read(0x12000, uint32_t(image.size())), image);
}

TEST_F(ProgrammingTest, BytesOutsideTheRegionsAreDropped) {
  // 0x0800..0x17FF: the first half lies below the only region (0x1000..)
  Bytes image = blob(4096, 15, 0x806);
  ASSERT_TRUE(link().loadFile(objcopyHex("part", image, 0x0800)));
  EXPECT_EQ(unit->flash().read(0x0800, 0x800), Bytes(0x800, 0xFF));
  Bytes inside(image.begin() + 0x800, image.end());
  inside[6] = 0x55;
  inside[7] = 0xAA;
  EXPECT_EQ(unit->flash().read(0x1000, 0x800), inside);
}

// One malformed HEX file together with the import report it must produce.
struct BadHex {
  const char* name;
  std::string text;
  int result;           // the import's result: 2 no usable data, 3 malformed line
  unsigned line;        // the line the report names (0: none)
  const char* problem;  // part of the report's text
};

TEST_F(ProgrammingTest, BadHexFilesAreRefusedBeforeSendingWithWhatAndWhere) {
  // The good record holds 4 bytes at 0x1000. Its bytes sum to 0x34C, and the two's complement of
  // 0x4C is the checksum 0xB4; the first case changes it to 0xB5.
  const std::string good = ":04100000DEADBEEFB4\n";
  const std::string eof = ":00000001FF\n";
  const BadHex cases[] = {
      {"bad checksum", ":04100000DEADBEEFB5\n" + eof, 3, 1, "bad checksum 0xB5 (the record needs 0xB4)"},
      {"short line", good + ":0410000\n" + eof, 3, 2, "shorter than a record"},
      {"data shorter than its count", ":08100000DEADBEEFAC\n" + eof, 3, 1, "shorter than its byte count"},
      {"blank line before the end", good + "\n" + eof, 3, 2, "blank line"},
      {"blank CR LF line", good + "\r\n" + eof, 3, 2, "blank line"},
      {"no colon", "04100000DEADBEEFB4\n" + eof, 3, 1, "does not start with ':'"},
      {"not hexadecimal", ":0410000GDEADBEEFB4\n" + eof, 3, 1, "not a hexadecimal digit"},
      {"not hexadecimal in the data", ":04100000DEADBXEFB4\n" + eof, 3, 1, "not a hexadecimal digit"},
      {"no end record", good, 3, 1, "without an end-of-file record"},
      {"no end record, no line end", ":04100000DEADBEEFB4", 3, 1, "without an end-of-file record"},
      {"data outside the regions", ":04000000DEADBEEFC4\n" + eof, 2, 1,
       "no data inside the unit's memory regions"},
      {"no data at all", eof, 2, 0, "no data records"},
      {"empty file", "", 3, 0, "without an end-of-file record"},
      {"endless line", ":" + std::string(5000, '0') + "\n", 3, 1, "longer than any record"},
      // 0x1FFFE..0x20001: the last two bytes do not fit the flash (it ends at 0x1FFFF)
      {"data past the end of the flash", good + ":020000040001F9\n:04FFFE00DEADBEEFC7\n" + eof, 3, 3,
       "data at 0x020000 lies past the end of the flash (0x01FFFF)"},
  };
  // Every case writes to the same path, overwriting the previous file. Each failure must name the
  // result code, the line and the problem.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(link().loadFile(writeText("bad.hex", c.text)));
    HexImportReport report = link().lastHexImport();
    EXPECT_EQ(report.result, c.result);
    EXPECT_EQ(report.line, c.line);
    EXPECT_NE(report.problem.find(c.problem), std::string::npos) << report.problem;
    if (c.line) {
      // rfind with a start position of 0 only matches at the beginning, so this checks that the
      // report begins with "line N: ".
      EXPECT_EQ(report.problem.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << report.problem;
    }
  }
  // A file that cannot be opened gives result 1, separate from 2 (no usable data) and 3
  // (malformed).
  EXPECT_FALSE(link().loadFile(tempPath("missing.hex")));
  EXPECT_EQ(link().lastHexImport().result, 1);
  expectNothingSent();
}

// ID locations, configuration words and EEPROM data of a HEX file lie far above the flash: with
// no region for them they are dropped, not taken for data past its end.
TEST_F(ProgrammingTest, AreasAboveProgramSpaceAreStillDropped) {
  // The type 04 record sets the upper address to 0x0030, which puts the second data record at
  // 0x300000. The import must succeed with result 0 and an empty problem text, keeping only the
  // data at 0x1000.
  const std::string hex = ":04100000DEADBEEFB4\n:020000040030CA\n:0400000001020304F2\n:00000001FF\n";
  ASSERT_TRUE(link().loadFile(writeText("cfgwords.hex", hex)));
  HexImportReport report = link().lastHexImport();
  EXPECT_EQ(report.result, 0);
  EXPECT_EQ(report.problem, "");
  EXPECT_EQ(unit->flash().read(0x1000, 4), (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
}

TEST_F(ProgrammingTest, HandWrittenHexWithCrLfAndEndRecord) {
  // the last line has no line end: the end record is still honoured
  ASSERT_TRUE(link().loadFile(writeText("crlf.hex", ":04E00000DEADBEEFE4\r\n:00000001FF")));
  // Both the CR LF line end and the missing final newline are accepted, so the data reaches
  // 0xE000.
  EXPECT_EQ(unit->flash().read(0xE000, 4), (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
}

TEST_F(ProgrammingTest, HexIsPlacedByTheRegionsOfTheLastQuery) {
  sim::SimProfile profile;
  // This profile's only region is at 0x1000, so after reconnecting, data at 0xE000 lies outside
  // every region and the file is refused before anything is sent.
  profile.regions = {{1, 0x1000, 0x1000}};
  useUnit(profile);
  connectQuiet();
  EXPECT_FALSE(link().loadFile(writeText("cfg.hex", ":04E00000DEADBEEFE4\n:00000001FF\n")));
  expectNothingSent();
}

}  // namespace
