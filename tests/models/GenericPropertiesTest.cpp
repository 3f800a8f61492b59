/*
 * Exercises the property model from several sides: the signals its setters raise, the values a new
 * object holds, the Options bit-field helper, the category filter over the property table, the
 * table's description and display texts, reading and writing properties by name as text, the range
 * and format rules those writes enforce, the escape helpers in StringUtils, and the TextBinding
 * view of a text property. EventLog is the shared probe: it listens to both model signals and
 * records them in one list, so a test can assert the exact order of PropertyChanged and
 * ConfigChangedEvent emissions.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "unitlink/Platform.h"
#include "models/GenericProperties.h"
#include "models/MyCategoryAttribute.h"
#include "models/PropertyTable.h"
#include "models/StringUtils.h"
#include "models/TextBinding.h"

using namespace vestrano;

namespace {

// Records PropertyChanged names and ConfigChangedEvent (as "<config>") in the order raised.
class EventLog : public QObject {
 public:
  // Both lambdas use this log as their context object, so the connections are dropped with the
  // log; the config signal carries no name and is recorded as the fixed marker "<config>".
  explicit EventLog(GenericProperties& model) {
    connect(&model, &GenericProperties::PropertyChanged, this, [this](const QString& n) { events << n; });
    connect(&model, &GenericProperties::ConfigChangedEvent, this, [this] { events << QStringLiteral("<config>"); });
  }
  QStringList events;
};

// These are the values of a freshly built object, not those of an erased import: here
// mon_tbase_min is 0 and mon_tbase_enabled is true, while importing an all-0xFF sector gives -1
// and false.
TEST(GenericProperties, NewObjectValues) {
  GenericProperties model;
  EXPECT_TRUE(model.unique_id().isNull());
  EXPECT_EQ(model.timezone(), -128);
  EXPECT_EQ(model.tp_lof(), (QList<quint16>{0, 0, 0}));
  EXPECT_EQ(model.mon_tbase_min(), 0);
  EXPECT_TRUE(model.mon_tbase_enabled());
  EXPECT_EQ(model.interval(), 0);
  EXPECT_FALSE(model.report_All());
}

TEST(GenericProperties, NotifyingSetters) {
  GenericProperties model;
  EventLog log(model);
  // Writing the value the property already holds raises nothing, so a change check sits in front
  // of the notification.
  model.set_interval(0);
  EXPECT_TRUE(log.events.isEmpty());
  model.set_interval(30);
  // A notifying numeric change raises its own name first, then ConfigChangedEvent, then
  // PropertyChanged with "main", always in this order.
  EXPECT_EQ(log.events, (QStringList{"interval", "<config>", "main"}));

  log.events.clear();
  // Text setters raise only their own name, and the second identical write adds nothing.
  model.set_message_power_up(QStringLiteral("Up"));
  model.set_message_power_up(QStringLiteral("Up"));
  EXPECT_EQ(log.events, (QStringList{"message_power_up"}));

  log.events.clear();
  // These three setters change the value but raise no signal at all.
  model.set_city_name(QStringLiteral("Paris"));
  model.set_remote_port(443);
  model.set_trig_reports(3);
  EXPECT_TRUE(log.events.isEmpty());

  // Each of these setters must follow the same three-step pattern as interval; every case starts
  // from a cleared log so the sequences are checked separately.
  const std::pair<const char*, std::function<void()>> notifying[] = {
      {"mon_tbase_min", [&] { model.set_mon_tbase_min(5); }},
      {"mon_tp_fail_min", [&] { model.set_mon_tp_fail_min(5); }},
      {"number_of_failures", [&] { model.set_number_of_failures(5); }},
      {"failtp_loops", [&] { model.set_failtp_loops(5); }},
      {"report_All", [&] { model.set_report_All(true); }},
  };
  for (const auto& [name, set] : notifying) {
    log.events.clear();
    set();
    EXPECT_EQ(log.events, (QStringList{name, "<config>", "main"}));
  }

  log.events.clear();
  // RaiseConfigChanged skips the per-property name and raises only the config signal followed by
  // "main".
  model.RaiseConfigChanged();
  EXPECT_EQ(log.events, (QStringList{"<config>", "main"}));
}

// Disabling the time base first writes -1 through the min setter (its three events), then reports
// the toggle itself and mon_tbase_min once more before a second config and "main". Disabling again
// raises nothing, and re-enabling puts the minute back to 0.
TEST(GenericProperties, TimeBaseToggleRestartsAtMidnight) {
  GenericProperties model;
  model.set_mon_tbase_min(600);
  EventLog log(model);
  model.set_mon_tbase_enabled(false);
  EXPECT_EQ(model.mon_tbase_min(), -1);
  EXPECT_EQ(log.events, (QStringList{"mon_tbase_min", "<config>", "main", "mon_tbase_enabled", "mon_tbase_min",
                                     "<config>", "main"}));
  log.events.clear();
  model.set_mon_tbase_enabled(false);
  EXPECT_TRUE(log.events.isEmpty());
  model.set_mon_tbase_enabled(true);
  EXPECT_EQ(model.mon_tbase_min(), 0);
}

TEST(GenericProperties, OptionsBitRules) {
  GenericProperties::Options options;
  options.setValue(0x00F3);
  EXPECT_TRUE(options.b0());
  EXPECT_TRUE(options.b1());
  EXPECT_FALSE(options.b2());
  EXPECT_FALSE(options.b3());
  EXPECT_EQ(options.b54(), 3);
  options.set_b54(5);
  EXPECT_EQ(options.getValue(), 0x00D3);
  options.set_b3(true);
  options.set_b0(false);
  EXPECT_EQ(options.getValue(), 0x00DA);
  options.setValue(0xFFC0);
  options.set_b54(2);
  EXPECT_EQ(options.getValue(), 0xFFE0);  // bits 6..15 are left alone
  EXPECT_EQ(GenericProperties::Options::fields().size(), 5u);
}

// Only browsable entries are sorted into shown or hidden; each category is listed once after
// removeDuplicates, in table order.
TEST(GenericProperties, CategoryFilter) {
  const MyCategoryAttribute filter(QString::fromLatin1(MyCategoryAttribute::kMainGridFilter));
  QStringList shown, hidden;
  for (const PropertyInfo& p : propertyTable()) {
    if (!p.browsable) continue;
    (filter.equals(MyCategoryAttribute(QString::fromLatin1(p.category))) ? shown : hidden) << p.category;
  }
  shown.removeDuplicates();
  hidden.removeDuplicates();
  EXPECT_EQ(shown, (QStringList{"MAIN", "NETWORK", "TRANSPONDERS"}));
  EXPECT_EQ(hidden, (QStringList{"POWER-UP", "MONITORING", "NO-SIGNAL", "TP-FAILURE"}));
  // equals is not symmetric: the filter accepts "MAIN", but a "MAIN" attribute does not accept the
  // filter.
  EXPECT_FALSE(MyCategoryAttribute(QStringLiteral("MAIN")).equals(filter));
}

// Both an unknown name and a property without a description give an empty string rather than an
// error; display names keep their leading and trailing tabs, spaces and vertical tabs exactly as
// stored.
TEST(GenericProperties, TableTexts) {
  EXPECT_EQ(GenericProperties::getPropertyDescription(QStringLiteral("street_name")), QString(""));
  EXPECT_EQ(GenericProperties::getPropertyDescription(QStringLiteral("no_such")), QString(""));
  EXPECT_EQ(GenericProperties::getPropertyDescription(QStringLiteral("phone")),
            QString::fromUtf8("The recipient\u2019s phone number (separate by ; if more than one required)"));
  EXPECT_TRUE(GenericProperties::getPropertyDescription(QStringLiteral("sim_apn"))
                  .endsWith(QString::fromUtf8("e.g. \u201Cinternet\u201D OR \u201Cinternet,user,passwd\u201D")));
  EXPECT_EQ(QString::fromUtf8(findProperty(u"mon_tp_fail_min")->displayName), QString("\t\t Delay for tp event "));
  EXPECT_EQ(QString::fromUtf8(findProperty(u"failed_transponder_message")->displayName),
            QString(" Failed transponder message  \t"));
  EXPECT_EQ(QString::fromUtf8(findProperty(u"gps_long")->displayName), QString("\v\v GPS longitude"));
  EXPECT_EQ(GenericProperties::getPropertyDescription(QStringLiteral("tp_lof")),
            QString("Fictive values: LOF1,LOF2,LOSWITCH  [MHz]"));
  EXPECT_TRUE(GenericProperties::getPropertyDescription(QStringLiteral("trig_reports"))
                  .endsWith(QString("  11 : report every mon_tp_fail, until signal remains below threshold \n")));
  EXPECT_EQ(propertyTable().size(), 38u);  // 36 properties and the two plain fields
}

// All cases run on one model in order, so each expected output is whatever the last accepted write
// left: a refused write keeps the earlier value, hex input "0x1BB" is stored as 443, and an
// unknown name makes both set and get return false.
TEST(GenericProperties, TextAccessByName) {
  GenericProperties model;
  struct Case {
    const char* name;
    const char* in;
    bool accepted;
    const char* out;
  };
  const Case cases[] = {
      {"timezone", "-8", true, "-8"},       {"timezone", "-129", false, "-8"},
      {"remote_port", "0x1BB", true, "443"}, {"remote_port", "65536", false, "443"},
      {"report_All", "true", true, "true"}, {"report_All", "maybe", false, "true"},
      {"tp_lof", "5150,0,0", true, "5150,0,0"}, {"tp_lof", "1,2", false, "5150,0,0"},
      {"unique_id", "AB12", true, "AB12"},  {"th_cmp_param", "2", true, "2"},
      {"th_cmp_param", "256", false, "2"},  {"interval", "12x", false, "0"},
      {"no_such", "1", false, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setPropertyText(model, QLatin1String(c.name), QString::fromLatin1(c.in)), c.accepted) << c.name << c.in;
    QString out;
    EXPECT_EQ(getPropertyText(model, QLatin1String(c.name), out), c.out != nullptr);
    if (c.out != nullptr) {
      EXPECT_EQ(out, QString::fromLatin1(c.out)) << c.name;
    }
  }
}

// What the image can keep and the unit defines, the same for the grid and unitctl: nothing wraps
// (interval -5 would be stored as 65531), and phone numbers cannot carry anything but numbers.
TEST(GenericProperties, ValuesOutsideTheirRangeAreRefused) {
  struct Case {
    const char* name;
    const char* in;
    bool accepted;
  };
  const Case cases[] = {
      {"interval", "-5", false},
      {"interval", "70000", false},
      {"interval", "1441", false},
      {"interval", "0", true},
      {"interval", "1440", true},
      {"timezone", "-97", false},
      {"timezone", "97", false},
      {"timezone", "-96", true},
      {"timezone", "96", true},
      {"timezone", "-128", true},
      {"timezone", "-100", false},
      {"mon_tbase_min", "-2", false},
      {"mon_tbase_min", "-1", true},
      {"mon_tbase_min", "1440", false},
      {"number_of_failures", "256", false},
      {"failtp_loops", "-1", false},
      {"failtp_loops", "255", true},
      {"th_cmp_param", "3", false},
      {"tp_lof", "9750,10600,-1", false},
      {"remote_port", "-1", false},
      {"tp_tune_msec", "65535", true},
      {"phone", "+15550100", true},
      {"phone", "+1555;0042;+33", true},
      {"phone", "", true},
      {"phone", "+1555\r\nATD", false},
      {"phone", "1555;", false},
      {"phone", "+", false},
      {"phone", "1 555", false},
      {"phone", "15;;55", false},
      {"phone", "%phone", false},
  };
  for (const Case& c : cases) {
    GenericProperties model;
    model.set_interval(60);
    EXPECT_EQ(setPropertyText(model, QLatin1String(c.name), QString::fromLatin1(c.in)), c.accepted)
        << c.name << " " << c.in;
    if (!c.accepted) {
      EXPECT_EQ(model.interval(), 60);
    }
  }
  // allowedValues renders the same rule as readable text for the user.
  EXPECT_EQ(allowedValues(*findProperty(u"timezone")), QStringLiteral("-96..96 or -128"));
  EXPECT_EQ(allowedValues(*findProperty(u"interval")), QStringLiteral("0..1440"));
}

// fromMultiline keeps the CR and replaces the LF with the text escape, and Unescape turns that
// escape back into a line break without doubling the CR.
TEST(StringUtils, MultilineAndUnescape) {
  const QString display = QStringLiteral("a\r\nb");
  const QString text = StringUtils::fromMultiline(display);
  EXPECT_EQ(text, QStringLiteral("a\r\\x0Ab"));
  EXPECT_EQ(StringUtils::Unescape(text), display);

  struct Case {
    const char* in;
    const char* out;
  };
  const Case unescape[] = {
      {"\\x41", "A"},
      {"\\xab\\xcd\\xef!", "\xAB\xCD\xEF!"},  // lower-case digits
      {"ab\\xA", "ab\\xA"},  // an escape in the last three characters stays as typed
      {"\\x0D\\x0A", "\r\n"},
      {"x\\x0Ay", "x\r\ny"},
      {"\\x7z!", "\x07z!"},  // a single digit
      {"\\xZ1", "\\xZ1"},
      {"\\X41", "\\X41"},
  };
  for (const Case& c : unescape)
    EXPECT_EQ(StringUtils::Unescape(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
  // An LF followed by CR collapses into one LF escape, while a lone CR is left as it is.
  EXPECT_EQ(StringUtils::fromMultiline(QStringLiteral("a\n\rb\rc")), QStringLiteral("a\\x0Ab\rc"));
}

// charToHexBin returns 0 for a non-hex character, so callers must test with isHexChar first.
TEST(StringUtils, HexDigits) {
  EXPECT_TRUE(isHexChar(u'0'));
  EXPECT_TRUE(isHexChar(u'f'));
  EXPECT_TRUE(isHexChar(u'F'));
  EXPECT_FALSE(isHexChar(u'g'));
  EXPECT_EQ(charToHexBin(u'9'), 9);
  EXPECT_EQ(charToHexBin(u'b'), 11);
  EXPECT_EQ(charToHexBin(u'C'), 12);
  EXPECT_EQ(charToHexBin(u'x'), 0);
}

// The binding shows the unescaped form and stores the escaped form; its own writes do not raise
// displayTextChanged, but a change made directly on the model does, carrying the new text.
TEST(TextBinding, DisplayAndTextForms) {
  GenericProperties model;
  model.set_message_power_up(QStringLiteral("Up\\x0Anow"));
  auto binding = model.createTextBinding(QStringLiteral("message_power_up"));
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding->displayText(), QStringLiteral("Up\r\nnow"));

  QSignalSpy shown(binding.get(), &TextBinding::displayTextChanged);
  binding->setDisplayText(QStringLiteral("A\r\nB"));
  EXPECT_EQ(model.message_power_up(), QStringLiteral("A\r\\x0AB"));
  EXPECT_EQ(shown.count(), 0);  // own writes are not echoed
  model.set_message_power_up(QStringLiteral("C"));
  ASSERT_EQ(shown.count(), 1);
  EXPECT_EQ(shown.at(0).at(0).toString(), QStringLiteral("C"));

  std::string trace;
  // A non-text property has no binding: the call returns nullptr and reports through the trace
  // sink, which is captured here and then cleared again.
  unitlink::setTraceSink([&](const char* t) { trace += t; });
  EXPECT_EQ(model.createTextBinding(QStringLiteral("interval")), nullptr);
  unitlink::setTraceSink(nullptr);
  // rfind with position 0 only matches at the start, so this checks that the trace begins with the
  // prefix.
  EXPECT_EQ(trace.rfind("GenericProperties::createTextBinding exception:", 0), 0u);
}

}  // namespace
