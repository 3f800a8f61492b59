// User settings: defaults, a round trip through the one file, the values of the earlier
// per-version layout taken over once, and the SIM PIN kept out of the file.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include "service/MyUserSettings.h"

using namespace vestrano;

namespace {

// A keyring in memory; `answers` false plays a system without one.
class FakeKeyring final : public SecretStore {
 public:
  explicit FakeKeyring(std::map<QString, QString>& entries, bool answers = true)
      : m_entries(entries), m_answers(answers) {}
  std::optional<QString> read(const QString& key) override {
    if (!m_answers || !m_entries.count(key)) return std::nullopt;
    return m_entries[key];
  }
  bool write(const QString& key, const QString& value) override {
    if (!m_answers) return false;
    m_entries[key] = value;
    return true;
  }

 private:
  std::map<QString, QString>& m_entries;
  bool m_answers;
};

class Settings : public ::testing::Test {
 protected:
  std::unique_ptr<MyUserSettings> open(const QString& version, bool keyringAnswers = true) {
    return std::make_unique<MyUserSettings>(folder(), legacyRoot(), version,
                                            std::make_unique<FakeKeyring>(keyring, keyringAnswers));
  }
  QString folder() const { return QDir(dir.path()).filePath("vestrano"); }
  QString legacyRoot() const { return QDir(dir.path()).filePath("Vestrano"); }
  QString filePath() const { return QDir(folder()).filePath("vestrano.conf"); }
  QByteArray fileText() {
    QFile f(filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A settings file of the earlier layout: <legacy root>/<version>/user.ini.
  void writeLegacy(const QString& version, const QString& phone, const QString& size = "640, 480") {
    QSettings f(QDir(legacyRoot()).filePath(version + "/user.ini"), QSettings::IniFormat);
    f.setValue("SmsPhoneNumber", phone);
    f.setValue("FormSize", size);
    f.setValue("UpgradeRequired", "false");
    f.sync();
    ASSERT_EQ(f.status(), QSettings::NoError);
  }

  QTemporaryDir dir;
  std::map<QString, QString> keyring;
};

}  // namespace

TEST_F(Settings, FirstRunHasTheDefaults) {
  auto s = open("1.0.0");
  EXPECT_EQ(s->FormLocation(), QPoint(0, 0));
  EXPECT_EQ(s->FormSize(), QSize(800, 660));
  EXPECT_FALSE(s->FormMaximized());
  EXPECT_EQ(s->SimPIN(), "");
  EXPECT_FALSE(s->KeyEnterSendCmd());
  EXPECT_TRUE(s->SmsPhoneNumber().isNull());
  EXPECT_TRUE(s->TestSmsPhoneNumber().isNull());
  EXPECT_EQ(s->FirmwareFile(), "");
  EXPECT_FALSE(s->FirmwareFile().isNull());
  EXPECT_EQ(s->ConfigFile(), "");
  EXPECT_EQ(s->SSLCACert(), "cacert.pem");
  EXPECT_EQ(s->SSLCert(), "cert.pem");
  EXPECT_EQ(s->SSLPrivKey(), "key.pem");
  // The constructor ran the upgrade step: the flag is stored as done.
  EXPECT_FALSE(s->UpgradeRequired());
  QSettings stored(s->fileName(), QSettings::IniFormat);
  EXPECT_EQ(stored.value("UpgradeRequired").toString(), "false");
  EXPECT_EQ(stored.value("FormSize").toString(), "800, 660");
}

TEST_F(Settings, RoundTrip) {
  {
    auto s = open("1.0.0");
    s->setFormLocation(QPoint(-8, 40));
    s->setFormSize(QSize(1024, 700));
    s->setFormMaximized(true);
    s->setKeyEnterSendCmd(true);
    s->setSmsPhoneNumber("+33612345678");
    s->setTestSmsPhoneNumber("0612");
    s->setFirmwareFile("/home/u/fw/unit.hex");
    s->setConfigFile("/home/u/cfg.txt");
    s->setSSLCACert("ca.pem");
    s->setSimPIN("4321");
    ASSERT_TRUE(s->Save());
  }
  auto s = open("1.0.0");
  EXPECT_EQ(s->FormLocation(), QPoint(-8, 40));
  EXPECT_EQ(s->FormSize(), QSize(1024, 700));
  EXPECT_TRUE(s->FormMaximized());
  EXPECT_TRUE(s->KeyEnterSendCmd());
  EXPECT_EQ(s->SmsPhoneNumber(), "+33612345678");
  EXPECT_EQ(s->TestSmsPhoneNumber(), "0612");
  EXPECT_EQ(s->FirmwareFile(), "/home/u/fw/unit.hex");
  EXPECT_EQ(s->ConfigFile(), "/home/u/cfg.txt");
  EXPECT_EQ(s->SSLCACert(), "ca.pem");
  EXPECT_EQ(s->SSLCert(), "cert.pem");
  EXPECT_EQ(s->SimPIN(), "4321");
  EXPECT_EQ(keyring["SimPIN"], "4321");
  EXPECT_FALSE(fileText().contains("4321"));
  EXPECT_FALSE(fileText().contains("SimPIN"));
}

TEST_F(Settings, EarlierLayoutIsTakenOverOnce) {
  // Per-version folders: the newest not newer than the program wins (its own version included).
  for (const auto& [version, phone] : {std::pair{"0.9.0", "old"}, std::pair{"0.10.2", "newer"},
                                       std::pair{"1.0.0", "this"}, std::pair{"2.0.0", "future"}}) {
    writeLegacy(version, phone);
  }
  QDir(legacyRoot()).mkpath("1.0.1-beta");  // not a version number: ignored
  auto s = open("1.0.0");
  EXPECT_EQ(s->SmsPhoneNumber(), "this");
  EXPECT_EQ(s->FormSize(), QSize(640, 480));
  EXPECT_FALSE(s->UpgradeRequired());
  EXPECT_TRUE(QFile::exists(filePath()));
  EXPECT_EQ(s->fileName(), filePath());
  // Once: a later change of the earlier file does not come back; the earlier file stays.
  writeLegacy("1.0.0", "changed");
  EXPECT_EQ(open("1.0.0")->SmsPhoneNumber(), "this");
  // A newer program keeps the same file and its values: nothing to take over again.
  {
    auto same = open("1.0.0");
    same->setSmsPhoneNumber("kept");
    ASSERT_TRUE(same->Save());
  }
  EXPECT_EQ(open("1.1.0")->SmsPhoneNumber(), "kept");
}

TEST_F(Settings, OnlyEarlierVersionsAreTakenOver) {
  writeLegacy("0.9.0", "old");
  writeLegacy("2.0.0", "future", "300, 200");
  auto s = open("1.0.0");
  EXPECT_EQ(s->SmsPhoneNumber(), "old");
  EXPECT_EQ(s->FormSize(), QSize(640, 480));
}

TEST_F(Settings, NothingToTakeOverGivesTheDefaults) {
  writeLegacy("2.0.0", "future");
  auto s = open("1.0.0");
  EXPECT_TRUE(s->SmsPhoneNumber().isNull());
  EXPECT_EQ(s->FormSize(), QSize(800, 660));
  EXPECT_FALSE(s->UpgradeRequired());
}

TEST_F(Settings, UnreadableValuesFallBackToTheirDefaults) {
  QDir().mkpath(folder());
  {
    QFile f(filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\nFormSize=wide\nFormLocation=10, 20\nFormMaximized=perhaps\nUpgradeRequired=false\n");
  }
  auto s = open("1.0.0");
  EXPECT_EQ(s->FormSize(), QSize(800, 660));
  EXPECT_EQ(s->FormLocation(), QPoint(10, 20));  // unquoted pair read back as a list
  EXPECT_FALSE(s->FormMaximized());
}

TEST_F(Settings, PinStaysInMemoryWhenNoKeyringAnswers) {
  auto s = open("1.0.0", false);
  s->setSimPIN("9876");
  ASSERT_TRUE(s->Save());
  EXPECT_EQ(s->SimPIN(), "9876");
  EXPECT_FALSE(fileText().contains("9876"));
  EXPECT_TRUE(keyring.empty());
  EXPECT_EQ(open("1.0.0", false)->SimPIN(), "");  // gone with the program
}

TEST_F(Settings, StalePinInTheFileIsRemovedOnSave) {
  {
    QSettings f(filePath(), QSettings::IniFormat);
    f.setValue("SimPIN", "1111");
  }
  auto s = open("1.0.0");
  EXPECT_EQ(s->SimPIN(), "");  // never read from the file
  ASSERT_TRUE(s->Save());
  EXPECT_FALSE(fileText().contains("1111"));
}
