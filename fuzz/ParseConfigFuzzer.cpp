// parseConfig on arbitrary file content; then saveTxtFile on what was read and on the raw input
// taken as an image, and parseConfig on what was written. Every image read must hold a general
// list that ends before the check trailer, and nothing past the 1608 bytes may change.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CUnitLink.h"
#include "FuzzSupport.h"
#include "unitlink/Platform.h"

namespace {

constexpr std::size_t kHostImageSize = 2048;
constexpr std::size_t kImageSize = 1608;
constexpr std::size_t kWrittenImageSize = 1600;  // general sector and 32 records
constexpr std::size_t kPayloadSize = 1020;
constexpr std::size_t kEntryTextCapacity = 128;
constexpr unsigned char kUntouched = 0xA5;

struct Scratch {
  fuzz::ScratchDir dir;
  std::string input = dir.path("input.txt");
  std::string output = dir.path("output.txt");
};

Scratch& scratch() {
  static Scratch files;
  return files;
}

void check(bool condition) { FUZZ_CHECK(condition); }

void checkImage(const std::vector<unsigned char>& image) {
  std::size_t offset = 0;
  while (image[offset] != 0xFF) {
    check(offset + 2 <= kPayloadSize);
    check(image[offset + 1] <= kEntryTextCapacity);
    offset += 2 + image[offset + 1];
    check(offset < kPayloadSize);
  }
  for (std::size_t i = offset; i < 1024; ++i) check(image[i] == 0xFF);
  for (std::size_t i = kWrittenImageSize; i < kImageSize; ++i) check(image[i] == 0xFF);
  for (std::size_t i = kImageSize; i < kHostImageSize; ++i) check(image[i] == kUntouched);
}

std::vector<unsigned char> parse(const std::string& path) {
  std::vector<unsigned char> image(kHostImageSize, kUntouched);
  check(CUnitLink::getInstance().parseConfig(path, image.data()) == 0);
  checkImage(image);
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unitlink::setTraceSink([](const char*) {});
  scratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  CUnitLink& link = CUnitLink::getInstance();
  fuzz::writeFile(scratch().input, data, size);
  std::vector<unsigned char> image = parse(scratch().input);

  check(link.saveTxtFile(scratch().output, image.data()));
  parse(scratch().output);

  // The raw bytes as an image, in a buffer exactly as large as what the writer reads.
  std::vector<unsigned char> raw(kWrittenImageSize, 0xFF);
  std::copy_n(data, std::min(size, raw.size()), raw.begin());
  check(link.saveTxtFile(scratch().output, raw.data()));
  parse(scratch().output);
  return 0;
}
