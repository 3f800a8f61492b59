/*
 * Moves the demo unit's kept state between bytes, a UnitState and a live simulated unit.
 * captureState reads the unit under its mutex, encodeState serializes the result with a trailing
 * CRC-32, decodeState checks and parses those bytes, and applyState writes them back into flash
 * and the SIM card. Decoding rejects anything malformed rather than repairing it.
 */
#include "demo/StateFile.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace demounit {

namespace {

constexpr char kMagic[] = "VSTSIM2\n";
// New files always start with kMagic; this header is accepted only when reading, and such files
// carry no check.
constexpr char kMagicUnchecked[] = "VSTSIM1\n";  // first version, no check
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
constexpr std::size_t kCheckSize = 4;
constexpr std::size_t kMaxCode = 16;
// 0x20000 / 1024 gives 128, the most pages a well-formed file can list.
constexpr uint32_t kMaxPages = kKeptFlashEnd / kStatePageSize;

void putU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}

void putCode(std::vector<uint8_t>& out, const std::string& code) {
  // Codes longer than 16 characters are cut to 16, the same limit decodeState enforces, so one
  // length byte always suffices.
  const std::size_t n = std::min(code.size(), kMaxCode);
  out.push_back(uint8_t(n));
  out.insert(out.end(), code.begin(), code.begin() + long(n));
}

// Bounded reads over the file's bytes; any read past the end fails the whole decode.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  bool take(std::size_t n, std::span<const uint8_t>& out) {
    if (m_bytes.size() - m_pos < n) return false;
    out = m_bytes.subspan(m_pos, n);
    m_pos += n;
    return true;
  }
  bool u8(uint8_t& value) {
    std::span<const uint8_t> b;
    if (!take(1, b)) return false;
    value = b[0];
    return true;
  }
  bool u32(uint32_t& value) {
    std::span<const uint8_t> b;
    if (!take(4, b)) return false;
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
  }
  bool code(std::string& value) {
    uint8_t n = 0;
    std::span<const uint8_t> b;
    if (!u8(n) || n > kMaxCode || !take(n, b)) return false;
    value.assign(b.begin(), b.end());
    return true;
  }
  bool atEnd() const { return m_pos == m_bytes.size(); }

 private:
  std::span<const uint8_t> m_bytes;
  std::size_t m_pos = 0;
};

}  // namespace

uint32_t crc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::vector<uint8_t> encodeState(const UnitState& state) {
  std::vector<uint8_t> out(kMagic, kMagic + kMagicSize);
  putU32(out, uint32_t(state.pages.size()));
  for (const auto& page : state.pages) {
    putU32(out, page.address);
    std::vector<uint8_t> bytes = page.bytes;
    // Shorter pages are padded with 0xFF, the erased value, so every record has the fixed size
    // decodeState expects.
    bytes.resize(kStatePageSize, 0xFF);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  out.push_back(state.pinLock ? 1 : 0);
  out.push_back(state.pinTries);
  out.push_back(state.pukTries);
  putCode(out, state.pin);
  putCode(out, state.puk);
  // The check covers the header, pages and card, and goes last so decodeState can split it off as
  // the final four bytes.
  putU32(out, crc32(out));
  return out;
}

std::optional<UnitState> decodeState(std::span<const uint8_t> bytes) {
  if (bytes.size() < kMagicSize) return std::nullopt;
  if (std::memcmp(bytes.data(), kMagic, kMagicSize) == 0) {
    // A flipped bit anywhere fails the check.
    if (bytes.size() < kMagicSize + kCheckSize) return std::nullopt;
    const std::span<const uint8_t> body = bytes.first(bytes.size() - kCheckSize);
    const std::span<const uint8_t> check = bytes.last(kCheckSize);
    const uint32_t stored =
        uint32_t(check[0]) | uint32_t(check[1]) << 8 | uint32_t(check[2]) << 16 | uint32_t(check[3]) << 24;
    if (crc32(body) != stored) return std::nullopt;
    // With the check dropped, the atEnd test below demands that the card section ends exactly
    // where the check began.
    bytes = body;
  } else if (std::memcmp(bytes.data(), kMagicUnchecked, kMagicSize) != 0) {
    return std::nullopt;
  }
  Reader in(bytes);
  std::span<const uint8_t> magic;
  in.take(kMagicSize, magic);
  UnitState state;
  uint32_t count = 0;
  if (!in.u32(count) || count > kMaxPages) return std::nullopt;
  for (uint32_t i = 0; i < count; ++i) {
    UnitState::Page page;
    std::span<const uint8_t> data;
    // Each address must be page-aligned and below kKeptFlashEnd: 0x1FC00 passes, while 0x1FC01 or
    // 0x20000 fails.
    if (!in.u32(page.address) || page.address % kStatePageSize != 0 || page.address >= kKeptFlashEnd ||
        !in.take(kStatePageSize, data))
      return std::nullopt;
    page.bytes.assign(data.begin(), data.end());
    state.pages.push_back(std::move(page));
  }
  uint8_t lock = 0;
  // The lock byte must be exactly 0 or 1, and any byte left after the PUK makes the whole state
  // invalid.
  if (!in.u8(lock) || lock > 1 || !in.u8(state.pinTries) || !in.u8(state.pukTries) || !in.code(state.pin) ||
      !in.code(state.puk) || !in.atEnd())
    return std::nullopt;
  state.pinLock = lock == 1;
  return state;
}

UnitState captureState(sim::SimulatedUnit& unit) {
  std::lock_guard guard(unit.unit->mutex());
  UnitState state;
  for (uint32_t address = 0; address < kKeptFlashEnd; address += kStatePageSize) {
    std::vector<uint8_t> bytes = unit.unit->flash().read(address, kStatePageSize);
    // Pages that are all 0xFF are not stored; applyState erases the whole range first, so they
    // come back blank.
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xFF; })) continue;
    state.pages.push_back({address, std::move(bytes)});
  }
  const sim::SimCard& card = unit.modem->card();
  state.pinLock = card.lockEnabled;
  state.pinTries = uint8_t(std::clamp(card.pinTriesLeft, 0, 255));
  state.pukTries = uint8_t(std::clamp(card.pukTriesLeft, 0, 255));
  state.pin = card.pin;
  state.puk = card.puk;
  return state;
}

void applyState(const UnitState& state, sim::SimulatedUnit& unit) {
  std::lock_guard guard(unit.unit->mutex());
  // Erasing first clears pages written since the state was captured, so the flash matches the
  // state exactly rather than merging with it.
  unit.unit->flash().erase(0, kKeptFlashEnd);
  for (const auto& page : state.pages) unit.unit->flash().poke(page.address, page.bytes);
  sim::SimCard& card = unit.modem->card();
  card.lockEnabled = state.pinLock;
  card.pinTriesLeft = state.pinTries;
  card.pukTriesLeft = state.pukTries;
  card.pin = state.pin;
  card.puk = state.puk;
  card.powerUp();
}

}  // namespace demounit
