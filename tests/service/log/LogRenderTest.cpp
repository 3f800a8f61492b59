// The report a log record stands for and its measurement rows, rendered with the configuration
// read together with the log.
#include <gtest/gtest.h>

#include <QLocale>

#include <vector>

#include "models/GenericProperties.h"
#include "models/Transponder.h"
#include "service/log/LogMsg.h"

using vestrano::GenericProperties;
using vestrano::LogMsg;
using vestrano::Transponder;

namespace {

// Templates and three transponders shared by every test. CC has both thresholds at 0. SetUp forces
// the C locale so that values use '.', and TearDown returns to the system locale.
class LogRender : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    props.set_city_name("Paris");
    props.set_signal_lost_message("Lost in %city at %DD.%MM %hh:%mm");
    // The template holds a literal backslash escape, which the rendered report shows as "\r\n".
    props.set_keep_alive_message("Alive %city\\x0A");
    props.set_transponder_message("%tpnum:%tpname %tpmer/%tpss L%tplock;");
    props.set_failed_message_header("Failed:");
    props.set_failed_transponder_message(" %tpname %tpmsl<%tptmer|%tpss<%tptss");
    props.set_rcovtp_msg_hdr("Back:");
    props.set_rcovtp_msg_tp(" %tpnum");

    tps.push_back(tp(0, "AA", 11953, vestrano::POLARIZATION::HORIZONTAL, 10.0f, 40.0f));
    tps.push_back(tp(1, "BB", 10817, vestrano::POLARIZATION::VERTICAL, 5.0f, 30.0f));
    tps.push_back(tp(2, "CC", 12000, vestrano::POLARIZATION::HORIZONTAL, 0.0f, 0.0f));
  }

  void TearDown() override { QLocale::setDefault(QLocale::system()); }

  // The IF frequency is the real frequency minus 10600 above 11700 MHz, otherwise minus 9750. For
  // example, 11953 gives 1353, which is what %tpif prints.
  static Transponder tp(int index, const char* name, int frequency, vestrano::POLARIZATION polarization, float minMer,
                        float minLevel) {
    Transponder t(index);
    t.setNickName(name);
    t.setRealFrequency(frequency);
    t.setFrequency(frequency - (frequency > 11700 ? 10600 : 9750));
    t.setPolarization(polarization);
    t.setSymbolRate(27500);
    t.setStandard(vestrano::DVB_STD::DVB_S2);
    t.setMinMER(minMer);
    t.setMinLevel(minLevel);
    return t;
  }

  // A record of the given type whose measurements are listed in transponder order.
  static LogMsg measured(uint8_t typeByte, const std::vector<std::pair<uint8_t, uint8_t>>& perTransponder) {
    // Pairs are pushed in reverse because setMerPwr's buffer starts with the last transponder.
    // Listing AA first here therefore makes AA transponder 1.
    std::vector<uint8_t> pairs;
    for (auto it = perTransponder.rbegin(); it != perTransponder.rend(); ++it) {
      pairs.push_back(it->first);
      pairs.push_back(it->second);
    }
    LogMsg msg;
    msg.init(typeByte, 0x123);
    msg.setMerPwr(pairs.data(), int32_t(perTransponder.size()));
    // This fixed date feeds the date placeholders, for example %DD.%MM giving "10.05".
    msg.dateTime = QDateTime(QDate(2019, 5, 10), QTime(10, 30), Qt::UTC);
    return msg;
  }

  GenericProperties props;
  std::vector<Transponder> tps;
};

}  // namespace

TEST_F(LogRender, MonitoringReportWithEveryTransponder) {
  const LogMsg msg = measured(0x60, {{123, 81}, {0, 1}});
  // {123,81} renders as 12.3/40.5. BB's MER byte is 0, and its %tplock renders 0.
  EXPECT_EQ(msg.createSms(props, tps), "Alive Paris\r\n1:AA 12.3/40.5 L1;2:BB 0/0.5 L0;");
}

TEST_F(LogRender, PlaceholdersOfATransponderLine) {
  // "%%" gives '%', %tpnum is 1-based, %tptmer and %tptss are the thresholds, %tpmsl repeats the
  // measured MER, and the unknown %tpsnr is left as written.
  props.set_transponder_message("100%% %tpnum %tpname %tpif %tpfreq %tppol %tpsr %tpstd %tpband %tpmer %tpss "
                                "%tplock %tptmer %tptss %tpmsl %tpsnr|");
  const LogMsg msg = measured(0x60, {{25, 50}});
  EXPECT_EQ(msg.createSms(props, tps),
            "Alive Paris\r\n100% 1 AA 1353 11953 HORIZONTAL 27500 DVB_S2 HIGH 2.5 25 1 10 40 2.5 %tpsnr|");
}

TEST_F(LogRender, FailureReportListsOnlyFailingTranspondersUnlessReportAll) {
  // AA meets both thresholds (10 dB, 40 dBuV), BB misses its level, CC has thresholds 0.
  const LogMsg msg = measured(0x40, {{100, 80}, {60, 59}, {0, 0}});
  props.set_report_All(false);
  // AA equals its thresholds exactly and is not listed, so only a value below a threshold fails.
  // CC, with zero thresholds, never fails.
  EXPECT_EQ(msg.createSms(props, tps), "Failed: BB 6<5|29.5<30");
  props.set_report_All(true);
  EXPECT_EQ(msg.createSms(props, tps), "Failed: AA 10<10|40<40 BB 6<5|29.5<30 CC 0<0|0<0");
}

TEST_F(LogRender, FailureReportWhoseTranspondersAllMeetTheirThresholdsIsOnlyTheHead) {
  props.set_report_All(false);
  // With no failing transponder the report is just the header, with no trailing space.
  EXPECT_EQ(measured(0x40, {{100, 80}, {50, 60}}).createSms(props, tps), "Failed:");
}

TEST_F(LogRender, RecoveryAndSignalReports) {
  // The recovery report repeats its per-transponder part for each measurement.
  EXPECT_EQ(measured(0x50, {{1, 1}, {2, 2}}).createSms(props, tps), "Back: 1 2");
  LogMsg loss(0x20);
  loss.dateTime = QDateTime(QDate(2019, 5, 10), QTime(10, 30), Qt::UTC);
  EXPECT_EQ(loss.createSms(props, tps), "Lost in Paris at 10.05 10:30");
  EXPECT_EQ(LogMsg(0x30).createSms(props, tps), "");  // signal_back_message not set: empty head
}

TEST_F(LogRender, KindsWithoutAReportRenderEmpty) {
  for (uint8_t typeByte : {0x00, 0x01, 0x90, 0xB1, 0xC1, 0xE0, 0xF0}) {
    LogMsg msg;
    msg.init(typeByte, 1);
    EXPECT_EQ(msg.createSms(props, tps), "") << int(typeByte);
  }
}

TEST_F(LogRender, MeasurementsBeyondTheTransponderArray) {
  const LogMsg msg = measured(0x60, {{10, 20}, {30, 40}, {50, 60}, {70, 80}});
  const std::vector<Transponder> two(tps.begin(), tps.begin() + 2);
  // Measurements past the array still print their number, with an empty name. In fillTpList such a
  // row is named by its zero-based index ("2", "3").
  EXPECT_EQ(msg.createSms(props, two), "Alive Paris\r\n1:AA 1/10 L1;2:BB 3/20 L1;3: 5/30 L1;4: 7/40 L1;");
  EXPECT_EQ(msg.fillTpList(props, two), (QList<QStringList>{{"AA", "1", "10"}, {"BB", "3", "20"}, {"2", "5", "30"},
                                                             {"3", "7", "40"}}));
  EXPECT_EQ(msg.createSms(props, {}), "Alive Paris\r\n1: 1/10 L1;2: 3/20 L1;3: 5/30 L1;4: 7/40 L1;");
}

TEST_F(LogRender, MeasurementRows) {
  const LogMsg msg = measured(0x60, {{123, 81}, {60, 50}});
  EXPECT_EQ(msg.fillTpList(props, tps), (QList<QStringList>{{"AA", "12.3", "40.5"}, {"BB", "6", "25"}}));
  // A record without measurements yields no rows.
  EXPECT_TRUE(LogMsg(0x60).fillTpList(props, tps).isEmpty());
}
