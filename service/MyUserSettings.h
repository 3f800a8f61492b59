// Per-user settings that survive between runs and upgrades: one INI file for every program
// version. The values of the earlier layout (one folder per version) are taken over once, on the
// first run that finds no file. The SIM PIN lives in the system keyring (in memory only when no
// keyring answers), never in the file.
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
  // The program's own settings: ~/.config/vestrano/vestrano.conf (taken over once from
  // ~/.config/Vestrano/<version>/user.ini) and the system keyring.
  MyUserSettings();
  // The file vestrano.conf in `folder`, with nothing to take over.
  MyUserSettings(QString folder, QString version, std::unique_ptr<SecretStore> secrets);
  // legacyRoot: the earlier layout's folder, holding one folder per program version; the newest
  // version not newer than `version` is taken over when `folder` holds no file yet.
  MyUserSettings(QString folder, QString legacyRoot, QString version, std::unique_ptr<SecretStore> secrets);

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
  static QString defaultFolder();
  static QString defaultLegacyRoot();

 private:
  void load();
  void upgrade();
  QPoint point(const char* key) const;
  void setPoint(const char* key, QPoint value);
  bool boolean(const char* key) const;
  void setBoolean(const char* key, bool value);

  QString m_folder;
  QString m_legacyRoot;
  QString m_version;
  std::unique_ptr<SecretStore> m_secrets;
  QMap<QString, QString> m_values;  // stored text form; null: no value
  QString m_simPin;
  bool m_simPinChanged = false;
};

}  // namespace vestrano
