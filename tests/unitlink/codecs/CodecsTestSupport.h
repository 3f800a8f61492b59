// Helpers of the codec tests: captured trace lines, a scratch folder, file access and the
// general list of an image as bytes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "CUnitLink.h"
#include "unitlink/Platform.h"

namespace codecs_test {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kHostImageSize = 2048;
constexpr std::size_t kImageSize = 1608;
constexpr std::size_t kRecordOffset = 1024;
constexpr std::size_t kRecordSize = 18;

// Collects the library's trace lines for the life of the object.
class TraceCapture {
 public:
  TraceCapture() {
    unitlink::setTraceSink([this](const char* text) {
      std::lock_guard guard(mutex_);
      text_ += text;
    });
  }
  ~TraceCapture() { unitlink::setTraceSink(nullptr); }
  std::string text() {
    std::lock_guard guard(mutex_);
    return text_;
  }

 private:
  std::mutex mutex_;
  std::string text_;
};

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "codecs-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) std::abort();
    path_ = name.data();
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string dataFile(const std::string& name) { return std::string(TEST_DATA_DIR) + "/codecs/" + name; }

// The general list: the entries' bytes up to, not including, the 0xFF end mark.
inline Bytes generalList(const Bytes& image) {
  std::size_t offset = 0;
  while (offset + 2 <= 1020 && image[offset] != 0xFF) offset += 2 + image[offset + 1];
  return Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(offset, 1020)));
}

inline Bytes record(const Bytes& image, int n) {
  auto begin = image.begin() + static_cast<std::ptrdiff_t>(kRecordOffset + kRecordSize * (n - 1));
  return Bytes(begin, begin + kRecordSize);
}

// Parses content as a file; the image starts as 0xA5 so that untouched bytes show.
inline Bytes parseText(const std::string& content, int* result = nullptr) {
  ScratchDir dir;
  std::string path = dir.file("config.txt");
  writeFile(path, content);
  Bytes image(kHostImageSize, 0xA5);
  int r = CUnitLink::getInstance().parseConfig(path, image.data());
  if (result != nullptr) *result = r;
  return image;
}

inline Bytes bytesOf(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<unsigned char>(v));
  return out;
}

inline Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace codecs_test
