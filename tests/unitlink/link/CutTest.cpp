// A firmware update and a configuration write cut off at every report they send: the unit is
// unplugged, or stops answering, at report N. Each cut must end in a clean failure, must never
// leave a valid signature (or a valid sector trailer) over flash that holds neither the old nor
// the new content, and the same job must succeed once the unit is back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "SimLinkFixture.h"
#include "unitlink/link/Commands.h"

using namespace unitlink;

namespace {

using Bytes = std::vector<unsigned char>;

constexpr uint32_t kFirmwareAddress = 0x1000;
constexpr std::size_t kFirmwareSize = 3 * 1024;  // the signature page and two more
constexpr uint32_t kSignatureAddress = 0x1006;   // the simulated unit's default
constexpr unsigned char kSignature[2] = {0x55, 0xAA};

constexpr std::size_t kSector = 1024;
constexpr uint32_t kGeneral1 = 0xE000, kTransponders1 = 0xE400, kGeneral2 = 0xE800, kTransponders2 = 0xEC00;

Bytes pattern(std::size_t size, uint32_t seed) {
  Bytes b(size);
  uint32_t x = seed;
  for (auto& v : b) {
    x = x * 1103515245u + 12345u;
    v = static_cast<unsigned char>(x >> 16);
  }
  return b;
}

// Firmware content with the signature cells left erased, and the same as signed in flash.
Bytes firmware(uint32_t seed) {
  Bytes b = pattern(kFirmwareSize, seed);
  b[kSignatureAddress - kFirmwareAddress] = b[kSignatureAddress - kFirmwareAddress + 1] = 0xFF;
  return b;
}

Bytes signedFirmware(const Bytes& image) {
  Bytes b = image;
  b[kSignatureAddress - kFirmwareAddress] = kSignature[0];
  b[kSignatureAddress - kFirmwareAddress + 1] = kSignature[1];
  return b;
}

// Intel HEX with an extended linear address record and 16-byte data records.
std::string intelHex(const Bytes& bytes, uint32_t address) {
  auto record = [](uint16_t at, uint8_t type, const unsigned char* data, std::size_t n) {
    Bytes r{static_cast<unsigned char>(n), static_cast<unsigned char>(at >> 8),
            static_cast<unsigned char>(at), type};
    r.insert(r.end(), data, data + n);
    unsigned sum = 0;
    for (unsigned char c : r) sum += c;
    r.push_back(static_cast<unsigned char>(-sum));
    std::string line = ":";
    for (unsigned char c : r) {
      static const char digits[] = "0123456789ABCDEF";
      line += digits[c >> 4];
      line += digits[c & 15];
    }
    return line + "\n";
  };
  const unsigned char upper[2] = {static_cast<unsigned char>(address >> 24),
                                  static_cast<unsigned char>(address >> 16)};
  std::string text = record(0, 4, upper, 2);
  for (std::size_t i = 0; i < bytes.size(); i += 16)
    text +=
        record(static_cast<uint16_t>(address + i), 0, &bytes[i], std::min<std::size_t>(16, bytes.size() - i));
  return text + record(0, 1, nullptr, 0);
}

// CRC-8/GSM-A over the payload, then "O" "K" crc ~crc.
Bytes withTrailer(Bytes sector) {
  uint8_t crc = 0;
  for (std::size_t i = 0; i < kSector - 4; ++i) {
    crc ^= sector[i];
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x1D : crc << 1);
  }
  sector[1020] = 0x4F;
  sector[1021] = 0x4B;
  sector[1022] = crc;
  sector[1023] = static_cast<uint8_t>(~crc);
  return sector;
}

bool trailerValid(const Bytes& sector) { return withTrailer(sector) == sector && sector[1020] == 0x4F; }

// A sector as the models write it: content in front, the rest erased.
Bytes configSector(uint32_t seed, std::size_t used) {
  Bytes b(kSector, 0xFF);
  Bytes content = pattern(used, seed);
  std::copy(content.begin(), content.end(), b.begin());
  return withTrailer(b);
}

enum class Cut { Unplugged, Silent };

// The simulated unit behind a device that makes the unit go silent (it still executes what it
// is sent, it answers nothing) once the unit has received `silentFrom` requests.
class SilencingBackend final : public IHidBackend {
 public:
  explicit SilencingBackend(std::shared_ptr<sim::SimUnit> unit) : m_unit(std::move(unit)), m_inner(m_unit) {}

  void silenceFrom(uint64_t requests) { *m_silentFrom = requests; }

  std::unique_ptr<IHidDevice> open(uint16_t vendorId, uint16_t productId) override {
    auto device = m_inner.open(vendorId, productId);
    if (!device) return nullptr;
    return std::make_unique<Device>(std::move(device), m_unit, m_silentFrom);
  }

 private:
  class Device final : public IHidDevice {
   public:
    Device(std::unique_ptr<IHidDevice> inner, std::shared_ptr<sim::SimUnit> unit,
           std::shared_ptr<const uint64_t> silentFrom)
        : m_inner(std::move(inner)), m_unit(std::move(unit)), m_silentFrom(std::move(silentFrom)) {}
    int setNonblocking(int nonblock) override { return m_inner->setNonblocking(nonblock); }
    int write(const unsigned char* data, std::size_t length) override {
      if (m_unit->requestCount() >= *m_silentFrom) m_unit->faults().silent = true;
      return m_inner->write(data, length);
    }
    int read(unsigned char* data, std::size_t length) override { return m_inner->read(data, length); }

   private:
    std::unique_ptr<IHidDevice> m_inner;
    std::shared_ptr<sim::SimUnit> m_unit;
    std::shared_ptr<const uint64_t> m_silentFrom;
  };

  std::shared_ptr<sim::SimUnit> m_unit;
  sim::SimBackend m_inner;
  std::shared_ptr<uint64_t> m_silentFrom = std::make_shared<uint64_t>(UINT64_MAX);
};

class CutTest : public SimLinkFixture {
 protected:
  void SetUp() override {
    SimLinkFixture::SetUp();
    hexPath = testing::TempDir() + "unitlink_cut_" + std::to_string(::getpid()) + ".hex";
    std::ofstream(hexPath, std::ios::binary) << intelHex(newFirmware, kFirmwareAddress);
  }

  void TearDown() override {
    std::remove(hexPath.c_str());
    SimLinkFixture::TearDown();
  }

  // A fresh unit holding the old firmware, signed, and the old configuration in both copies.
  void freshUnit() {
    useUnit(sim::SimProfile{});
    silencing = std::make_shared<SilencingBackend>(unit);
    unitlink::setHidBackend(silencing);
    unit->flash().poke(kFirmwareAddress, signedFirmware(oldFirmware));
    unit->flash().poke(kGeneral1, oldGeneral);
    unit->flash().poke(kGeneral2, oldGeneral);
    unit->flash().poke(kTransponders1, oldTransponders);
    unit->flash().poke(kTransponders2, oldTransponders);
    ASSERT_TRUE(link().connect(false));
  }

  // Cuts the unit off after `after` more requests.
  void cutAfter(Cut cut, uint64_t after) {
    const uint64_t at = unit->requestCount() + after;
    if (cut == Cut::Unplugged)
      unit->faults().unplugAfterReports = at;
    else
      silencing->silenceFrom(at);
  }

  // Unplug and plug in again: the unit answers normally and has forgotten pending replies.
  void replug() {
    link().disconnect();
    unit->setPlugged(false);
    unit->faults() = sim::SimFaults{};
    silencing->silenceFrom(UINT64_MAX);
    unit->setPlugged(true);
    ASSERT_TRUE(link().connect(false));
  }

  bool updateFirmware() { return link().loadFile(hexPath); }

  // As the program writes a configuration: each sector to its first copy and, when that
  // worked, to its second; the transponders only after the general sector.
  bool writeConfiguration() {
    return link().writeBinary(newGeneral, kGeneral1) && link().writeBinary(newGeneral, kGeneral2) &&
           link().writeBinary(newTransponders, kTransponders1) &&
           link().writeBinary(newTransponders, kTransponders2);
  }

  Bytes flash(uint32_t address, std::size_t size) const {
    return unit->flash().read(address, uint32_t(size));
  }

  bool signatureValid() const {
    return unit->flash().read(kSignatureAddress) == kSignature[0] &&
           unit->flash().read(kSignatureAddress + 1) == kSignature[1];
  }

  // Requests of one uncut run of the job, by command code.
  std::vector<uint8_t> requestsOfCleanRun(const std::function<bool()>& job) {
    freshUnit();
    unit->clearReports();
    EXPECT_TRUE(job());
    std::vector<uint8_t> commands;
    for (const auto& r : unit->reports())
      if (r.direction == sim::Direction::ToUnit) commands.push_back(r.command());
    return commands;
  }

  std::string hexPath;
  std::shared_ptr<SilencingBackend> silencing;
  const Bytes oldFirmware = firmware(1), newFirmware = firmware(2);
  const Bytes oldGeneral = configSector(3, 300), newGeneral = configSector(4, 420);
  const Bytes oldTransponders = configSector(5, 576), newTransponders = configSector(6, 576);
};

std::string describe(Cut cut, uint64_t at, uint8_t command) {
  char text[80];
  std::snprintf(text, sizeof text, "%s at request %llu (command 0x%02X)",
                cut == Cut::Unplugged ? "unplugged" : "silent", static_cast<unsigned long long>(at), command);
  return text;
}

}  // namespace

TEST_F(CutTest, FirmwareUpdateCutAtEveryReport) {
  const std::vector<uint8_t> commands = requestsOfCleanRun([this] { return updateFirmware(); });
  ASSERT_EQ(flash(kFirmwareAddress, kFirmwareSize), signedFirmware(newFirmware));
  std::printf("firmware update of %zu bytes: %zu requests, each a cut point\n", kFirmwareSize,
              commands.size());
  const std::set<uint8_t> phases(commands.begin(), commands.end());
  for (uint8_t phase : {CmdErase, CmdQuery, CmdProgram, CmdProgramEnd, CmdReadMemory, CmdSign})
    ASSERT_TRUE(phases.count(phase)) << "the uncut update never sends command " << int(phase);

  for (Cut cut : {Cut::Unplugged, Cut::Silent}) {
    for (uint64_t at = 0; at < commands.size(); ++at) {
      SCOPED_TRACE(describe(cut, at, commands[at]));
      freshUnit();
      const uint64_t before = unit->requestCount();
      cutAfter(cut, at);
      EXPECT_FALSE(updateFirmware());
      if (cut == Cut::Unplugged) {
        EXPECT_EQ(unit->requestCount() - before, at);
      }
      if (signatureValid()) {
        const Bytes now = flash(kFirmwareAddress, kFirmwareSize);
        EXPECT_TRUE(now == signedFirmware(oldFirmware) || now == signedFirmware(newFirmware))
            << "a valid signature over a damaged image";
      }
      replug();
      ASSERT_TRUE(updateFirmware());
      ASSERT_EQ(flash(kFirmwareAddress, kFirmwareSize), signedFirmware(newFirmware));
    }
  }
}

TEST_F(CutTest, ConfigurationWriteCutAtEveryReport) {
  const std::vector<uint8_t> commands = requestsOfCleanRun([this] { return writeConfiguration(); });
  std::printf("configuration write: %zu requests, each a cut point\n", commands.size());
  const std::set<uint8_t> phases(commands.begin(), commands.end());
  for (uint8_t phase : {CmdErase, CmdQuery, CmdProgram, CmdProgramEnd, CmdReadMemory})
    ASSERT_TRUE(phases.count(phase)) << "the uncut write never sends command " << int(phase);
  ASSERT_FALSE(phases.count(CmdSign)) << "a configuration write must not sign";

  const struct Copy {
    uint32_t address;
    const Bytes& before;
    const Bytes& after;
  } copies[] = {{kGeneral1, oldGeneral, newGeneral},
                {kGeneral2, oldGeneral, newGeneral},
                {kTransponders1, oldTransponders, newTransponders},
                {kTransponders2, oldTransponders, newTransponders}};

  for (Cut cut : {Cut::Unplugged, Cut::Silent}) {
    for (uint64_t at = 0; at < commands.size(); ++at) {
      SCOPED_TRACE(describe(cut, at, commands[at]));
      freshUnit();
      const uint64_t before = unit->requestCount();
      cutAfter(cut, at);
      EXPECT_FALSE(writeConfiguration());
      if (cut == Cut::Unplugged) {
        EXPECT_EQ(unit->requestCount() - before, at);
      }
      for (const Copy& copy : copies) {
        const Bytes now = flash(copy.address, kSector);
        if (trailerValid(now)) {
          EXPECT_TRUE(now == copy.before || now == copy.after)
              << "a valid trailer over a torn sector at " << copy.address;
        }
      }
      // The second copy is written only after the first verified: one copy of each sector
      // always survives whole.
      for (std::size_t first : {0, 2}) {
        EXPECT_TRUE(trailerValid(flash(copies[first].address, kSector)) ||
                    trailerValid(flash(copies[first + 1].address, kSector)))
            << "both copies of the sector at " << copies[first].address << " are damaged";
      }
      // The firmware and its signature are not the configuration's to touch.
      EXPECT_EQ(flash(kFirmwareAddress, kFirmwareSize), signedFirmware(oldFirmware));
      replug();
      ASSERT_TRUE(writeConfiguration());
      for (const Copy& copy : copies) ASSERT_EQ(flash(copy.address, kSector), copy.after);
    }
  }
}
