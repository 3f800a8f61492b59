// One watched transponder: tuning data, failure thresholds and the LNB switching, with the
// DiSEqC or single-cable command frame that the unit sends for it (rebuilt whenever a field it
// depends on changes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <QString>

#include "models/TransponderEnums.h"

namespace vestrano {

class Transponder {
 public:
  static constexpr uint16_t kDefaultLof1 = 9750;      // low band oscillator, MHz
  static constexpr uint16_t kDefaultLof2 = 10600;     // high band oscillator, MHz
  static constexpr uint16_t kDefaultLofTrans = 11700; // band switch frequency, MHz
  static constexpr uint16_t kCBandLof = 5150;         // C-band LNB oscillator, MHz
  static constexpr int kMaxFrequency = 20000;
  static constexpr std::size_t kMaxFrameBytes = 5;    // room in a tp_t record
  // Single-cable tuning words: 10 bits in a Unicable_I frame, 11 bits (IF - 100) in a
  // Unicable_II frame.
  static constexpr int kUnicableIMaxWord = 1023;
  static constexpr int kUnicableIIMaxWord = 2047;
  static constexpr int kUnicableIIWordBase = 100;  // MHz

  // An unused entry at the given list position: name "", all numbers 0, VERTICAL, LOW, DVB_S1,
  // voltage off, NoDsq without frame, SAT_A, user band 0.
  explicit Transponder(int index = 0);
  // A ready-to-tune test transponder from its transponder frequency (fixed oscillators 10600,
  // 9750 and the C-band 5150, not the configured ones).
  Transponder(int realFrequency, POLARIZATION polarization, uint16_t symbolRate, DVB_STD standard);

  // Class-wide oscillators, shared by every transponder. An array of exactly 3 elements
  // (LOF1, LOF2, LO switch) replaces them, a zero element restores its default; any other
  // array changes nothing.
  static void setLOfs(std::span<const uint16_t> lofs);
  static uint16_t LOF1();
  static uint16_t LOF2();
  static uint16_t LOF_TRANS();

  const QString& NickName() const { return m_nickName; }
  void setNickName(const QString& name) { m_nickName = name; }

  // L-band (or user-band) frequency, MHz: negative or 65535 -> 0, above 20000 -> 20000.
  int Frequency() const { return m_frequency; }
  void setFrequency(int value);

  // Transponder frequency, MHz; also sets the band (65535 -> 0, LOW).
  int RealFrequency() const { return m_transponder; }
  void setRealFrequency(int value);

  POLARIZATION Polarization() const { return m_polar; }
  void setPolarization(POLARIZATION value);

  BAND Band() const { return m_band; }

  // Unicable_I knows two positions only: SAT_C -> SAT_A, SAT_D -> SAT_B.
  SAT_POS SatPos() const { return m_satPosition; }
  void setSatPos(SAT_POS value);

  uint16_t SymbolRate() const { return m_symbolRate; }
  void setSymbolRate(uint16_t value) { m_symbolRate = value == 0xFFFF ? 0 : value; }

  // User band shown 1-based, 0 when the type is not a single-cable one.
  uint8_t UB() const;
  void setUB(uint8_t value);

  DVB_STD Standard() const { return m_standard; }
  void setStandard(DVB_STD value) { m_standard = value; }

  DsqType DiseqType() const { return m_dsqType; }
  void setDiseqType(DsqType value);

  // Thresholds in dB and dBuV, stored as 0.1 dB and 0.5 dBuV bytes (low 8 bits kept;
  // negative values are stored as 0).
  float MinMER() const { return m_minMer / 10.0f; }
  void setMinMER(float value);
  float MinLevel() const { return m_minLevel * 0.5f; }
  void setMinLevel(float value);
  uint8_t minMerRaw() const { return m_minMer; }
  uint8_t minLevelRaw() const { return m_minLevel; }

  bool voltage() const { return m_voltage; }
  void setVoltage(bool on) { m_voltage = on; }

  bool unicable() const { return m_unicable; }
  int Index() const { return m_index; }

  // Copies the command frame to dest and returns its length; 0 (nothing copied) when there is
  // no frame or it does not fit in capacity.
  int getDiseqBytes(uint8_t* dest, std::size_t capacity) const;
  // Takes a stored frame and derives type, position and user band from it.
  void setDiseqBytes(const uint8_t* source, std::size_t count);
  const std::vector<uint8_t>& diseqBytes() const { return m_diseqBytes; }

  // Committed-switch nibble: position, polarization, high-band bit.
  uint8_t getPort() const;
  // Intermediate frequency from the transponder frequency (unsigned, wraps below the oscillator).
  uint32_t calcInterFreq() const;
  // Empty when the switching needs no tuning word or its word fits the frame; otherwise why
  // not, naming the limit. A transponder in that state holds no frame (a wrapped word would
  // make the switch tune another frequency).
  QString frameLimitError() const;
  // "11953 HORIZONTAL"
  QString tuneString() const;

  // Threshold in dB (or dBuV) to its stored byte: truncation of value * unitsPerStep + 0.49
  // (the single-precision 0.49), low 8 bits; negative values give 0.
  static uint8_t thresholdByte(float value, double unitsPerStep);

 private:
  // Reading a record sets the band and the record's flags as they were stored.
  friend void importTranspondersSector(std::span<Transponder> list, std::span<const uint8_t> sector);

  void rebuildFrame(DsqType type);
  // The tuning words as signed numbers, before any masking.
  int64_t unicableIWord() const;
  int64_t unicableIIWord() const;

  QString m_nickName;
  int m_frequency = 0;
  int m_transponder = 0;
  POLARIZATION m_polar = POLARIZATION::VERTICAL;
  BAND m_band = BAND::LOW;
  uint16_t m_symbolRate = 0;
  DVB_STD m_standard = DVB_STD::DVB_S1;
  bool m_voltage = false;
  DsqType m_dsqType = DsqType::NoDsq;
  SAT_POS m_satPosition = SAT_POS::SAT_A;
  uint16_t m_ub = 0;  // 0-based
  bool m_unicable = false;
  std::vector<uint8_t> m_diseqBytes;  // empty: no frame
  uint8_t m_minMer = 0;
  uint8_t m_minLevel = 0;
  int m_index = 0;
};

}  // namespace vestrano
