/*
 * Keeps one process-wide microcode image, which starts as the placeholder. loadMicrocodeFile
 * replaces it with a file's bytes. If no explicit load has happened, activeMicrocode replaces it
 * from the file named by the environment variable. readImage accepts only a file of exactly
 * kMicrocodeSize bytes, and on any failure the current image stays.
 */
#include "unitlink/tuner/Microcode.h"

#include <cstdlib>
#include <fstream>
#include <optional>

#include "unitlink/Platform.h"

namespace unitlink::demod {

namespace {

struct MicrocodeStore {
  MicrocodeImage image = placeholderMicrocode();
  bool loadedExplicitly = false;
  std::optional<std::string> envPathTried;  // each value of the variable is tried once
};

// A function-local static, so the placeholder is generated only on the first call.
MicrocodeStore& store() {
  static MicrocodeStore instance;
  return instance;
}

std::optional<MicrocodeImage> readImage(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    trace("demod microcode: cannot open %s, keeping the current image\n", path.c_str());
    return std::nullopt;
  }
  MicrocodeImage image{};
  file.read(reinterpret_cast<char*>(image.data()), image.size());
  std::size_t got = static_cast<std::size_t>(file.gcount());
  // A file that filled the image but still has bytes left is too long: peek returns a byte instead
  // of EOF.
  bool longer = got == image.size() && file.peek() != std::char_traits<char>::eof();
  if (got != image.size() || longer) {
    // Reading to EOF leaves the stream in a failed state; clear resets it so that seekg and tellg
    // can report the real size for the trace line.
    file.clear();
    file.seekg(0, std::ios::end);
    auto size = static_cast<long long>(file.tellg());
    trace("demod microcode: %s has %lld bytes, expected %zu; keeping the current image\n", path.c_str(),
          size, kMicrocodeSize);
    return std::nullopt;
  }
  return image;
}

}  // namespace

bool loadMicrocodeFile(const std::string& path) {
  auto image = readImage(path);
  if (!image) return false;
  store().image = *image;
  store().loadedExplicitly = true;
  return true;
}

const MicrocodeImage& activeMicrocode() {
  MicrocodeStore& s = store();
  const char* env = std::getenv(kMicrocodeEnvVar);
  // An explicit load wins. Each new non-empty value is read once, even if that read fails, so a
  // bad path is not reopened on every call.
  if (!s.loadedExplicitly && env && *env && s.envPathTried != env) {
    s.envPathTried = env;
    if (auto image = readImage(env)) s.image = *image;
  }
  return s.image;
}

}  // namespace unitlink::demod
