// The one atomic file writer: a failed save keeps the old file, leaves no temporary behind and
// tells why; modes of new and existing files; the text codec's PIN files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "CodecsTestSupport.h"
#include "unitlink/codecs/AtomicFile.h"

using namespace codecs_test;
using unitlink::codecs::NewFileAccess;
using unitlink::codecs::writeFileAtomically;

namespace {

mode_t modeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

std::size_t entries(const std::filesystem::path& dir) {
  return std::size_t(std::distance(std::filesystem::directory_iterator(dir), {}));
}

// A file-size limit for the life of the object, as `ulimit -f` gives a shell (SIGXFSZ ignored
// there too, so that the write fails with EFBIG instead of ending the process).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_handler);
  }

 private:
  rlimit m_old{};
  void (*m_handler)(int) = nullptr;
};

TEST(AtomicFile, FailedWriteKeepsTheOldFileAndTellsWhy) {
  ScratchDir dir;
  const std::string path = dir.file("s.bin");
  writeFile(path, "OLD\n");
  {
    FileSizeLimit limit(1024);
    errno = 0;
    EXPECT_FALSE(writeFileAtomically(path, std::string(4096, 'x')));
    EXPECT_EQ(errno, EFBIG);
  }
  EXPECT_EQ(readFile(path), "OLD\n");
  EXPECT_EQ(entries(dir.path()), 1u) << "the temporary file is gone";
  EXPECT_EQ(unitlink::codecs::writeFailure(path, EFBIG), "cannot write " + path + ": File too large");
}

TEST(AtomicFile, FolderInThePlaceOrMissingFolderFails) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "taken");
  errno = 0;
  EXPECT_FALSE(writeFileAtomically(dir.file("taken"), "x"));
  EXPECT_EQ(errno, EISDIR);
  errno = 0;
  EXPECT_FALSE(writeFileAtomically(dir.file("no/such/folder.txt"), "x"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken"));
  EXPECT_EQ(entries(dir.path()), 1u);
}

// Names up to the file system's limit, whose temporary name would be longer than that limit when
// built from the whole name; a failed write of such a name leaves no temporary either.
TEST(AtomicFile, NamesAtTheLengthLimitAreWritten) {
  ScratchDir dir;
  std::string euros(84, 'e');  // 255 bytes, the cut for the temporary name inside a character
  for (int i = 0; i < 57; ++i) euros += "\xE2\x82\xAC";
  for (const std::string& name : {std::string(251, 'n'), std::string(255, 'm'), euros}) {
    SCOPED_TRACE(name.size());
    ASSERT_LE(name.size(), 255u);
    const std::string path = dir.file(name);
    ASSERT_TRUE(writeFileAtomically(path, "first")) << std::strerror(errno);
    ASSERT_TRUE(writeFileAtomically(path, "second")) << std::strerror(errno);
    EXPECT_EQ(readFile(path), "second");
    {
      FileSizeLimit limit(2);
      EXPECT_FALSE(writeFileAtomically(path, "too long for the limit"));
      EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_EQ(readFile(path), "second");
    EXPECT_EQ(entries(dir.path()), 1u) << "the temporary file is gone";
    std::filesystem::remove(path);
  }
  errno = 0;
  EXPECT_FALSE(writeFileAtomically(dir.file(std::string(256, 'x')), "x"));
  EXPECT_EQ(errno, ENAMETOOLONG);
  EXPECT_EQ(entries(dir.path()), 0u);
}

TEST(AtomicFile, NewSecretFilesAreOwnerOnlyAndExistingFilesKeepTheirMode) {
  ScratchDir dir;
  ASSERT_TRUE(writeFileAtomically(dir.file("secret"), "1234", NewFileAccess::OwnerOnly));
  EXPECT_EQ(modeOf(dir.file("secret")), 0600u);

  writeFile(dir.file("shared"), "old");
  chmod(dir.file("shared").c_str(), 0644);
  ASSERT_TRUE(writeFileAtomically(dir.file("shared"), "new", NewFileAccess::OwnerOnly));
  EXPECT_EQ(modeOf(dir.file("shared")), 0644u);
  EXPECT_EQ(readFile(dir.file("shared")), "new");
}

TEST(AtomicFile, TextConfigurationWithAPinIsOwnerOnly) {
  ScratchDir dir;
  TraceCapture quiet;
  Bytes image(kHostImageSize, 0xFF);
  const unsigned char pin[] = {0x08, 0x05, '1', '2', '3', '4', 0};
  std::copy(std::begin(pin), std::end(pin), image.begin());
  ASSERT_TRUE(CUnitLink::getInstance().saveTxtFile(dir.file("pin.txt"), image.data()));
  EXPECT_EQ(modeOf(dir.file("pin.txt")), 0600u);

  Bytes plain(kHostImageSize, 0xFF);
  const mode_t mask = umask(022);
  ASSERT_TRUE(CUnitLink::getInstance().saveTxtFile(dir.file("plain.txt"), plain.data()));
  umask(mask);
  EXPECT_EQ(modeOf(dir.file("plain.txt")), 0644u);
}

TEST(AtomicFile, TextConfigurationSaveFailureLeavesErrno) {
  ScratchDir dir;
  TraceCapture quiet;
  Bytes image(kHostImageSize, 0xFF);
  writeFile(dir.file("c.txt"), "previous");
  {
    FileSizeLimit limit(100);
    errno = 0;
    EXPECT_FALSE(CUnitLink::getInstance().saveTxtFile(dir.file("c.txt"), image.data()));
    EXPECT_EQ(errno, EFBIG);
  }
  EXPECT_EQ(readFile(dir.file("c.txt")), "previous");
}

}  // namespace
