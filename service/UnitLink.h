// The program's one gateway to the device library: text conversions, callback binding, the
// configuration sequences in the unit's flash, configuration files, and the SIM and LED
// enumerations. Every operation reports failure by its result; none throws.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "unitlink/CUnitLink.h"
#include "service/Callbacks.h"
#include "service/ConfigHistory.h"
#include "service/Database.h"
#include "service/Event.h"
#include "service/UnitLinkTypes.h"

namespace vestrano {

// One row of the keyword list: "%" and the keyword, and its description (also the tooltip).
struct KeyRow {
  QString keyword;
  QString description;
  bool operator==(const KeyRow&) const = default;
};

class UnitLink;

// What wrote over the unit's configuration, for its history (ConfigHistory): open one around a
// write. Every configuration write of UnitLink keeps what the unit held before (one read of both
// sectors), once per ConfigWrite; a write with none open keeps its own entry. The entry is
// completed at finish() (or destruction) with what the write changed. Belongs to the thread
// that opened it, which must be the one that writes.
class ConfigWrite {
 public:
  explicit ConfigWrite(QString writer);
  ~ConfigWrite();
  ConfigWrite(const ConfigWrite&) = delete;
  ConfigWrite& operator=(const ConfigWrite&) = delete;

  // Completes the entry; later calls do nothing.
  void finish();
  // What the user should know: why no entry could be kept, entries dropped.
  const QStringList& notes() const { return m_notes; }
  bool kept() const { return !m_entry.id.isEmpty(); }
  const QString& entryId() const { return m_entry.id; }

 private:
  friend class UnitLink;
  static ConfigWrite* active();
  void keepBefore(UnitLink& link);
  void written(unsigned address, const QByteArray& sector);
  void failed() { m_failed = true; }
  // Another connection may be another unit: the next write keeps a new entry.
  static void connectionChanged();

  QString m_writer;
  ConfigWrite* m_outer = nullptr;
  bool m_tried = false;
  bool m_finished = false;
  bool m_failed = false;
  HistoryEntry m_entry;  // what the unit held, once kept
  QByteArray m_afterGeneral, m_afterTransponders;
  QStringList m_notes;
};

class UnitLink {
 public:
  static UnitLink& getInstance();

  // Progress of the running long operation (per mille; negative: a failure code such as
  // kCertificateFailed) and modem traffic (rd: received from the modem).
  Event<int> progressEvent;
  Event<bool, QString> modemTransEvent;
  static constexpr int kCertificateFailed = -912213;

  // Connection and versions.
  bool connect(bool initModem);
  bool disconnect();
  // The unit the next connect opens, by node or USB port path; empty: the first one found.
  bool chooseUnit(const QString& unit);
  bool isConnected();
  QString getFirmware();  // "major.minor", both decimal; stores the raw value
  QString getBootloaderVersion();
  uint16_t firmwareVersionRaw() const { return m_firmwareVersion; }
  static QString versionText(uint16_t version);

  // Firmware and database image.
  bool loadFile(const QString& fileName);
  bool loadBinaryDB(const QString& fileName);

  // Configuration in the unit: copy 1 is read; both copies are written, each with its trailer.
  bool importProperties(GenericProperties& props);
  bool exportProperties(GenericProperties& props, UnitLinkErrors& err);
  bool importTransponders(TransponderList& tpList);
  bool exportTransponders(const TransponderList& tpList);
  // The raw halves of the above, for callers that move the device work to another thread.
  bool readSector(unsigned address, QByteArray& sector);
  bool writeSectorPair(QByteArray sector, unsigned first, unsigned second);
  static bool encodeProperties(GenericProperties& props, QByteArray& sector);
  static QByteArray encodeTransponders(const TransponderList& tpList);

  // Event log: read and decode (null list: decode without collecting), erase.
  bool readLog(QList<LogMsg>* logMsgList);
  bool clearLog();

  // Configuration files (.bin of 2048 or 1024 bytes, .txt). A .txt in which no line is a known
  // setting is refused like a .bin of the wrong length: the configuration in `db` stays. On
  // failure db.failure says why. The ...Path forms take the name as the file system spells it
  // (bytes passed through); the QString forms convert with toFileName. None of the file
  // operations touches the unit or waits for the library's lock: a file opens and saves at
  // once, also while a device job runs.
  enum class FileKind { None, Bin, Txt };
  static FileKind checkExtension(const QString& fileName);
  static FileKind checkPathExtension(const std::string& path);
  static bool importDb(const QString& fileName, Database& db);
  static bool importDbFromPath(const std::string& path, Database& db);
  static bool exportDb(const QString& fileName, Database& db);
  static bool exportDbToPath(const std::string& path, Database& db);
  // The halves of the above, for callers that keep the file's bytes apart from the models.
  // Failures are told in db.failure as above.
  static bool readDbSectors(const QString& fileName, QByteArray& props, QByteArray& tps, Database& db);
  static void importDbSectors(const QByteArray& props, const QByteArray& tps, Database& db);
  // Why the decoded configuration cannot be used as it is (the value gate's first refusal, and
  // how many more), empty when every value can be stored. Window thread: it sets the oscillators.
  static QString valuesRefusal(const Database& db);
  // All of them, one line each.
  static QStringList valuesRefusals(const Database& db);
  // Why a database image (the .bin layout, whatever the file's name) cannot be programmed as it
  // is; empty when it can. Window thread, as valuesRefusal.
  static QString databaseImageRefusal(const std::string& path);
  static bool encodeDb(Database& db, QByteArray& block);
  static bool writeDbFile(const QString& fileName, const QByteArray& block, Database& db);

  // Keywords.
  QString checkForUnknownKey(const QString& reportFormat);  // null: none found or not examined
  QList<KeyRow> fillKeyList(bool tpKeys);
  static bool isTransponderKey(int keyId);

  // Serial number.
  QString readSerialNumber();  // null on failure
  bool writeSerialNumber(const QString& sn);

  // Modem and SIM.
  int initModem(int step);  // the worker's next modem state
  bool resetModem();
  SimStatus getSimStatus();
  static QString getSimStatusString(SimStatus st);
  bool unlockSimSetNewPin(const QString& puk, const QString& pin);
  bool getPinChecking();
  bool setPinChecking(const QString& pin, bool enabled);
  bool sendATCmd(const QString& cmd);
  bool sendATCmdWaitOK(const QString& cmd, int timeout100ms);
  QString recvATCmd();         // null when nothing arrived
  QString recvProcessATCmd();  // what is already waiting, null when nothing
  bool sendSms(const QString& phoneNumber, const QString& msg);
  bool sslStoreCertificate(const QString& fileName, CertType type);

  // LEDs.
  bool updateLeds(LedState led1, LedState led2);

  // Tuning and self-tests.
  bool tune(const Transponder& tp);
  bool tuneRecord(tp_t record);
  bool signalLevel(float* lvl);
  bool makeTest(TestJob job);
  bool testUSBConn() { return makeTest(TEST_USB_CONN); }
  bool testFirmwares() { return makeTest(TEST_FIRMWARES); }
  bool testFlashWriteRead() { return makeTest(TEST_FLASH_WRITE_READ); }
  bool testModem() { return makeTest(TEST_MODEM_COMM); }
  bool testVoltages() { return makeTest(TEST_VOLTAGES); }
  bool testTunerComm() { return makeTest(TEST_TUNER_COMM); }

  UnitLink(const UnitLink&) = delete;
  UnitLink& operator=(const UnitLink&) = delete;

 private:
  friend class ConfigWrite;
  UnitLink();
  QString receive(int polls);
  CUnitLink& lib() { return CUnitLink::getInstance(); }

  uint16_t m_firmwareVersion = 0;
  std::shared_ptr<const ProgressDelegate> progressDelegate;
  std::shared_ptr<const ModemTransDelegate> modemTransDelegate;
};

}  // namespace vestrano
