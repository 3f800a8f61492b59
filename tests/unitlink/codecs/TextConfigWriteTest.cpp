// saveTxtFile: the exact file, failures, and the atomic replacement of an existing file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "CodecsTestSupport.h"

using namespace codecs_test;

namespace {

// Writes tag, length and value at offset and moves offset just past the entry, so consecutive
// calls pack entries back to back.
void putEntry(Bytes& image, std::size_t& offset, int tag, const Bytes& value) {
  image[offset] = static_cast<unsigned char>(tag);
  image[offset + 1] = static_cast<unsigned char>(value.size());
  std::copy(value.begin(), value.end(), image.begin() + static_cast<std::ptrdiff_t>(offset + 2));
  offset += 2 + value.size();
}

// A few entries (reserved among them), the example transponder, a single-cable one, and 30
// erased records.
Bytes smallImage() {
  // Everything not written below stays 0xFF: the end of the list area and records 3 to 32, the
  // erased records.
  Bytes image(kHostImageSize, 0xFF);
  std::size_t offset = 0;
  putEntry(image, offset, 0x01, textBytes(std::string("AB12") + '\0'));
  putEntry(image, offset, 0x0B, bytesOf({0xF8}));
  putEntry(image, offset, 0x63, bytesOf({0xBB, 0x01}));
  // The value mixes placeholder bytes after 0xFF with "%", a line feed and a double quote, which
  // the written text must escape or keep as the expected file shows.
  putEntry(image, offset, 0x11, bytesOf({0xFF, 0x85, 0x81, 0x18, ' ', '%', 0x0A, '"', 0}));
  putEntry(image, offset, 0x44, bytesOf({0x01}));
  putEntry(image, offset, 0x52, bytesOf({0x16, 0x26, 0x68, 0x29, 0x68, 0x29}));
  putEntry(image, offset, 0x56, bytesOf({0x00}));
  putEntry(image, offset, 0xF1, bytesOf({'r', 0}));
  // These bytes give the columns checked in ColumnsOfTransponderLines: 0x04BA is 1210, 0x29DA is
  // 10714 and 0x55F0 is 22000. The bytes 55 and 90 print as 5.5 and 45.0, and the flag byte 0x0A
  // has a length field of 0, so no command bytes follow.
  const Bytes tp1 = bytesOf({'A', 'B', 'C', 'D', 0xBA, 0x04, 0xDA, 0x29, 0xF0, 0x55, 55, 90, 0x0A, 0xFF, 0xFF, 0xFF,
                             0xFF, 0xFF});
  // Flag byte 0xB4 holds a length of 5 in its top three bits, so all five command bytes are
  // printed as xe0, x10, x5a, x01, x00; 0x0578 is 1400, 0x2AF8 is 11000 and 0x6B6C is 27500.
  const Bytes tp2 = bytesOf({'U', 'B', 0, 0, 0x78, 0x05, 0xF8, 0x2A, 0x6C, 0x6B, 120, 91, 0xB4, 0xE0, 0x10, 0x5A,
                             0x01, 0x00});
  std::copy(tp1.begin(), tp1.end(), image.begin() + kRecordOffset);
  std::copy(tp2.begin(), tp2.end(), image.begin() + kRecordOffset + kRecordSize);
  return image;
}

TEST(WriteConfig, ExactFile) {
  ScratchDir dir;
  Bytes image = smallImage();
  ASSERT_TRUE(CUnitLink::getInstance().saveTxtFile(dir.file("out.txt"), image.data()));
  EXPECT_EQ(readFile(dir.file("out.txt")), readFile(dataFile("expected_small.txt")));
}

TEST(WriteConfig, ColumnsOfTransponderLines) {
  ScratchDir dir;
  Bytes image = smallImage();
  ASSERT_TRUE(CUnitLink::getInstance().saveTxtFile(dir.file("out.txt"), image.data()));
  std::string text = readFile(dir.file("out.txt"));
  EXPECT_NE(text.find("\r\nTP1 =\"ABCD\",1210,10714,H,22000,S2,0, 5.5,45.0                   ; TP name"),
            std::string::npos);
  EXPECT_NE(text.find("\r\nTP2 =\"UB\"  ,1400,11000,V,27500,S1,1,12.0,45.5,xe0,x10,x5a,x01,x00; TP name"),
            std::string::npos);
  // An erased record: 0xFFFF fields as 0, the name bytes as they are.
  EXPECT_NE(text.find("\r\nTP32=\"\xFF\xFF\xFF\xFF\",0   ,    0,H,    0,S2,1,25.5,127.5,xff,xff,xff,xff,xff;"),
            std::string::npos);
  // Entry 0xF1 is in the image but must not appear in the file.
  EXPECT_EQ(text.find("reserved="), std::string::npos);
}

// Each entry is shorter than its number needs. Only its own bytes count, and the missing ones read
// as 0: an empty timezone gives 0, and tp_lo from 0x2616, 0x68 gives 9750, 104, 0. The next tag or
// the 0xFF filler is never read as part of the value.
TEST(WriteConfig, NumbersUseOnlyTheEntrysBytes) {
  Bytes image(kHostImageSize, 0xFF);
  std::size_t offset = 0;
  putEntry(image, offset, 0x0B, Bytes{});
  putEntry(image, offset, 0x52, bytesOf({0x16, 0x26, 0x68}));
  putEntry(image, offset, 0x44, Bytes{});
  ScratchDir dir;
  ASSERT_TRUE(CUnitLink::getInstance().saveTxtFile(dir.file("out.txt"), image.data()));
  std::string text = readFile(dir.file("out.txt"));
  EXPECT_NE(text.find("\r\ntimezone=0 "), std::string::npos);
  EXPECT_NE(text.find("\r\ntp_lo=9750,104,0 "), std::string::npos);
  EXPECT_NE(text.find("\r\nfailtp_report_all=no "), std::string::npos);
}

TEST(WriteConfig, ListWithoutEndMarkStopsBeforeTheTrailer) {
  // Every byte is 0x01, so the list is tag 1, length 1, value 0x01 over and over with no 0xFF
  // anywhere. Saving must still succeed, with the value escaped as \x01.
  Bytes image(kHostImageSize, 0x01);  // entries of tag 1, length 1, never ending
  ScratchDir dir;
  ASSERT_TRUE(CUnitLink::getInstance().saveTxtFile(dir.file("out.txt"), image.data()));
  EXPECT_NE(readFile(dir.file("out.txt")).find("\r\nuid=\"\\x01\" "), std::string::npos);
}

TEST(WriteConfig, NullImageFails) {
  ScratchDir dir;
  // A null image returns false before any file, temporary or final, is created.
  EXPECT_FALSE(CUnitLink::getInstance().saveTxtFile(dir.file("out.txt"), nullptr));
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
}

TEST(WriteConfig, MissingFolderFails) {
  Bytes image = smallImage();
  EXPECT_FALSE(CUnitLink::getInstance().saveTxtFile("/nonexistent/folder/out.txt", image.data()));
}

// The target path is a non-empty directory, so the replacement cannot happen. Its content must
// stay, and the scratch folder must end up holding only that directory, with no temporary file
// left beside it.
TEST(WriteConfig, FailedReplaceLeavesNoTemporaryFile) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("taken"));
  writeFile(dir.file("taken/inside"), "keep");
  Bytes image = smallImage();
  EXPECT_FALSE(CUnitLink::getInstance().saveTxtFile(dir.file("taken"), image.data()));
  EXPECT_EQ(readFile(dir.file("taken/inside")), "keep");
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) entries += entry.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1);
}

TEST(WriteConfig, ReplacesAnExistingFileKeepingItsMode) {
  ScratchDir dir;
  const std::string path = dir.file("out.txt");
  writeFile(path, "old content");
  // The 0640 mode set here must still be on the path after the content is replaced.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  Bytes image = smallImage();
  ASSERT_TRUE(CUnitLink::getInstance().saveTxtFile(path, image.data()));
  EXPECT_EQ(readFile(path), readFile(dataFile("expected_small.txt")));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // Exactly one entry in the folder means no temporary file was left behind after a successful
  // replacement.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) entries += entry.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1);
}

TEST(WriteConfig, WritesThroughASymbolicLink) {
  ScratchDir dir;
  writeFile(dir.file("real.txt"), "old");
  // The write must go through the link to real.txt, and the link must stay a link rather than
  // being replaced by a regular file.
  std::filesystem::create_symlink(dir.file("real.txt"), dir.file("link.txt"));
  Bytes image = smallImage();
  ASSERT_TRUE(CUnitLink::getInstance().saveTxtFile(dir.file("link.txt"), image.data()));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt")));
  EXPECT_EQ(readFile(dir.file("real.txt")), readFile(dataFile("expected_small.txt")));
}

}  // namespace
