// The four report editor pages: binding (pickers, number and check boxes, the change events it
// raises), edits that change the model (preview and modified mark) or not, the stale
// failed-transponder preview, line breaks, bind failures, and the power-up options grid.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QDir>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimeEdit>
#include <QtTest>

#include "GuiFixture.h"
#include "JTextBox.h"
#include "PropertyGrid.h"
#include "TextBoxBinding.h"
#include "reports/MonitoringView.h"
#include "reports/PowerUpView.h"
#include "reports/ReportNoSignalView.h"
#include "reports/ReportTpFailureView.h"
#include "unitlink/Platform.h"

using vestrano::GenericProperties;
using vestrano::Transponder;

namespace {

// Drives the four report editor pages and the main window through their widgets, checking what
// each edit writes into a GenericProperties model, which change events it raises and what the
// preview boxes show. threeTransponders builds a 32-entry list whose first three entries carry
// names and frequencies; the previews are filled from these. TraceCapture redirects the library's
// trace output while one test runs. typeAtEnd appends keystrokes after the text already bound.
// Most slots build their own model and pages, bind them, then act only through widgets or model
// setters.
QList<Transponder> threeTransponders() {
  QList<Transponder> list;
  for (int i = 0; i < 32; ++i) list.append(Transponder(i));
  const char* names[] = {"X1", "X2", "X3"};
  for (int i = 0; i < 3; ++i) {
    list[i].setNickName(QString::fromLatin1(names[i]));
    list[i].setRealFrequency(11000 + i);
    list[i].setFrequency(1400 + i);
  }
  return list;
}

// Collects the console lines of the library's trace sink.
struct TraceCapture {
  // Each delivered line is appended as is, so expected text must carry each line's own newline.
  std::string text;
  TraceCapture() {
    // The lambda captures this, so the sink must be cleared before the object dies; the destructor
    // does that.
    unitlink::setTraceSink([this](const char* line) { text += line; });
  }
  ~TraceCapture() { unitlink::setTraceSink(nullptr); }
};

void typeAtEnd(JTextBox* box, const QString& keys) {
  // Without moving to the end, keystrokes would land wherever the cursor sits, not after the bound
  // text.
  box->TextBox()->moveCursor(QTextCursor::End);
  QTest::keyClicks(box->TextBox(), keys);
}

}  // namespace

// Each private slot runs as one test case; the moc include at the end supplies the Q_OBJECT code
// for this class, which is defined in a .cpp file.
class ReportEditorsTest : public QObject {
  Q_OBJECT

 private slots:
  // -1 means no time base: the picker shows midnight and is disabled. Checking the box writes 0,
  // 6:15 is stored as 6*60+15 = 375 minutes, and unchecking writes -1 back.
  void monitoringWithoutTimeBase() {
    GenericProperties props;
    props.set_mon_tbase_min(-1);
    QList<Transponder> list = threeTransponders();
    MonitoringView page;
    page.bind(&props, &list);
    QCOMPARE(page.baseTimePicker()->time(), QTime(0, 0));
    QVERIFY(!page.baseTimePicker()->isEnabled());
    QVERIFY(!page.timeBaseCheckBox()->isChecked());
    // Binding alone leaves the -1 in place rather than writing the picker's 00:00 back.
    QCOMPARE(props.mon_tbase_min(), int16_t(-1));

    page.timeBaseCheckBox()->click();
    QCOMPARE(props.mon_tbase_min(), int16_t(0));
    QVERIFY(page.baseTimePicker()->isEnabled());
    page.baseTimePicker()->setTime(QTime(6, 15));
    QCOMPARE(props.mon_tbase_min(), int16_t(375));
    page.timeBaseCheckBox()->click();
    QCOMPARE(props.mon_tbase_min(), int16_t(-1));
    QVERIFY(!page.baseTimePicker()->isEnabled());
  }

  // The picker holds hours and minutes while the model keeps total minutes: 1:30 becomes 90.
  // Setting the picker to what the model already holds, 45, raises no second event.
  void powerUpPickerStoresMinutesWhenTheyDiffer() {
    GenericProperties props;
    props.set_outage_thr_min(5);
    PowerUpView page;
    page.bind(&props);
    QCOMPARE(page.outageThresholdTimePicker()->time(), QTime(0, 5));
    QCOMPARE(page.outageThresholdTimePicker()->displayFormat(), QStringLiteral("    HH:mm "));
    QSignalSpy changed(&props, &GenericProperties::ConfigChangedEvent);
    page.outageThresholdTimePicker()->setTime(QTime(1, 30));
    QCOMPARE(props.outage_thr_min(), uint16_t(90));
    QCOMPARE(changed.count(), 1);
    props.set_outage_thr_min(45);  // changed behind the page
    page.outageThresholdTimePicker()->setTime(QTime(0, 45));
    QCOMPARE(changed.count(), 1);
  }

  // A day or more cannot be shown by a 24-hour picker: shown as 23:59 with a note, kept as is.
  void pickersKeepValuesOfADayOrMore() {
    GenericProperties props;
    // 1500 and 2000 minutes both exceed the 1440 minutes of a day, so the pickers show 23:59 while
    // the model keeps the stored numbers.
    props.set_outage_thr_min(1500);
    props.set_mon_tbase_min(2000);
    QList<Transponder> list;
    PowerUpView power;
    power.bind(&props);
    MonitoringView monitoring;
    monitoring.bind(&props, &list);
    QCOMPARE(props.outage_thr_min(), uint16_t(1500));
    QCOMPARE(props.mon_tbase_min(), int16_t(2000));
    QCOMPARE(power.outageThresholdTimePicker()->time(), QTime(23, 59));
    QVERIFY(!power.outageNote()->isHidden());
    QVERIFY(power.outageNote()->text().contains(QStringLiteral("1500")));
    QVERIFY(!monitoring.baseTimeNote()->isHidden());
    QVERIFY(monitoring.timeBaseCheckBox()->isChecked());
    QCOMPARE(props.interval(), 0);  // the rest of the page is bound
    // 60 reaching the model shows the interval box was still bound despite the over-long time
    // base.
    monitoring.intervalUpDown()->setValue(60);
    QCOMPARE(props.interval(), 60);
  }

  // A number is typed in whole and then checked: one the unit cannot keep is refused with why,
  // never cut to its first digits, and the box shows the model's value again.
  void numberBoxesRefuseWhatTheUnitCannotKeep() {
    GenericProperties props;
    // A known starting value gives the first refused case something to return to.
    props.set_number_of_failures(3);
    QList<Transponder> list;
    ReportNoSignalView noSignal;
    noSignal.bind(&props);
    ReportTpFailureView tpFailure;
    tpFailure.bind(&props, &list);
    MonitoringView monitoring;
    monitoring.bind(&props, &list);
    const struct {
      ReportView* page;
      QSpinBox* box;
      const char* typed;
      const char* says;  // empty: taken
    } cases[] = {
        {&noSignal, noSignal.numberOfFailures(), "300", "number_of_failures: 300 is out of range (0..255)"},
        {&noSignal, noSignal.numberOfFailures(), "255", ""},
        {&tpFailure, tpFailure.numberOfFailures(), "256", "failtp_loops: 256 is out of range (0..255)"},
        {&monitoring, monitoring.intervalUpDown(), "2000", "interval: 2000 is out of range (0..1440)"},
        {&monitoring, monitoring.intervalUpDown(), "1440", ""},
        {&monitoring, monitoring.delayForTpUpDown(), "65535", ""},
    };
    // Per case: select all so the digits replace the box text, type them, press Return to commit.
    // A refusal must name field, value and range exactly and restore the earlier value; an
    // accepted value stays as typed.
    for (const auto& c : cases) {
      QSignalSpy refused(c.page, &ReportView::valueRefused);
      const int before = c.box->value();
      c.box->selectAll();
      QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
      QTest::keyClick(c.box, Qt::Key_Return);
      if (*c.says) {
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused[0][0].toString(), QString::fromLatin1(c.says));
        // QTRY_COMPARE keeps processing events until the value matches or times out, so the
        // restore may happen after Return is handled.
        QTRY_COMPARE(c.box->value(), before);
      } else {
        QCOMPARE(refused.count(), 0);
        QCOMPARE(c.box->value(), QString::fromLatin1(c.typed).toInt());
      }
    }
    // 255 was taken after 300 was refused; failtp_loops stays 0 because 256 was refused; 65535,
    // the largest uint16_t, fits the tp delay.
    QCOMPARE(props.number_of_failures(), 255);
    QCOMPARE(props.failtp_loops(), 0);
    QCOMPARE(props.interval(), 1440);
    QCOMPARE(props.mon_tp_fail_min(), uint16_t(65535));
    props.set_failtp_loops(9);  // the setter notifies: the box follows
    QCOMPARE(tpFailure.numberOfFailures()->value(), 9);
  }

  // Binding the monitoring, no-signal and tp-failure pages marks the configuration changed.
  void bindingRaisesTheChangeEvent() {
    GenericProperties props;
    QList<Transponder> list;
    // Counts accumulate: power-up binding raises none, monitoring one, no-signal two more to reach
    // 3, tp-failure two more to reach 5.
    QSignalSpy changed(&props, &GenericProperties::ConfigChangedEvent);
    PowerUpView power;
    power.bind(&props);
    QCOMPARE(changed.count(), 0);
    MonitoringView monitoring;
    monitoring.bind(&props, &list);
    QCOMPARE(changed.count(), 1);
    ReportNoSignalView noSignal;
    noSignal.bind(&props);
    QCOMPARE(changed.count(), 3);
    ReportTpFailureView tpFailure;
    tpFailure.bind(&props, &list);
    QCOMPARE(changed.count(), 5);
  }

  // The header shows the stored escape \x0A as a real line break. The preview also replaces %city
  // and appends the body filled for X1, X2 and X3.
  void bindingShowsTextsDescriptionsAndPreviews() {
    GenericProperties props;
    props.set_city_name(QStringLiteral("Paris"));
    props.set_keep_alive_message(QStringLiteral("Alive %city\\x0A"));
    props.set_transponder_message(QStringLiteral("%tpnum:%tpname;"));
    QList<Transponder> list = threeTransponders();
    MonitoringView page;
    page.bind(&props, &list);
    QCOMPARE(page.headerTextBox()->Text(), QStringLiteral("Alive %city\n"));
    QCOMPARE(page.previewTextBox()->Text(), QStringLiteral("Alive Paris\n1:X1;2:X2;3:X3;"));
    QCOMPARE(page.bodyTextBox()->DescText(),
             QStringLiteral("Message for every TP, you can use %tpnum, %tpname, %tpif, %tpfreq, %tppol"));
    QVERIFY(page.previewTextBox()->ReadOnly());
    QCOMPARE(page.headerTextBox()->LabelText(), QStringLiteral("Keep alive message:"));

    PowerUpView power;
    power.bind(&props);
    QCOMPARE(power.msgTextBox()->DescText(), QStringLiteral("Message to be sent on power up of device"));
    JTextBox plain;  // a property without a description leaves the line hidden
    // createTextBinding returns true on success; street_name binds even without a description.
    QVERIFY(createTextBinding(&plain, props, QStringLiteral("street_name")));
    QVERIFY(!plain.descriptionShown());
  }

  // Writing the text the model already holds raises no event and keeps the preview built at bind
  // time. A real edit writes through, raises one event and rebuilds the preview with the city now
  // in the model.
  void editEqualToTheModelChangesNothing() {
    GenericProperties props;
    props.set_signal_lost_message(QStringLiteral("Lost at %city"));
    props.set_city_name(QStringLiteral("Oslo"));
    ReportNoSignalView page;
    page.bind(&props);
    QCOMPARE(page.signalLostPreviewTextBox()->Text(), QStringLiteral("Lost at Oslo"));
    props.set_city_name(QStringLiteral("Rome"));  // a regenerated preview would show it
    QSignalSpy changed(&props, &GenericProperties::ConfigChangedEvent);
    page.signalLostTextBox()->setText(QStringLiteral("Lost at %city"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(page.signalLostPreviewTextBox()->Text(), QStringLiteral("Lost at Oslo"));

    page.signalLostTextBox()->setText(QStringLiteral("Lost in %city"));
    QCOMPARE(props.signal_lost_message(), QStringLiteral("Lost in %city"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(page.signalLostPreviewTextBox()->Text(), QStringLiteral("Lost in Rome"));
  }

  // Typing in a page marks the window's configuration ("device*") and updates the preview.
  void typingMarksTheConfigurationAndUpdatesThePreview() {
    // The window keeps its settings in a temporary folder, which QTemporaryDir deletes when the
    // test ends.
    auto unit = makeTestUnit();
    auto prompts = std::make_shared<ScriptedPrompts>();
    QTemporaryDir dir;
    auto window = makeWindow(prompts, dir.filePath(QStringLiteral("settings")));
    window->genProperties()->set_city_name(QStringLiteral("Lindholm"));
    // Setting the source resets the shown text to device, so the star that follows can only come
    // from typing.
    window->SetConfigSource(MainForm::CFG_DEVICE);
    QCOMPARE(window->sourceBox()->text(), QStringLiteral("device"));

    JTextBox* header = window->monitoringPage()->headerTextBox();
    typeAtEnd(header, QStringLiteral("Up in %city"));
    QCOMPARE(window->sourceBox()->text(), QStringLiteral("device*"));
    QVERIFY(window->isModified());
    QCOMPARE(window->genProperties()->keep_alive_message(), QStringLiteral("Up in %city"));
    QVERIFY(window->monitoringPage()->previewTextBox()->Text().startsWith(QStringLiteral("Up in Lindholm")));

    // The power-up text notifies on its own; the typed text stays as typed.
    window->SetConfigSource(MainForm::CFG_DEVICE);
    // The second SetConfigSource clears the star first, so this checks the power-up box marks the
    // window on its own; \x41 is decoded only in the preview.
    typeAtEnd(window->powerUpPage()->msgTextBox(), QStringLiteral("On \\x41"));
    QCOMPARE(window->powerUpPage()->msgTextBox()->Text(), QStringLiteral("On \\x41"));
    QCOMPARE(window->powerUpPage()->previewTextBox()->Text(), QStringLiteral("On A"));
    QCOMPARE(window->sourceBox()->text(), QStringLiteral("device*"));
    window->close();
  }

  // Clicking report-all writes the flag but does not rebuild the failed preview, which still shows
  // Oslo after the city became Rome. The next keystroke in the body rebuilds it, and the appended
  // space repeats after each name.
  void reportAllLeavesTheFailedPreviewStale() {
    GenericProperties props;
    props.set_city_name(QStringLiteral("Oslo"));
    props.set_failed_message_header(QStringLiteral("Fail %city "));
    props.set_failed_transponder_message(QStringLiteral("%tpname;"));
    props.set_rcovtp_msg_hdr(QStringLiteral("Back %city "));
    QList<Transponder> list = threeTransponders();
    ReportTpFailureView page;
    page.bind(&props, &list);
    QCOMPARE(page.failedTpPreviewTextBox()->Text(), QStringLiteral("Fail Oslo X1;X2;X3;"));

    props.set_city_name(QStringLiteral("Rome"));
    page.reportAllCheckBox()->click();
    QVERIFY(props.report_All());
    QCOMPARE(page.failedTpPreviewTextBox()->Text(), QStringLiteral("Fail Oslo X1;X2;X3;"));
    typeAtEnd(page.failedTpMsgBodyTextBox(), QStringLiteral(" "));
    QCOMPARE(page.failedTpPreviewTextBox()->Text(), QStringLiteral("Fail Rome X1; X2; X3; "));
    QCOMPARE(page.recovPreviewTextBox()->Text(), QStringLiteral("Back Oslo "));  // not touched
  }

  // The box is emptied first so the model holds only typed text. Return is stored as a raw
  // carriage return followed by the escape text \x0A. The preview decodes it, and a fresh bind
  // shows one line break without changing the stored text.
  void typedLineBreakIsStoredEscaped() {
    GenericProperties props;
    ReportNoSignalView page;
    page.bind(&props);
    page.signalBackTextBox()->setText(QString());
    QTest::keyClicks(page.signalBackTextBox()->TextBox(), QStringLiteral("a"));
    QTest::keyClick(page.signalBackTextBox()->TextBox(), Qt::Key_Return);
    QTest::keyClicks(page.signalBackTextBox()->TextBox(), QStringLiteral("b"));
    QCOMPARE(props.signal_back_message(), QStringLiteral("a\r\\x0Ab"));
    QCOMPARE(page.signalBackPreviewTextBox()->Text(), QStringLiteral("a\nb"));
    ReportNoSignalView again;
    again.bind(&props);
    QCOMPARE(again.signalBackTextBox()->Text(), QStringLiteral("a\nb"));  // one line break
    QCOMPARE(props.signal_back_message(), QStringLiteral("a\r\\x0Ab"));
  }

  // A stored CR LF pair shows as one line break and is not rewritten by binding.
  void bindingWritesNothingBack() {
    GenericProperties props;
    // Here both CR and LF are stored as escapes, unlike the typed case where the CR is a raw
    // character.
    props.set_rcovtp_msg_tp(QStringLiteral("x\\x0D\\x0Ay"));
    QList<Transponder> list;
    ReportTpFailureView page;
    page.bind(&props, &list);
    QCOMPARE(page.recovTpMsgTextBox()->Text(), QStringLiteral("x\ny"));
    QCOMPARE(props.rcovtp_msg_tp(), QStringLiteral("x\\x0D\\x0Ay"));
  }

  // Power-up binding to null writes nothing, while each of the other three pages writes one line
  // naming its class, in bind order.
  void bindFailuresGoToTheConsole() {
    TraceCapture trace;
    PowerUpView power;
    power.bind(nullptr);
    QCOMPARE(trace.text, std::string());
    MonitoringView monitoring;
    monitoring.bind(nullptr, nullptr);
    ReportNoSignalView noSignal;
    noSignal.bind(nullptr);
    ReportTpFailureView tpFailure;
    tpFailure.bind(nullptr, nullptr);
    QCOMPARE(QString::fromStdString(trace.text),
             QStringLiteral("MonitoringView::bind exception:no configuration to bind\n"
                            "ReportNoSignalView::bind exception:no configuration to bind\n"
                            "ReportTpFailureView::bind exception:no configuration to bind\n"));
  }

  // An unknown keyword is named on the box while it stays in the text, readable on a dark palette.
  void unknownKeywordIsMarkedWhileTyping() {
    GenericProperties props;
    props.set_failed_message_header(QStringLiteral("Failure at %city"));
    QList<Transponder> list = threeTransponders();
    ReportTpFailureView page;
    // Set before binding, the dark palette is what the marked description line must stay readable
    // against.
    page.setPalette(darkPalette());
    page.bind(&props, &list);
    JTextBox* box = page.failedTpHeaderTextBox();
    const QString description = box->DescText();
    // The description label is found by its object name, so renaming it breaks this lookup.
    auto* line = box->findChild<QLabel*>(QStringLiteral("description"));
    QVERIFY(line);
    QVERIFY(box->TextBox()->toolTip().isEmpty());

    // An unknown %zz puts the field name and keyword in front of the description, shows it and
    // copies it to the tooltip. It is coloured apart from the box and light enough, at lightness
    // 128 or more, for a dark palette.
    typeAtEnd(box, QStringLiteral(" %zz"));
    QVERIFY2(box->DescText().startsWith(QStringLiteral("failed_message_header: unknown placeholder %zz")),
             qPrintable(box->DescText()));
    QVERIFY(box->descriptionShown());
    QCOMPARE(box->TextBox()->toolTip(), box->DescText());
    QVERIFY(line->palette().color(QPalette::WindowText).lightness() >= 128);
    QVERIFY(line->palette().color(QPalette::WindowText) != box->palette().color(QPalette::WindowText));
    QCOMPARE(props.failed_message_header(), QStringLiteral("Failure at %city %zz"));  // kept as typed
    // A fixed size gives the screenshot stable dimensions; mkpath creates the SCREENSHOT_DIR
    // folder if missing so save can succeed.
    page.resize(900, 620);
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    QVERIFY(page.grab().save(QStringLiteral(SCREENSHOT_DIR "/report-unknown-keyword-dark.png")));

    // Three backspaces remove %zz, leaving the space typed before it; the original description and
    // empty tooltip return.
    typeAtEnd(box, QStringLiteral("\b\b\b"));
    QCOMPARE(props.failed_message_header(), QStringLiteral("Failure at %city "));
    QCOMPARE(box->DescText(), description);
    QVERIFY(box->TextBox()->toolTip().isEmpty());

    // A text that comes from the model is checked as well.
    props.set_rcovtp_msg_hdr(QStringLiteral("%nokey"));
    // Rebinding checks model text too, so %nokey in the recovery header is named without any
    // typing.
    page.bind(&props, &list);
    QVERIFY(page.recovTpMsgHeaderTextBox()->DescText().contains(QStringLiteral("%nokey")));
  }

  // 0x00C3 has bits 0, 1, 6 and 7 set, so b1 reads True and the two-bit field b54 reads 0. Writing
  // 2 to b54 sets bit 5: 0x00C3 | 0x20 = 0x00E3; clearing b0 gives 0x00E2. 7 exceeds two bits, so
  // it is refused with range 0..3 and the model keeps 0x00E2, though editValue still returns true.
  void optionsGridEditsTheBitField() {
    GenericProperties props;
    props.set_trig_reports(0x00C3);
    PowerUpView page;
    page.bind(&props);
    PropertyGrid* grid = page.optionsGridView();
    QCOMPARE(grid->categories(), QStringList{QStringLiteral("Options")});
    QCOMPARE(grid->displayedValue(QStringLiteral("b1")), QStringLiteral("True"));
    QCOMPARE(grid->displayedValue(QStringLiteral("b54")), QStringLiteral("0"));
    QSignalSpy changed(&props, &GenericProperties::ConfigChangedEvent);
    QVERIFY(grid->editValue(QStringLiteral("b54"), qint64(2)));
    QCOMPARE(props.trig_reports(), uint16_t(0x00E3));  // bits 6..15 kept
    QVERIFY(grid->editValue(QStringLiteral("b0"), false));
    QCOMPARE(props.trig_reports(), uint16_t(0x00E2));
    QCOMPARE(changed.count(), 2);
    QSignalSpy refused(&page, &ReportView::valueRefused);
    QVERIFY(grid->editValue(QStringLiteral("b54"), qint64(7)));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused[0][0].toString(), QStringLiteral("b54: 7 is out of range (0..3)"));
    QCOMPARE(props.trig_reports(), uint16_t(0x00E2));
    // Selecting a property makes the grid show that property's description text.
    QVERIFY(grid->selectProperty(QStringLiteral("b3")));
    QCOMPARE(grid->descriptionText(),
             QStringLiteral("If true send monitoring report after all TPs recovered."));
  }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(ReportEditorsTest)
#include "ReportEditorsTest.moc"
