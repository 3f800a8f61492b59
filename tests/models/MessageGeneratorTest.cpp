/*
 * Checks how message templates become text: replaceTag's width rules, header placeholders for
 * time, date and zone, the different order of "%%" handling for headers and transponder lines, the
 * per-transponder list with unused entries skipped, the sample measurement values, and the
 * simulated outage list. Every message test passes the fixed kTime, so time placeholders give
 * known digits, and builds transponders through tp so only the fields a template reads are set.
 */
#include <gtest/gtest.h>

#include <array>

#include <QLocale>
#include <QRegularExpression>

#include "models/GenericProperties.h"
#include "models/MessageGenerator.h"
#include "models/Transponder.h"

using namespace vestrano;

namespace {

// Fixed instant: %hh:%mm gives "09:05" and %ss gives "04" whatever the clock says.
const QDateTime kTime(QDate(2026, 3, 7), QTime(9, 5, 4));

// Builds a transponder with a name, real frequency and polarization; the L-band frequency defaults
// to 1000, and passing 0 makes the entry count as unused in monitoring lists.
Transponder tp(const char* name, int real, POLARIZATION pol, int lband = 1000) {
  Transponder t;
  t.setNickName(QString::fromLatin1(name));
  t.setFrequency(lband);
  t.setRealFrequency(real);
  t.setPolarization(pol);
  return t;
}

// An optional run of at most three digits, up to 255, cuts the value to that many characters; 0 or
// a width larger than the value gives the whole value. Only the form of the first placeholder
// found is replaced, at every place it occurs, so in "%3city %city %3city" both "%3city" become
// "Par" and the bare "%city" stays.
TEST(ReplaceTag, Widths) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"in %city!", "in Paris!"},
      {"%3city", "Par"},
      {"%0city", "Paris"},
      {"%9city", "Paris"},
      {"%city %3city", "Paris %3city"},  // the first placeholder found decides
      {"%3city %city %3city", "Par %city Par"},
      {"%1234city", "%1234city"},  // longer digit run: no placeholder
      {"%256city", "%256city"},
      {"%255city", "Paris"},
      {"%5.1city", "%5.1city"},
      {"%country", "%country"},
      {"no tag", "no tag"},
  };
  for (const Case& c : cases) {
    QString buffer = QString::fromLatin1(c.in);
    replaceTag(buffer, QStringLiteral("city"), QStringLiteral("Paris"));
    EXPECT_EQ(buffer, QString::fromLatin1(c.out)) << c.in;
  }
  QString buffer = QStringLiteral("[%city]");
  // A null value removes the placeholder completely.
  replaceTag(buffer, QStringLiteral("city"), QString());
  EXPECT_EQ(buffer, QStringLiteral("[]"));
}

TEST(GenerateMessage, HeaderPlaceholders) {
  GenericProperties model;
  model.set_city_name(QStringLiteral("Paris"));
  model.set_signal_lost_message(QStringLiteral("Alarm in %city at %hh:%mm"));
  EXPECT_EQ(model.generateMessage(SMS_TYPE::SIGNAL_LOSS, kTime), QStringLiteral("Alarm in Paris at 09:05"));

  model.set_signal_back_message(QStringLiteral("%YY-%MM-%DD %ss %time|%date %tz 100%%"));
  const QLocale locale;
  // The zone text is built from the whole hours of the local UTC offset with an explicit sign, so
  // the check holds on any test machine.
  const int offset = kTime.offsetFromUtc() / 3600;
  const QString tz = (kTime.offsetFromUtc() < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(std::abs(offset));
  EXPECT_EQ(model.generateMessage(SMS_TYPE::SIGNAL_BACK, kTime),
            QStringLiteral("26-03-07 04 ") + locale.toString(kTime.time(), QLocale::ShortFormat) + "|" +
                locale.toString(kTime.date(), QLocale::ShortFormat) + " " + tz + " 100%");

  // Short or missing templates give an empty preview.
  for (const char* shortTemplate : {"", "%", "ab"}) {
    model.set_keep_alive_message(QString::fromLatin1(shortTemplate));
    EXPECT_EQ(model.generateMessage(SMS_TYPE::MONITORING, kTime), QString("")) << shortTemplate;
  }
  // An unknown message type gives an empty preview.
  EXPECT_EQ(model.generateMessage(SMS_TYPE::UNKNOWN, kTime), QString(""));
}

TEST(GenerateMessage, PercentOrderDiffersBetweenHeaderAndTransponderText) {
  GenericProperties model;
  model.set_city_name(QStringLiteral("Paris"));
  // Header: placeholders first, then "%%" -> "%": "%%city" keeps the "%" of its first half.
  model.set_keep_alive_message(QStringLiteral("H %%city %%hh"));
  // Transponder text: "%%" -> "%" first, so "%%tpname" becomes the name.
  model.set_transponder_message(QStringLiteral("[%%tpname %%]"));
  const std::array<Transponder, 1> list{tp("X1", 11953, POLARIZATION::HORIZONTAL)};
  // Header and transponder lines are joined with nothing in between, so the bracketed line follows
  // "09" directly.
  EXPECT_EQ(model.generateMessageWithTpList(SMS_TYPE::MONITORING, kTime, list),
            QStringLiteral("H %Paris 09[X1 %]"));
}

// Transponder(1) carries no name or frequency and X4 has L-band 0; both are skipped, and %tpnum is
// the 1-based position in the array, so X2 is numbered 3.
TEST(GenerateMessage, MonitoringListSkipsUnusedTransponders) {
  GenericProperties model;
  model.set_keep_alive_message(QStringLiteral("OK:"));
  model.set_transponder_message(QStringLiteral("%tpnum:%tpname %tpfreq%tppol;"));
  std::array<Transponder, 5> list{tp("X1", 11953, POLARIZATION::HORIZONTAL), Transponder(1),
                                  tp("X2", 10817, POLARIZATION::VERTICAL), tp("X3", 11000, POLARIZATION::HORIZONTAL),
                                  tp("X4", 12000, POLARIZATION::HORIZONTAL, 0)};
  EXPECT_EQ(model.generateMessageWithTpList(SMS_TYPE::MONITORING, kTime, list),
            QStringLiteral("OK:1:X1 11953HORIZONTAL;3:X2 10817VERTICAL;4:X3 11000HORIZONTAL;"));

  // With a null transponder template only the header remains, and a signal-loss message never
  // lists transponders.
  model.set_transponder_message(QString());
  EXPECT_EQ(model.generateMessageWithTpList(SMS_TYPE::MONITORING, kTime, list), QStringLiteral("OK:"));
  model.set_signal_lost_message(QStringLiteral("LOST"));
  EXPECT_EQ(model.generateMessageWithTpList(SMS_TYPE::SIGNAL_LOSS, kTime, list), QStringLiteral("LOST"));
}

// With no measurements, the sample values are MER 2.3, level -22.1 and SNR 15.8 with lock 1;
// %tptmer and %tptss come from the transponder's own minimums, and the unknown %tpcber is left as
// typed. Numbers are formatted with the current locale, 7 significant digits and no group
// separator.
TEST(GenerateMessage, SampleTransponderValues) {
  GenericProperties model;
  model.set_rcovtp_msg_hdr(QStringLiteral("REC"));
  model.set_rcovtp_msg_tp(
      QStringLiteral("|%tpif %tpsr %tpstd %tpband %tpmer %tpss %tpsnr %tplock %tptmer %tptss %tpmsl %tpcber"));
  Transponder t = tp("A", 11953, POLARIZATION::HORIZONTAL, 1353);
  t.setSymbolRate(27500);
  t.setStandard(DVB_STD::DVB_S2);
  t.setMinMER(12.3f);
  t.setMinLevel(40.5f);
  const std::array<Transponder, 1> list{t};
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  auto n = [&](double v) { return locale.toString(v, 'g', 7); };
  EXPECT_EQ(model.generateMessageWithTpList(SMS_TYPE::TP_RECOVER, kTime, list),
            QStringLiteral("REC|1353 27500 DVB_S2 HIGH ") + n(2.3) + " " + n(-22.1) + " " + n(15.8) + " 1 " +
                n(12.3) + " " + n(40.5) + " " + n(2.3) + " %tpcber");
}

TEST(GenerateMessage, FailureReportListsOnlyFailingUnlessReportAll) {
  GenericProperties model;
  model.set_failed_message_header(QStringLiteral("FAIL"));
  model.set_failed_transponder_message(QStringLiteral(" %tpname"));
  // The template " %tpname" supplies the space in front of each listed name.
  auto make = [](const char* name, float mer, float level) {
    Transponder t = tp(name, 11953, POLARIZATION::HORIZONTAL);
    t.setMinMER(mer);
    t.setMinLevel(level);
    return t;
  };
  // Thresholds compared with the sample MER 2.3 dB and level -22.1 dBuV.
  const std::array<Transponder, 3> list{make("A", 2.3f, 0.0f), make("B", 2.4f, 0.0f), make("C", 0.0f, 0.0f)};
  EXPECT_EQ(model.generateMessageWithTpList(SMS_TYPE::TP_PROBLEM, kTime, list), QStringLiteral("FAIL A B C"));
  model.set_report_All(true);
  EXPECT_EQ(model.generateMessageWithTpList(SMS_TYPE::TP_PROBLEM, kTime, list), QStringLiteral("FAIL A B C"));
}

// %outages is expanded only when the sample flag is passed; the text then matches
// simulateOutages() on the same object.
TEST(GenerateMessage, OutageListOnlyInSamples) {
  GenericProperties model;
  model.set_message_power_up(QStringLiteral("Up:%outages"));
  EXPECT_EQ(model.generateMessage(SMS_TYPE::POWER_UP, kTime), QStringLiteral("Up:%outages"));
  const QString sample = model.generateMessage(SMS_TYPE::POWER_UP, kTime, true);
  EXPECT_EQ(sample, QStringLiteral("Up:") + model.simulateOutages());
}

// The list holds seven CR LF terminated lines, so splitting gives eight parts with an empty last
// one. The first outage starts 7 days, 14 hours and 59 minutes before now, each lasts 14 minutes,
// and each next one starts 8 hours 14 minutes later.
TEST(SimulateOutages, ShapeAndCaching) {
  GenericProperties model;
  const QDateTime now(QDate(2026, 1, 20), QTime(12, 0));
  const QString list = model.simulateOutages(now);
  const QStringList lines = list.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 8);
  EXPECT_TRUE(lines.last().isEmpty());
  const QRegularExpression shape(QStringLiteral(R"(^# (\d\d/\d\d/\d\d \d\d:\d\d) - (\d\d/\d\d/\d\d \d\d:\d\d)$)"));
  QDateTime expectedStart = now.addSecs(-((7 * 24 + 14) * 3600 + 59 * 60));
  for (int i = 0; i < 7; ++i) {
    const auto match = shape.match(lines[i]);
    ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
    // Qt reads a two-digit "yy" year into the 1900s, so 100 years are added before comparing.
    const QDateTime start = QDateTime::fromString(match.captured(1), QStringLiteral("yy/MM/dd HH:mm")).addYears(100);
    const QDateTime end = QDateTime::fromString(match.captured(2), QStringLiteral("yy/MM/dd HH:mm")).addYears(100);
    EXPECT_EQ(start, expectedStart) << i;
    EXPECT_EQ(start.secsTo(end), 14 * 60);
    expectedStart = expectedStart.addSecs((8 * 60 + 14) * 60);
  }
  EXPECT_EQ(lines[0], QStringLiteral("# 26/01/12 21:01 - 26/01/12 21:15"));
  // Made once per object.
  EXPECT_EQ(model.simulateOutages(now.addDays(3)), list);
  EXPECT_EQ(model.simulateOutages(), list);
}

}  // namespace
