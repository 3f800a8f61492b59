// Where the streamed microcode comes from: the placeholder, a file named by the environment, a
// file loaded through the library. The choice is process-wide, so this suite has its own
// executable and walks the sources in one order.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TunerFixture.h"
#include "unitlink/tuner/PlaceholderMicrocode.h"

namespace tunertest {
namespace {

namespace fs = std::filesystem;

class MicrocodeSourceTest : public TunerFixture {
 protected:
  void SetUp() override {
    TunerFixture::SetUp();
    dir = fs::temp_directory_path() / ("unitlink-microcode-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    ::unsetenv("UNITLINK_DEMOD_MICROCODE");
    fs::remove_all(dir);
    TunerFixture::TearDown();
  }

  std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::path path = dir / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path.string();
  }

  static std::vector<uint8_t> image(uint8_t seed) {
    std::vector<uint8_t> bytes(unitlink::demod::kMicrocodeSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + seed);
    return bytes;
  }

  // Reconnects (so the next tune initialises) and tunes the default transponder.
  bool initialiseAndTune() {
    link().disconnect();
    EXPECT_TRUE(link().connect(false));
    tp_t tp = record(1200, 27500);
    return link().tune(tp);
  }

  // The bytes of the last download, as sent.
  std::vector<uint8_t> streamed() const {
    std::vector<uint8_t> out;
    for (const auto& f : i2cFrames())
      if (f.write && f.address == 0xD2 && f.reg == 0xB0) out.insert(out.end(), f.data.begin(), f.data.end());
    return out;
  }

  fs::path dir;
};

TEST_F(MicrocodeSourceTest, PlaceholderUntilARealImageIsNamed) {
  auto placeholder = unitlink::demod::placeholderMicrocode();
  const std::vector<uint8_t> placeholderBytes(placeholder.begin(), placeholder.end());

  // A file of the wrong size named by the environment is refused once; the placeholder stays.
  std::string shortFile = writeFile("short.bin", std::vector<uint8_t>(12287, 0x33));
  ::setenv("UNITLINK_DEMOD_MICROCODE", shortFile.c_str(), 1);
  forget();
  EXPECT_TRUE(initialiseAndTune());
  EXPECT_EQ(streamed(), placeholderBytes);
  int refusals = 0;
  for (const auto& l : traceLines) refusals += l.find("12287 bytes, expected 12288") != std::string::npos;
  EXPECT_EQ(refusals, 1);
  forget();
  EXPECT_TRUE(initialiseAndTune());
  for (const auto& l : traceLines) EXPECT_EQ(l.find("12287"), std::string::npos) << "refused once only";

  // The chip's image named by the environment replaces it.
  auto envImage = image(1);
  ::setenv("UNITLINK_DEMOD_MICROCODE", writeFile("env.bin", envImage).c_str(), 1);
  demod->setExpectedMicrocode(envImage);
  forget();
  EXPECT_TRUE(initialiseAndTune());
  EXPECT_EQ(streamed(), envImage);

  // Through the library: a wrong size is refused and the current image stays.
  EXPECT_FALSE(link().loadDemodMicrocode(writeFile("long.bin", std::vector<uint8_t>(12289, 0x44))));
  EXPECT_FALSE(link().loadDemodMicrocode((dir / "absent.bin").string()));
  forget();
  EXPECT_TRUE(initialiseAndTune());
  EXPECT_EQ(streamed(), envImage);

  // An explicit load wins over the environment from then on.
  auto loaded = image(2);
  EXPECT_TRUE(link().loadDemodMicrocode(writeFile("chip.bin", loaded)));
  ::setenv("UNITLINK_DEMOD_MICROCODE", writeFile("env2.bin", image(3)).c_str(), 1);
  demod->setExpectedMicrocode(loaded);
  forget();
  EXPECT_TRUE(initialiseAndTune());
  EXPECT_EQ(streamed(), loaded);

  // A chip that expects other bytes never runs, so it never locks.
  demod->setExpectedMicrocode(envImage);
  EXPECT_FALSE(initialiseAndTune());
  EXPECT_FALSE(demod->microcodeLoaded());
  EXPECT_EQ(demod->lastDownloadWrites(), 384u);
}

}  // namespace
}  // namespace tunertest
