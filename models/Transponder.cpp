/*
 * Keeps one transponder's tuning fields and rebuilds its switch command frame in rebuildFrame
 * after each setter. The frame comes from the current type, position, polarization, band and user
 * band, and from the class-wide oscillators g_lof1, g_lof2 and g_lofTrans. setDiseqBytes goes the
 * other way: it takes a stored frame and derives type, position and user band from its bytes.
 * Single-cable frames carry a tuning word computed from the user-band frequency and the
 * intermediate frequency. frameLimitError reports a word outside its bit range, and rebuildFrame
 * then leaves the frame empty.
 */
#include "models/Transponder.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace vestrano {
namespace {

// Class-wide oscillators (window thread only).
uint16_t g_lof1 = Transponder::kDefaultLof1;
uint16_t g_lof2 = Transponder::kDefaultLof2;
uint16_t g_lofTrans = Transponder::kDefaultLofTrans;

constexpr uint8_t kFramingMaster = 0xE0;      // DiSEqC: command from master, no reply required
constexpr uint8_t kAddressAnyLnb = 0x10;      // DiSEqC: any LNB, switcher or SMATV
constexpr uint8_t kCommittedSwitch = 0x38;    // DiSEqC 1.0 "write N0"
constexpr uint8_t kUncommittedSwitch = 0x39;  // DiSEqC 1.1 "write N1"
constexpr uint8_t kAddressAny = 0x00;         // EN 50494: any device
constexpr uint8_t kODU_ChannelChange = 0x5A;  // EN 50494 channel change
constexpr uint8_t kODU_ChannelChangeMulti = 0x70;  // EN 50607 channel change

}  // namespace

Transponder::Transponder(int index) : m_index(index) {}

Transponder::Transponder(int realFrequency, POLARIZATION polarization, uint16_t symbolRate, DVB_STD standard) {
  m_transponder = realFrequency;
  // Band and L-band frequency come from the transponder frequency; with default values, 11953
  // gives HIGH and 11953 - 10600 = 1353, 3800 gives LOW and 5150 - 3800 = 1350, and 11000 gives
  // LOW and 11000 - 9750 = 1250.
  if (realFrequency > LOF_TRANS()) {
    m_band = BAND::HIGH;
    m_frequency = realFrequency - kDefaultLof2;
  } else if (realFrequency < kCBandLof) {
    m_band = BAND::LOW;
    m_frequency = kCBandLof - realFrequency;
  } else {
    m_band = BAND::LOW;
    m_frequency = realFrequency - kDefaultLof1;
  }
  setPolarization(polarization);
  setSymbolRate(symbolRate);
  // Sets the type to NoDsq and clears the frame and user band, so a test transponder starts
  // without a switch command.
  rebuildFrame(DsqType::NoDsq);
  setStandard(standard);
}

void Transponder::setLOfs(std::span<const uint16_t> lofs) {
  if (lofs.size() != 3) return;
  // A zero element falls back to its default, e.g. {0, 10750, 0} gives 9750, 10750 and 11700.
  g_lof1 = lofs[0] != 0 ? lofs[0] : kDefaultLof1;
  g_lof2 = lofs[1] != 0 ? lofs[1] : kDefaultLof2;
  g_lofTrans = lofs[2] != 0 ? lofs[2] : kDefaultLofTrans;
}

uint16_t Transponder::LOF1() { return g_lof1; }
uint16_t Transponder::LOF2() { return g_lof2; }
uint16_t Transponder::LOF_TRANS() { return g_lofTrans; }

void Transponder::setFrequency(int value) {
  // 65535 is checked before the upper clamp, so it becomes 0 and not 20000.
  if (value < 0 || value == 0xFFFF)
    value = 0;
  else if (value > kMaxFrequency)
    value = kMaxFrequency;
  m_frequency = value;
  rebuildFrame(m_dsqType);
}

void Transponder::setRealFrequency(int value) {
  if (value == 0xFFFF) {
    m_transponder = 0;
    m_band = BAND::LOW;
  } else {
    m_transponder = value;
    m_band = value > LOF_TRANS() ? BAND::HIGH : BAND::LOW;
  }
  rebuildFrame(m_dsqType);
}

void Transponder::setPolarization(POLARIZATION value) {
  m_polar = value;
  rebuildFrame(m_dsqType);
}

void Transponder::setSatPos(SAT_POS value) {
  if (m_dsqType == DsqType::Unicable_I) {
    if (value == SAT_POS::SAT_C) value = SAT_POS::SAT_A;
    if (value == SAT_POS::SAT_D) value = SAT_POS::SAT_B;
  }
  m_satPosition = value;
  rebuildFrame(m_dsqType);
}

static bool isSingleCable(DsqType type) { return type == DsqType::Unicable_I || type == DsqType::Unicable_II; }

uint8_t Transponder::UB() const { return isSingleCable(m_dsqType) ? static_cast<uint8_t>(m_ub + 1) : 0; }

void Transponder::setUB(uint8_t value) {
  if (!isSingleCable(m_dsqType)) return;
  // The value is 1-based: 0 is taken as 1, and a band that is too high is clamped to the last one.
  // For example, 10 under Unicable_I stores index 7 (shown as 8), and 40 under Unicable_II stores
  // 31. For other types m_ub is left as it is.
  if (value == 0) value = 1;
  if (m_dsqType == DsqType::Unicable_I && value > 8)
    m_ub = 7;
  else if (value > 32)
    m_ub = 31;
  else
    m_ub = static_cast<uint16_t>(value - 1);
  rebuildFrame(m_dsqType);
}

void Transponder::setDiseqType(DsqType value) {
  // rebuildFrame sets the new type first, so UB() and setUB() below already use the new type's
  // range. setUB then rebuilds the frame with the clamped band, e.g. user band 20 under
  // Unicable_II becomes 8 after switching to Unicable_I.
  rebuildFrame(value);
  setUB(UB());  // clamp the user band to the new type's range
}

uint8_t Transponder::thresholdByte(float value, double unitsPerStep) {
  if (!(value > 0.0f)) return 0;  // negative and NaN thresholds are stored as 0
  // Worked: MER 12.3 gives 123.0000019 + 0.49, truncated to 123; level 50.5 gives 101.49,
  // truncated to 101; MER 30 gives 300, whose low 8 bits are 44.
  const double scaled = std::trunc(static_cast<double>(value) * unitsPerStep + static_cast<double>(0.49f));
  if (!std::isfinite(scaled)) return 0;
  // fmod by 2^32 keeps the value inside uint32_t range before the cast, and then the low byte is
  // taken.
  return static_cast<uint8_t>(static_cast<uint32_t>(std::fmod(scaled, 4294967296.0)) & 0xFF);
}

void Transponder::setMinMER(float value) { m_minMer = thresholdByte(value, 10.0); }
void Transponder::setMinLevel(float value) { m_minLevel = thresholdByte(value, 2.0); }

int Transponder::getDiseqBytes(uint8_t* dest, std::size_t capacity) const {
  if (m_diseqBytes.empty() || m_diseqBytes.size() > capacity || dest == nullptr) return 0;
  std::copy(m_diseqBytes.begin(), m_diseqBytes.end(), dest);
  return static_cast<int>(m_diseqBytes.size());
}

void Transponder::setDiseqBytes(const uint8_t* source, std::size_t count) {
  // Position, user band and the single-cable flag are reset before decoding, so a frame that
  // matches no pattern leaves them at SAT_A, 0 and false.
  m_unicable = false;
  m_satPosition = SAT_POS::SAT_A;
  m_ub = 0;
  if (count == 0 || source == nullptr) {
    m_diseqBytes.clear();
    m_dsqType = DsqType::NoDsq;
    return;
  }
  m_diseqBytes.assign(source, source + count);
  const auto& b = m_diseqBytes;
  if (count == 4) {
    if (b[0] == kFramingMaster && b[1] == kAddressAnyLnb) {
      if (b[2] == kUncommittedSwitch) {
        m_dsqType = DsqType::DiSEqC_1_1;
        // DiSEqC 1.1 frames hold the position in the two low bits of the last byte; 1.0 frames
        // hold it in bits 2-3, where getPort puts it.
        m_satPosition = static_cast<SAT_POS>(b[3] & 0x03);
      } else {
        m_dsqType = DsqType::DiSEqC_1_0;
        m_satPosition = static_cast<SAT_POS>((b[3] & 0x0C) >> 2);
      }
    }
    if (b[0] == kODU_ChannelChangeMulti) {
      m_unicable = true;
      m_dsqType = DsqType::Unicable_II;
      m_satPosition = static_cast<SAT_POS>((b[3] & 0x0C) >> 2);
      m_ub = b[1] >> 3;
    }
  } else if (count == 5 && b[0] == kFramingMaster && b[1] == kAddressAny && b[2] == kODU_ChannelChange) {
    m_unicable = true;
    m_dsqType = DsqType::Unicable_I;
    m_satPosition = (b[3] & 0x10) ? SAT_POS::SAT_B : SAT_POS::SAT_A;
    // The top three bits of the fourth byte are the user band index 0..7, and bit 4 selects SAT_B.
    m_ub = b[3] >> 5;
  }
  // Any other frame keeps the type; the next frequency change drops the frame.
}

uint8_t Transponder::getPort() const {
  const unsigned position = static_cast<unsigned>(m_satPosition) << 2;
  const unsigned polarization = m_polar == POLARIZATION::HORIZONTAL ? 2 : 0;
  const unsigned highBand = m_transponder >= LOF_TRANS() ? 1 : 0;
  return static_cast<uint8_t>((position | polarization | highBand) & 0x0F);
}

uint32_t Transponder::calcInterFreq() const {
  // With a C-band LNB the IF is the oscillator minus the transponder frequency, e.g. 5150 - 3800 =
  // 1350.
  if (LOF1() == kCBandLof) return static_cast<uint32_t>(kCBandLof - m_transponder);
  // The oscillator switches at LOF_TRANS itself, while the band flag needs a frequency above it.
  const int oscillator = m_transponder >= LOF_TRANS() ? LOF2() : LOF1();
  return static_cast<uint32_t>(m_transponder - oscillator);
}

int64_t Transponder::unicableIWord() const {
  const int64_t interFrequency = static_cast<int32_t>(calcInterFreq());
  const int64_t sum = int64_t{m_frequency} + interFrequency + 2;
  // Worked: user band 1210 MHz and transponder 11953 MHz with the default high oscillator (IF
  // 1353) give (1210 + 1353 + 2) / 4 = 641, and 641 - 350 = 291. For a negative sum, (sum - 3) / 4
  // rounds down, e.g. -5 gives -2.
  return (sum >= 0 ? sum / 4 : (sum - 3) / 4) - 350;  // floor, as the shift of the standard
}

int64_t Transponder::unicableIIWord() const {
  // Example: IF 1353 MHz gives word 1253; the word fits its 11 bits for IF 100..2147 MHz.
  return int64_t{static_cast<int32_t>(calcInterFreq())} - kUnicableIIWordBase;
}

QString Transponder::frameLimitError() const {
  if (m_dsqType == DsqType::Unicable_I) {
    const int64_t word = unicableIWord();
    if (word >= 0 && word <= kUnicableIMaxWord) return {};
    return QCoreApplication::translate(
               "vestrano::ValueGate",
               "Unicable_I: the tuning word %1 (user band %2 MHz, IF %3 MHz) is outside 0..%4")
        .arg(word)
        .arg(m_frequency)
        .arg(static_cast<int32_t>(calcInterFreq()))
        .arg(kUnicableIMaxWord);
  }
  if (m_dsqType == DsqType::Unicable_II) {
    const int64_t word = unicableIIWord();
    if (word >= 0 && word <= kUnicableIIMaxWord) return {};
    return QCoreApplication::translate("vestrano::ValueGate",
                                       "Unicable_II: the intermediate frequency %1 MHz is outside %2..%3 MHz")
        .arg(static_cast<int32_t>(calcInterFreq()))
        .arg(kUnicableIIWordBase)
        .arg(kUnicableIIWordBase + kUnicableIIMaxWord);
  }
  return {};
}

QString Transponder::tuneString() const {
  return QString::number(m_transponder) + QLatin1Char(' ') + memberName(m_polar);
}

void Transponder::rebuildFrame(DsqType type) {
  m_dsqType = type;
  switch (type) {
    case DsqType::NoDsq:
      m_diseqBytes.clear();
      m_unicable = false;
      m_ub = 0;
      break;
    case DsqType::DiSEqC_1_0:
      // E0 10 38 F<port>: committed switch, port = position<<2 | horizontal<<1 | high band
      m_diseqBytes = {kFramingMaster, kAddressAnyLnb, kCommittedSwitch, static_cast<uint8_t>(0xF0 | getPort())};
      m_unicable = false;
      break;
    case DsqType::DiSEqC_1_1:
      // E0 10 39 F<position>: uncommitted switch
      m_diseqBytes = {kFramingMaster, kAddressAnyLnb, kUncommittedSwitch,
                      static_cast<uint8_t>(0xF0 | static_cast<uint8_t>(m_satPosition))};
      m_unicable = false;
      break;
    case DsqType::Unicable_I: {
      // E0 00 5A b3 b4:  b3 = ub<<5 | SAT_B/D<<4 | H<<3 | high<<2 | T[9:8],  b4 = T[7:0]
      // T = ((ub frequency + IF + 2) >> 2) - 350, 10 bits
      m_unicable = true;
      // The type and the single-cable flag stay set without a frame, so the row keeps Unicable_I
      // and regains its frame once the word fits again.
      if (!frameLimitError().isEmpty()) {
        m_diseqBytes.clear();
        break;
      }
      const auto tuningWord = static_cast<uint32_t>(unicableIWord());
      // Worked with word 291 (0x123), user band index 0, HORIZONTAL, high band and SAT_A: bank is
      // 0x0C, the fourth byte 0x0D and the fifth byte 0x23.
      uint32_t bank = (static_cast<uint32_t>(m_ub) << 5) & 0xE0;
      if (m_transponder >= LOF_TRANS()) bank |= 0x04;
      if (m_polar == POLARIZATION::HORIZONTAL) bank |= 0x08;
      if (m_satPosition == SAT_POS::SAT_B || m_satPosition == SAT_POS::SAT_D) bank |= 0x10;
      m_diseqBytes = {kFramingMaster, kAddressAny, kODU_ChannelChange,
                      static_cast<uint8_t>(bank | (tuningWord >> 8)),
                      static_cast<uint8_t>(tuningWord & 0xFF)};
      break;
    }
    case DsqType::Unicable_II: {
      // 70 b1 b2 port:  b1 = ub<<3 | T[10:8],  b2 = T[7:0],  T = IF - 100 (11 bits)
      m_unicable = true;
      if (!frameLimitError().isEmpty()) {
        m_diseqBytes.clear();
        break;
      }
      const auto tuningWord = static_cast<uint32_t>(unicableIIWord());
      // Worked: IF 1353 gives word 1253 (0x4E5); user band index 2 makes b1 = 0x10 | 0x04 = 0x14
      // and b2 = 0xE5.
      const auto b1 = static_cast<uint8_t>(((static_cast<uint32_t>(m_ub) << 3) | (tuningWord >> 8)) & 0xFF);
      m_diseqBytes = {kODU_ChannelChangeMulti, b1, static_cast<uint8_t>(tuningWord & 0xFF), getPort()};
      break;
    }
  }
}

}  // namespace vestrano
