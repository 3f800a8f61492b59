#include "service/MyUserSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QVersionNumber>
#include <cstdio>
#include <exception>

#ifndef VESTRANO_VERSION
#define VESTRANO_VERSION "0.0.0"
#endif

namespace vestrano {

namespace {

struct SettingDefault {
  const char* key;
  const char* defaultText;  // null: no default
};

// Every key but SimPIN, which is kept in the keyring. Defaults in their stored text form.
constexpr SettingDefault kSettings[] = {
    {"FormLocation", "0, 0"},     {"FormSize", "800, 660"},    {"FormMaximized", "false"},
    {"KeyEnterSendCmd", "false"}, {"SmsPhoneNumber", nullptr}, {"TestSmsPhoneNumber", nullptr},
    {"UpgradeRequired", "true"},  {"FirmwareFile", ""},        {"ConfigFile", ""},
    {"SSLCACert", "cacert.pem"},  {"SSLCert", "cert.pem"},     {"SSLPrivKey", "key.pem"},
    {"RecentFiles", ""},
};

const QString kSimPinKey = QStringLiteral("SimPIN");
const QString kFileName = QStringLiteral("vestrano.conf");
const QString kLegacyFileName = QStringLiteral("user.ini");  // in <legacy root>/<version>/

QString defaultText(const QString& key) {
  for (const SettingDefault& s : kSettings)
    if (key == QLatin1String(s.key)) return s.defaultText ? QString::fromLatin1(s.defaultText) : QString();
  return QString();
}

// "x, y" or "width, height"
bool parsePair(const QString& text, int& first, int& second) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 2) return false;
  bool ok1 = false, ok2 = false;
  first = parts[0].trimmed().toInt(&ok1);
  second = parts[1].trimmed().toInt(&ok2);
  return ok1 && ok2;
}

QString pairText(int first, int second) { return QStringLiteral("%1, %2").arg(first).arg(second); }

// Reads the known keys of a stored file; keys missing there keep their current value.
void readFile(const QString& path, QMap<QString, QString>& values) {
  QSettings file(path, QSettings::IniFormat);
  for (const SettingDefault& s : kSettings) {
    const QString key = QString::fromLatin1(s.key);
    if (!file.contains(key)) continue;
    // A hand-edited "x, y" without quotes reads back as a list.
    const QVariant value = file.value(key);
    values[key] = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                           : value.toString();
  }
}

}  // namespace

QString MyUserSettings::defaultFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("vestrano"));
}

QString MyUserSettings::defaultLegacyRoot() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("Vestrano"));
}

MyUserSettings::MyUserSettings()
    : MyUserSettings(defaultFolder(), defaultLegacyRoot(), QStringLiteral(VESTRANO_VERSION),
                     systemKeyring(QStringLiteral("Vestrano"))) {}

MyUserSettings::MyUserSettings(QString folder, QString version, std::unique_ptr<SecretStore> secrets)
    : MyUserSettings(std::move(folder), QString(), std::move(version), std::move(secrets)) {}

MyUserSettings::MyUserSettings(QString folder, QString legacyRoot, QString version,
                               std::unique_ptr<SecretStore> secrets)
    : m_folder(std::move(folder)),
      m_legacyRoot(std::move(legacyRoot)),
      m_version(std::move(version)),
      m_secrets(std::move(secrets)) {
  for (const SettingDefault& s : kSettings)
    m_values[QString::fromLatin1(s.key)] = s.defaultText ? QString::fromLatin1(s.defaultText) : QString();
  load();
  if (UpgradeRequired()) {
    try {
      upgrade();
      setUpgradeRequired(false);
      Save();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "settings upgrade failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "settings upgrade failed\n");
    }
  }
}

QString MyUserSettings::fileName() const { return QDir(m_folder).filePath(kFileName); }

void MyUserSettings::load() {
  if (QFile::exists(fileName())) readFile(fileName(), m_values);
  if (m_secrets)
    m_simPin = m_secrets->read(kSimPinKey).value_or(QString(""));
  else
    m_simPin = QString("");
}

// Takes over the values that the earlier layout kept for the newest version not newer than this
// one (a newer version's file was written by a program that knows keys this one does not). Runs
// once: the file then exists with UpgradeRequired false, for this version and every later one.
// The earlier file stays, for a program of that layout that is started again.
void MyUserSettings::upgrade() {
  if (m_legacyRoot.isEmpty()) return;
  const QVersionNumber current = QVersionNumber::fromString(m_version);
  QVersionNumber best;
  QString bestFolder;
  const QStringList folders = QDir(m_legacyRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& folder : folders) {
    qsizetype suffix = 0;
    const QVersionNumber v = QVersionNumber::fromString(folder, &suffix);
    if (v.isNull() || suffix != folder.size() || v > current) continue;
    if (!QFile::exists(QDir(QDir(m_legacyRoot).filePath(folder)).filePath(kLegacyFileName))) continue;
    if (best.isNull() || v > best) {
      best = v;
      bestFolder = folder;
    }
  }
  if (bestFolder.isEmpty()) return;
  QMap<QString, QString> previous = m_values;
  readFile(QDir(QDir(m_legacyRoot).filePath(bestFolder)).filePath(kLegacyFileName), previous);
  previous[QStringLiteral("UpgradeRequired")] = m_values.value(QStringLiteral("UpgradeRequired"));
  m_values = previous;
}

bool MyUserSettings::Save() {
  if (!QDir().mkpath(m_folder)) return false;
  {
    QSettings file(fileName(), QSettings::IniFormat);
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
      if (it.value().isNull())
        file.remove(it.key());
      else
        file.setValue(it.key(), it.value());
    }
    file.remove(kSimPinKey);  // secrets never go into the file
    file.sync();
    if (file.status() != QSettings::NoError) return false;
  }
  if (m_simPinChanged && m_secrets && m_secrets->write(kSimPinKey, m_simPin)) m_simPinChanged = false;
  return true;
}

void MyUserSettings::setSimPIN(const QString& value) {
  if (value == m_simPin) return;
  m_simPin = value;
  m_simPinChanged = true;
}

QSize MyUserSettings::FormSize() const {
  int w = 0, h = 0;
  if (!parsePair(m_values.value("FormSize"), w, h)) parsePair(defaultText("FormSize"), w, h);
  return QSize(w, h);
}

void MyUserSettings::setFormSize(QSize value) {
  m_values["FormSize"] = pairText(value.width(), value.height());
}

QPoint MyUserSettings::point(const char* key) const {
  int x = 0, y = 0;
  if (!parsePair(m_values.value(key), x, y)) parsePair(defaultText(key), x, y);
  return QPoint(x, y);
}

void MyUserSettings::setPoint(const char* key, QPoint value) {
  m_values[key] = pairText(value.x(), value.y());
}

// One path per line: paths may hold commas, which the settings file would split.
QStringList MyUserSettings::RecentFiles() const {
  return m_values.value("RecentFiles").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void MyUserSettings::setRecentFiles(const QStringList& files) {
  m_values["RecentFiles"] = files.join(QLatin1Char('\n'));
}

bool MyUserSettings::boolean(const char* key) const {
  const QString text = m_values.value(key).trimmed().toLower();
  if (text == QLatin1String("true")) return true;
  if (text == QLatin1String("false")) return false;
  return defaultText(key) == QLatin1String("true");
}

void MyUserSettings::setBoolean(const char* key, bool value) {
  m_values[key] = value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace vestrano
