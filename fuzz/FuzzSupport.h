// Helpers shared by the fuzz targets: a failed expectation aborts (libFuzzer keeps the input),
// the input read as a stream of choices, and scratch files for decoders that read a path.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

inline void fail(const char* expectation, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: expected %s\n", file, line, expectation);
  std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition) ((condition) ? void(0) : ::fuzz::fail(#condition, __FILE__, __LINE__))

namespace fuzz {

// The input consumed front to back; an exhausted stream yields zeros.
class ByteStream {
 public:
  ByteStream(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  bool empty() const { return m_pos >= m_size; }
  std::size_t remaining() const { return m_size - m_pos; }
  uint8_t next() { return empty() ? 0 : m_data[m_pos++]; }
  // Up to n bytes (fewer at the end of the input).
  std::vector<uint8_t> take(std::size_t n) {
    const std::size_t count = n < remaining() ? n : remaining();
    std::vector<uint8_t> out(m_data + m_pos, m_data + m_pos + count);
    m_pos += count;
    return out;
  }

 private:
  const uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

// A private folder of one fuzzing process, on tmpfs where there is one; its files go at exit.
class ScratchDir {
 public:
  ScratchDir() {
    const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/vestrano-fuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FUZZ_CHECK(mkdtemp(name.data()) != nullptr);
    m_dir = name.data();
  }
  ~ScratchDir() {
    for (const std::string& file : m_files) unlink(file.c_str());
    rmdir(m_dir.c_str());
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string path(const std::string& name) {
    const std::string full = m_dir + "/" + name;
    for (const std::string& file : m_files)
      if (file == full) return full;
    m_files.push_back(full);
    return full;
  }

 private:
  std::string m_dir;
  std::vector<std::string> m_files;
};

// Replaces the file's content; a failed write aborts, as it would make the run meaningless.
inline void writeFile(const std::string& path, const uint8_t* data, std::size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  FUZZ_CHECK(fd >= 0);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    FUZZ_CHECK(n > 0);
    done += std::size_t(n);
  }
  FUZZ_CHECK(close(fd) == 0);
}

// The library's modem-traffic callback: every byte it is given must be readable.
inline void touchTraffic(bool, const char* data, int length) {
  FUZZ_CHECK(length >= 0);
  volatile char sink = 0;
  for (int i = 0; i < length; ++i) sink = static_cast<char>(sink ^ data[i]);
}

}  // namespace fuzz
