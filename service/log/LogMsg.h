// One decoded record of the unit's event log, with the operations that fill it while the ring is
// decoded, date it from the network-time records, and render it for the Log tab.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

namespace vestrano {

class GenericProperties;
class Transponder;

class LogMsg {
 public:
  // The B0 high nibble times 16, plus USB_CONNECTED. 32..96 equal the report kinds of
  // GenericProperties::SMS_TYPE, which the SMS rendering relies on.
  enum TYPE : int32_t {
    UNKNOWN = 0,
    USB_CONNECTED = 1,
    SIGNAL_LOSS = 32,
    SIGNAL_BACK = 48,
    TP_PROBLEM = 64,
    TP_RECOVER = 80,
    MONITORING = 96,
    TPs_NUM = 144,
    NW_TIME = 176,
    SMS_PROC = 192,
    ISSUE_IND = 224,
    RESET = 240,
  };

  LogMsg() = default;
  explicit LogMsg(uint8_t typeByte) { init(typeByte, 0); }

  // Filling while decoding.
  void init(uint8_t typeByte, uint16_t timeStamp);
  void setErrData(uint16_t code);
  // entry: the 4 bytes B0 B1 P0 P1 of a network-time entry. A date that does not exist leaves
  // the record undated.
  void setTime(const uint8_t* entry);
  // pairs: (MER, power) byte pairs from the last transponder to the first.
  void setMerPwr(const uint8_t* pairs, int32_t count);

  // Dating.
  static void updateListTime(QList<LogMsg>& list);
  void updateTime(const LogMsg& anchor);
  bool isDated() const { return dateTime != zeroDate(); }
  static QDateTime zeroDate();

  // Display.
  QString name() const;
  QString desc() const;
  // Event, "MM.dd / HH:mm", offset [, description]; a TPs_NUM record is only its name.
  QStringList toListItem() const;
  bool hasTpList() const { return !m_mer.isEmpty(); }
  // One row per measurement: transponder name, MER, power.
  // A measurement without a transponder at its index is named by the index.
  QList<QStringList> fillTpList(const GenericProperties& props, std::span<const Transponder> tps) const;
  // The report the record stands for, in display form; empty for kinds that send none. A
  // measurement without a transponder at its index renders with an unused transponder's data.
  QString createSms(GenericProperties& props, std::span<const Transponder> tps) const;

  static QString typeName(TYPE type);
  // Float format of measurements and thresholds: up to 7 significant digits, user's locale.
  static QString formatValue(float value);

  TYPE Type = UNKNOWN;
  QDateTime dateTime = zeroDate();
  int32_t TimeOffset = 0;
  QList<float> m_mer;  // dB per transponder; empty when the entry has no measurements
  QList<float> m_pwr;  // dBµV per transponder, same length as m_mer
  QString m_desc;      // null when the record has no description
};

}  // namespace vestrano

// Every member is relocatable: lists of records grow and shrink by moving memory, not record by record.
Q_DECLARE_TYPEINFO(vestrano::LogMsg, Q_RELOCATABLE_TYPE);
