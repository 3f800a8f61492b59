// Per-user settings that survive between runs: an INI file per program version, with the values
// of the previous version taken over on the first run of a new one. The SIM PIN lives in the
// system keyring (in memory only when no keyring answers), never in the file.
#pragma once

#include <QMap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

#include "service/SecretStore.h"

namespace vestrano {

class MyUserSettings {
 public:
  // The program's own settings: ~/.config/Vestrano/<version>/user.ini and the system keyring.
  MyUserSettings();
  // rootFolder holds one folder per program version.
  MyUserSettings(QString rootFolder, QString version, std::unique_ptr<SecretStore> secrets);

  QPoint FormLocation() const { return point("FormLocation"); }
  void setFormLocation(QPoint value) { setPoint("FormLocation", value); }
  QSize FormSize() const;
  void setFormSize(QSize value);
  bool FormMaximized() const { return boolean("FormMaximized"); }
  void setFormMaximized(bool value) { setBoolean("FormMaximized", value); }
  QString SimPIN() const { return m_simPin; }
  void setSimPIN(const QString& value);
  bool KeyEnterSendCmd() const { return boolean("KeyEnterSendCmd"); }
  void setKeyEnterSendCmd(bool value) { setBoolean("KeyEnterSendCmd", value); }
  QString SmsPhoneNumber() const { return m_values.value("SmsPhoneNumber"); }
  void setSmsPhoneNumber(const QString& value) { m_values["SmsPhoneNumber"] = value; }
  QString TestSmsPhoneNumber() const { return m_values.value("TestSmsPhoneNumber"); }
  void setTestSmsPhoneNumber(const QString& value) { m_values["TestSmsPhoneNumber"] = value; }
  bool UpgradeRequired() const { return boolean("UpgradeRequired"); }
  void setUpgradeRequired(bool value) { setBoolean("UpgradeRequired", value); }
  QString FirmwareFile() const { return m_values.value("FirmwareFile"); }
  void setFirmwareFile(const QString& value) { m_values["FirmwareFile"] = value; }
  QString ConfigFile() const { return m_values.value("ConfigFile"); }
  void setConfigFile(const QString& value) { m_values["ConfigFile"] = value; }
  // Configuration files last opened or saved, newest first.
  QStringList RecentFiles() const;
  void setRecentFiles(const QStringList& files);
  QString SSLCACert() const { return m_values.value("SSLCACert"); }
  void setSSLCACert(const QString& value) { m_values["SSLCACert"] = value; }
  QString SSLCert() const { return m_values.value("SSLCert"); }
  void setSSLCert(const QString& value) { m_values["SSLCert"] = value; }
  QString SSLPrivKey() const { return m_values.value("SSLPrivKey"); }
  void setSSLPrivKey(const QString& value) { m_values["SSLPrivKey"] = value; }

  // Stores every value; the PIN goes to the keyring. False when the file could not be written.
  bool Save();

  QString fileName() const;
  static QString defaultRootFolder();

 private:
  void load();
  void upgrade();
  QPoint point(const char* key) const;
  void setPoint(const char* key, QPoint value);
  bool boolean(const char* key) const;
  void setBoolean(const char* key, bool value);

  QString m_root;
  QString m_version;
  std::unique_ptr<SecretStore> m_secrets;
  QMap<QString, QString> m_values;  // stored text form; null: no value
  QString m_simPin;
  bool m_simPinChanged = false;
};

}  // namespace vestrano
