// unitctl config history / restore / diff history:N, and the support bundle: every configuration write keeps what the
// demo unit held; a restore brings it back byte for byte and is itself kept; a damaged entry is
// skipped with a message.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "UnitctlRunner.h"

namespace clitest {
namespace {

class HistoryTest : public UnitctlTest {
 protected:
  QJsonArray entries(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--json", "config", "history"};
    args.insert(args.end(), extra.begin(), extra.end());
    const Result r = extra.empty() ? sim(args) : run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["entries"].toArray();
  }
  std::filesystem::path historyFolder() { return file("data") / "vestrano" / "history" / kSerial; }
  static constexpr const char* kSerial = "VST2607DEMO00042";
};

TEST_F(HistoryTest, EveryWriteKeepsTheOldConfigurationAndRestoreBringsItBackByteForByte) {
  ASSERT_EQ(sim({"config", "read", "--out", file("before.bin").string()}).exitCode, 0);
  EXPECT_EQ(entries().size(), 0) << "reading keeps nothing";

  ASSERT_EQ(sim({"config", "set", "interval", "30"}).exitCode, 0);
  ASSERT_EQ(sim({"tp", "set", "3", "min_mer=7.5"}).exitCode, 0);
  ASSERT_EQ(sim({"config", "write", file("before.bin").string()}).exitCode, 0);
  ASSERT_EQ(sim({"database", file("before.bin").string()}).exitCode, 0);
  QJsonArray list = entries();
  ASSERT_EQ(list.size(), 4);
  const struct {
    const char* writer;
    const char* changes;
  } expected[] = {
      // newest first
      {"unitctl database ", "no change"},
      {"unitctl config write ", "interval; transponder 3"},
      {"unitctl tp set", "transponder 3"},
      {"unitctl config set interval", "interval"},
  };
  for (int i = 0; i < 4; ++i) {
    const QJsonObject e = list[i].toObject();
    EXPECT_EQ(e["number"].toInt(), i + 1);
    EXPECT_TRUE(e["replacedBy"].toString().startsWith(expected[i].writer)) << e["replacedBy"].toString().toStdString();
    EXPECT_EQ(e["changes"].toString(), expected[i].changes);
  }
  for (const auto& entry : std::filesystem::directory_iterator(historyFolder()))
    EXPECT_EQ(std::filesystem::status(entry).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // Entry 4 is what the unit held before the first write; entry 2 the state after tp set.
  Result diff = sim({"config", "diff", "history:4", "device"});
  EXPECT_EQ(diff.exitCode, 0) << diff.out << diff.err;  // config write put the same back
  diff = sim({"config", "diff", "history:2", "history:4"});
  EXPECT_EQ(diff.exitCode, 1);
  EXPECT_NE(diff.out.find("interval"), std::string::npos) << diff.out;
  EXPECT_NE(diff.out.find("MinMER"), std::string::npos) << diff.out;

  const Result restored = sim({"config", "restore", "2"});
  ASSERT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_NE(restored.err.find("restored"), std::string::npos) << restored.err;
  ASSERT_EQ(sim({"config", "read", "--out", file("restored.bin").string()}).exitCode, 0);
  ASSERT_EQ(sim({"config", "diff", "history:3", "device"}).exitCode, 0) << "the state of entry 2 is back";

  // The restore's own write is kept: undoing it brings back the unit's first configuration.
  list = entries();
  ASSERT_EQ(list.size(), 5);
  EXPECT_TRUE(list[0].toObject()["replacedBy"].toString().startsWith("unitctl config restore 2"));
  ASSERT_EQ(sim({"config", "restore", "1"}).exitCode, 0);
  ASSERT_EQ(sim({"config", "read", "--out", file("after.bin").string()}).exitCode, 0);
  EXPECT_EQ(readFile(file("after.bin")), readFile(file("before.bin")));

  // Numbers outside the history are refused before the unit is written.
  for (const char* n : {"0", "99", "x", "-1"}) {
    const Result r = sim({"config", "restore", n});
    EXPECT_EQ(r.exitCode, 2) << n << r.err;
  }
  EXPECT_EQ(entries().size(), 6);
}

TEST_F(HistoryTest, ADamagedEntryIsSkippedWithAMessageAndTheRestStillWorks) {
  ASSERT_EQ(sim({"config", "set", "interval", "30"}).exitCode, 0);
  writeFile(historyFolder() / "20000101-000000-000-00.json", "{\"format\": \"vestrano-config-his");
  writeFile(historyFolder() / "20991231-235959-999-00.json", "");

  const Result r = sim({"config", "history"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("unitctl config set interval"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("20000101-000000-000-00.json: not a history entry"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("20991231-235959-999-00.json"), std::string::npos) << r.err;

  const Result restored = sim({"config", "restore", "1"});
  EXPECT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_NE(restored.err.find("skipped"), std::string::npos);
  const Result value = sim({"config", "get", "interval"});
  EXPECT_NE(value.out.find("60"), std::string::npos) << value.out;
}

TEST_F(HistoryTest, SerialOptionListsAHistoryWithoutTheUnit) {
  ASSERT_EQ(sim({"config", "set", "interval", "30"}).exitCode, 0);
  EXPECT_EQ(entries({"--serial", kSerial}).size(), 1);
  EXPECT_EQ(entries({"--serial", "VST2607A99999999"}).size(), 0);
  const Result bad = run({"config", "history", "--serial", "../x"});
  EXPECT_EQ(bad.exitCode, 2) << bad.err;
}

// unitctl firmware --plan: what a HEX file would erase and write, from the file alone; a file
// that overwrites the configuration warns, and the update asks again (refused without --yes).
TEST_F(HistoryTest, FirmwarePlanListsRegionsAndWarnsAboutTheConfiguration) {
  writeFile(file("vestrano-5.3.hex"),
            ":020000040000FA\n:04100000DEADBEEFB4\n:04140000DEADBEEFB0\n:04E00000DEADBEEFE4\n:00000001FF\n");
  const Result plan = run({"firmware", "--plan", file("vestrano-5.3.hex").string()});  // no unit at all
  ASSERT_EQ(plan.exitCode, 0) << plan.err;
  EXPECT_NE(plan.out.find("0x01000-0x017FF     2 KB  program memory"), std::string::npos) << plan.out;
  EXPECT_NE(plan.out.find("0x0E000-0x0E3FF     1 KB  configuration"), std::string::npos) << plan.out;
  EXPECT_NE(plan.out.find("Firmware version: 5.3 (from the file name)"), std::string::npos) << plan.out;
  EXPECT_NE(plan.out.find("Warning: it overwrites the unit's configuration"), std::string::npos) << plan.out;

  const Result update = sim({"firmware", file("vestrano-5.3.hex").string()});
  EXPECT_EQ(update.exitCode, 2);
  EXPECT_NE(update.err.find("not updated (--yes updates anyway)"), std::string::npos) << update.err;
  EXPECT_EQ(entries().size(), 0) << "nothing was written";

  writeFile(file("bad.hex"), ":020000040000FA\n:04100000DEADBEEFB5\n:00000001FF\n");
  const Result bad = run({"firmware", "--plan", file("bad.hex").string()});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("line 2: bad checksum"), std::string::npos) << bad.err;
}

// unitctl report: one archive with every part, nothing secret in it; a part that cannot be read
// is listed with the reason and the archive is still written.
TEST_F(HistoryTest, SupportBundleHoldsEveryPartAndNoSecret) {
  ASSERT_EQ(sim({"config", "set", "PIN"}, {{"UNITCTL_NEW_PIN", "1234"}}).exitCode, 0);
  ASSERT_EQ(sim({"config", "set", "sim_apn", "internet,alice,s3cr3tpw"}).exitCode, 0);
  const Result r = sim({"report", "--out", file("support.zip").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_EQ(std::filesystem::status(file("support.zip")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const Result listing = shell("unzip -Z1 " + quote(file("support.zip").string()));
  for (const char* part : {"parts.txt", "versions.txt", "unit.txt", "configuration.txt", "eventlog.csv",
                           "selftest.txt", "sim.txt", "trace.txt"})
    EXPECT_NE(listing.out.find(part), std::string::npos) << part << '\n' << listing.out;
  const Result all = shell("unzip -p " + quote(file("support.zip").string()));
  // The demo PIN appears nowhere; the demo site's longitude (-8.1234) holds the same digits.
  std::size_t pins = 0;
  for (std::size_t at = all.out.find("1234"); at != std::string::npos; at = all.out.find("1234", at + 1))
    if (at < 3 || all.out.compare(at - 3, 3, "-8.") != 0) ++pins;
  EXPECT_EQ(pins, 0u) << "the demo PIN";
  EXPECT_NE(all.out.find("sim_pin=  "), std::string::npos) << "left out";
  EXPECT_EQ(all.out.find("s3cr3tpw"), std::string::npos);
  EXPECT_EQ(all.out.find("alice"), std::string::npos);
  EXPECT_NE(all.out.find("sim_apn=\"internet,***,***\""), std::string::npos);
  EXPECT_NE(all.out.find("Serial number: VST2607DEMO00042"), std::string::npos);
  EXPECT_NE(all.out.find("flash: passed"), std::string::npos);
  EXPECT_NE(all.out.find("number,event,date_time"), std::string::npos);
  EXPECT_NE(all.out.find("Qt 6."), std::string::npos);

  // No unit: the parts that need one are listed with the reason; the archive is still written.
  const Result alone = run({"report", "--out", file("alone.zip").string()});
  EXPECT_EQ(alone.exitCode, 0) << alone.err;
  const Result parts = shell("unzip -p " + quote(file("alone.zip").string()) + " parts.txt");
  EXPECT_NE(parts.out.find("configuration.txt: not read: no unit could be reached"), std::string::npos) << parts.out;
  EXPECT_NE(parts.out.find("versions.txt: included"), std::string::npos) << parts.out;
}

}  // namespace
}  // namespace clitest
