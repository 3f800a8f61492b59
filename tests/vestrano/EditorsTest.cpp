// The property grid over the general properties and the transponder grid's rules.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include "GenericPropertiesSource.h"
#include "PropertyGrid.h"
#include "TranspondersGrid.h"
#include "models/GenericProperties.h"
#include "models/MyCategoryAttribute.h"
#include "models/Transponder.h"
#include "models/TranspondersModel.h"
#include "models/ValueGate.h"

using vestrano::DsqType;
using vestrano::GenericProperties;
using vestrano::Transponder;

// Qt Test case: QTEST_MAIN runs each private slot as a test. A slot ending in _data fills a table
// of rows, and the slot of the same name without _data is run once for each row, reading the row
// with QFETCH.
class EditorsTest : public QObject {
  Q_OBJECT

 private slots:
  // Checks that the category filter keeps MAIN, NETWORK and TRANSPONDERS in that order. It also
  // checks the property order inside each category, a visible name, two displayed values, the
  // default selection and the help text.
  void gridShowsThreeCategoriesInOrder() {
    GenericProperties props;
    GenericPropertiesSource source(&props);
    PropertyGrid grid;
    // Passing kMainGridFilter here limits the grid to the three categories compared below. Without
    // this call the grid is not filtered, as gridEditsGoToTheModelAndSignal relies on.
    grid.setBrowsableCategories(QString::fromLatin1(vestrano::MyCategoryAttribute::kMainGridFilter));
    grid.setSource(&source);
    QCOMPARE(grid.categories(), (QStringList{"MAIN", "NETWORK", "TRANSPONDERS"}));
    // Ordered by the whole display name: TAB TAB < TAB < VT VT < VT < SP.
    QCOMPARE(grid.propertyNames(QStringLiteral("MAIN")),
             (QStringList{"city_name", "country_name", "street_name", "street_number", "zip_code", "gps_lat",
                          "gps_long", "timezone", "PIN", "phone", "unique_id"}));
    QCOMPARE(grid.propertyNames(QStringLiteral("NETWORK")),
             (QStringList{"remote_path", "sim_apn", "remote_addr", "remote_port"}));
    QCOMPARE(grid.propertyNames(QStringLiteral("TRANSPONDERS")), (QStringList{"tp_lof", "tp_tune_msec", "tps_id"}));
    QCOMPARE(grid.visibleName(QStringLiteral("street_number")), QStringLiteral("Street number"));
    // A fresh GenericProperties holds -128 here, which the refusal rows below name as the one
    // value allowed outside -96..96.
    QCOMPARE(grid.displayedValue(QStringLiteral("timezone")), QStringLiteral("-128"));
    // The three quint16 values of tp_lof are joined with ", " for display.
    QCOMPARE(grid.displayedValue(QStringLiteral("tp_lof")), QStringLiteral("0, 0, 0"));
    // Before any click the first property is chosen, so that the help pane shows its help.
    QCOMPARE(grid.selectedProperty(), QStringLiteral("city_name"));
    // selectProperty returns true for a known name, and descriptionText then follows the new
    // selection.
    QVERIFY(grid.selectProperty(QStringLiteral("unique_id")));
    QCOMPARE(grid.descriptionText(), QStringLiteral("Unique ID of the product"));
  }

  void gridEditsGoToTheModelAndSignal() {
    GenericProperties props;
    GenericPropertiesSource source(&props);
    PropertyGrid grid;
    // No setBrowsableCategories call is made, so report_All can be edited even though it is not
    // under any category listed in the filtered grid above.
    grid.setSource(&source);
    QSignalSpy changed(&grid, &PropertyGrid::propertyValueChanged);
    // The edit arrives as qint64 and is narrowed into the model's uint16_t field, since 443 fits.
    QVERIFY(grid.editValue(QStringLiteral("remote_port"), qint64(443)));
    QCOMPARE(props.remote_port(), uint16_t(443));
    // The grid converts a QList<int> into the QList<quint16> that tp_lof stores.
    QVERIFY(grid.editValue(QStringLiteral("tp_lof"), QVariant::fromValue(QList<int>{5150, 0, 0})));
    QCOMPARE(props.tp_lof(), (QList<quint16>{5150, 0, 0}));
    QVERIFY(grid.editValue(QStringLiteral("report_All"), true));
    // Three edits changed three values, so three propertyValueChanged signals.
    QCOMPARE(changed.count(), 3);
    QVERIFY(grid.editValue(QStringLiteral("remote_port"), qint64(443)));  // same value: no event
    QCOMPARE(changed.count(), 3);
  }

  // The grid keeps the same rules as unitctl: ranges from the property table, phone numbers only.
  void gridRefusesWhatTheUnitCannotKeep() {
    GenericProperties props;
    // Known-good values are set first, so a refused edit shows up as these values being unchanged.
    props.set_timezone(4);
    props.set_phone(QStringLiteral("+100"));
    GenericPropertiesSource source(&props);
    PropertyGrid grid;
    grid.setSource(&source);
    QSignalSpy changed(&grid, &PropertyGrid::propertyValueChanged);
    // -100 fits in int8_t but lies in the gap between -128 and -96, so it is refused. The CR LF
    // and letters on the next line are refused the same way.
    grid.editValue(QStringLiteral("timezone"), qint64(-100));
    grid.editValue(QStringLiteral("phone"), QStringLiteral("+1555\r\nATD"));
    QCOMPARE(props.timezone(), int8_t(4));
    QCOMPARE(props.phone(), QStringLiteral("+100"));
    QCOMPARE(changed.count(), 0);
    // -128 is accepted although it is outside -96..96, and ';' is accepted inside a phone number.
    grid.editValue(QStringLiteral("timezone"), qint64(-128));
    grid.editValue(QStringLiteral("phone"), QStringLiteral("+1555;0042"));
    QCOMPARE(props.timezone(), int8_t(-128));
    QCOMPARE(props.phone(), QStringLiteral("+1555;0042"));

    // entries() exposes each property's table range. For timezone the bounds are -128..96, yet
    // -100 was refused above, so minimum and maximum do not give the whole rule.
    const QList<PropertyEntry> entries = source.entries();
    auto entry = [&](const char* name) {
      // The match is dereferenced directly, so each name passed to entry must be among the
      // entries.
      return *std::find_if(entries.begin(), entries.end(),
                           [&](const PropertyEntry& e) { return e.name == QLatin1String(name); });
    };
    QCOMPARE(entry("timezone").minimum, qint64(-128));
    QCOMPARE(entry("timezone").maximum, qint64(96));
  }

  // Every refusal names the field and what is allowed; the model keeps its value.
  void gridRefusalsSayWhy_data() {
    // Each row names the property, the value to try and the start of the expected message.
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("reason");
    // Only the start of the message is compared (see startsWith below). So "timezone above" can
    // check the range suffix while "timezone between" checks just the part before it.
    QTest::newRow("timezone above") << "timezone" << QVariant(qint64(200)) << "timezone: 200 is out of range (-96..96 or -128)";
    QTest::newRow("timezone between") << "timezone" << QVariant(qint64(-100)) << "timezone: -100 is out of range";
    QTest::newRow("no number") << "remote_port" << QVariant(QStringLiteral("-")) << "remote_port: '-' is not a whole number";
    QTest::newRow("oscillator") << "tp_lof" << QVariant::fromValue(QList<int>{70000, 0, 0}) << "tp_lof: 70000 is out of range";
    QTest::newRow("phone") << "phone" << QVariant(QStringLiteral("+1555\r\nATD")) << "phone: phone numbers of an optional +";
    QTest::newRow("pin") << "PIN" << QVariant(QStringLiteral("12a4")) << "PIN: a SIM PIN is 4 to 8 digits";
    // A character outside ASCII is refused by naming that character.
    QTest::newRow("non-ASCII") << "city_name" << QVariant(QStringLiteral("K\u00f8ge")) << "city_name: the character '\u00f8' cannot be stored";
    QTest::newRow("quote") << "city_name" << QVariant(QStringLiteral("a\"b")) << "city_name: a double quote cannot be stored";
    // 128 single-byte characters take 128 bytes against a limit of 127 bytes, so the message
    // reports 1 too many.
    QTest::newRow("too long") << "city_name" << QVariant(QString(128, u'x')) << "city_name: the text takes 128 bytes in the unit, at most 127 fit (1 too many)";
  }
  void gridRefusalsSayWhy() {
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, reason);
    // Preset values give each row's property a stored value, so the test can confirm that neither
    // the model nor the display moves.
    GenericProperties props;
    props.set_timezone(4);
    props.set_phone(QStringLiteral("+100"));
    props.set_PIN(QStringLiteral("1234"));
    props.set_city_name(QStringLiteral("Nordby"));
    GenericPropertiesSource source(&props);
    PropertyGrid grid;
    grid.setSource(&source);
    const QVariant before = source.value(property);
    const QString shownBefore = grid.displayedValue(property);
    QSignalSpy changed(&grid, &PropertyGrid::propertyValueChanged);
    // valueRefused carries the property name as argument 0 and the reason as argument 1.
    QSignalSpy refused(&grid, &PropertyGrid::valueRefused);
    grid.editValue(property, value);
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused[0][0].toString(), property);
    QVERIFY2(refused[0][1].toString().startsWith(reason), qPrintable(refused[0][1].toString()));
    // After a refusal both the stored value and the shown text must equal what they were before
    // the edit.
    QCOMPARE(source.value(property), before);
    QCOMPARE(grid.displayedValue(property), shownBefore);
    QCOMPARE(changed.count(), 0);
  }

  // An unknown placeholder is kept: the window names it at once and the write refuses it.
  void gridKeepsAnUnknownPlaceholderForTheWindow() {
    GenericProperties props;
    GenericPropertiesSource source(&props);
    PropertyGrid grid;
    grid.setSource(&source);
    QSignalSpy refused(&grid, &PropertyGrid::valueRefused);
    // The grid neither refuses nor changes text with an unknown placeholder. The check happens
    // later, in propertiesRefusals.
    grid.editValue(QStringLiteral("unique_id"), QStringLiteral("id %bogus"));
    QCOMPARE(refused.count(), 0);
    QCOMPARE(props.unique_id(), QStringLiteral("id %bogus"));
    // first() needs at least one refusal in the list, and the unknown placeholder must be the
    // first one reported.
    QVERIFY(vestrano::propertiesRefusals(props).first().startsWith(QStringLiteral("unique_id: unknown placeholder %bogus")));
  }

  // Typed digits are not cut to the field's range: 200 in Timezone is refused as 200.
  void typedDigitsOutOfRangeAreRefusedNotCut() {
    GenericProperties props;
    props.set_timezone(4);
    GenericPropertiesSource source(&props);
    PropertyGrid grid;
    grid.setSource(&source);
    // The grid is shown so the editor opened below is a visible widget that takes the simulated
    // key events.
    grid.show();
    QSignalSpy refused(&grid, &PropertyGrid::valueRefused);
    // openEditor returns a widget, and qobject_cast yields null if it is not a QLineEdit, which
    // the QVERIFY below catches.
    auto* editor = qobject_cast<QLineEdit*>(grid.openEditor(QStringLiteral("timezone")));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("200"));
    // The editor still holds "200", so typing is not clamped to the range. The refusal comes only
    // on commit.
    QCOMPARE(editor->text(), QStringLiteral("200"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 5000);  // the view commits on its next turn
    QCOMPARE(refused[0][1].toString(), QStringLiteral("timezone: 200 is out of range (-96..96 or -128)"));
    QCOMPARE(props.timezone(), int8_t(4));
    // After the refusal the display returns to the stored 4, not the typed 200.
    QCOMPARE(grid.displayedValue(QStringLiteral("timezone")), QStringLiteral("4"));

    // In range, the typed value is taken as it is.
    editor = qobject_cast<QLineEdit*>(grid.openEditor(QStringLiteral("timezone")));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("-96"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(props.timezone(), int8_t(-96), 5000);
    // The count stays at 1, so the accepted -96 raised no further refusal.
    QCOMPARE(refused.count(), 1);
  }

  void supplyVoltageBoxFollowsRows() {
    GenericProperties props;
    QList<Transponder> list;
    // Only rows 0 to 2 get a real frequency. With two of those three powered, the box below is
    // PartiallyChecked, and row 5 stays unpowered after the box is checked.
    for (int i = 0; i < 32; ++i) list.append(Transponder(i));
    for (int i = 0; i < 3; ++i) list[i].setRealFrequency(11000 + i);
    list[0].setVoltage(true);
    list[1].setVoltage(true);
    TranspondersGrid grid;
    grid.setDataSource(&list, &props);
    // 2 of 3 rows powered gives PartiallyChecked, not Checked or Unchecked.
    QCOMPARE(grid.supplyVoltageBox()->checkState(), Qt::PartiallyChecked);
    // With no single-cable row the DiSEqC column shows and the user-band column is hidden.
    QVERIFY(grid.isColumnShown(TranspondersModel::DISEQTYPE_INDEX));
    QVERIFY(!grid.isColumnShown(TranspondersModel::USERBAND_INDEX));

    QSignalSpy global(&grid, &TranspondersGrid::GlobalTpParamEvent);
    grid.supplyVoltageBox()->click();  // mixed -> checked
    QCOMPARE(grid.supplyVoltageBox()->checkState(), Qt::Checked);
    QVERIFY(list[2].voltage());
    QVERIFY(!list[5].voltage());  // unused rows stay as they are
    QVERIFY(grid.isColumnShown(TranspondersModel::SATPOS_INDEX));
    // One click on the box emits exactly one GlobalTpParamEvent.
    QCOMPARE(global.count(), 1);

    // Each click toggles props.tp_freq_tune. While it is set the frequency and DiSEqC columns are
    // hidden, and the second click shows the frequency column again.
    grid.tuneUniversalBox()->click();
    QVERIFY(props.tp_freq_tune);
    QVERIFY(!grid.isColumnShown(TranspondersModel::FREQUENCY_INDEX));
    QVERIFY(!grid.isColumnShown(TranspondersModel::DISEQTYPE_INDEX));
    grid.tuneUniversalBox()->click();
    QVERIFY(grid.isColumnShown(TranspondersModel::FREQUENCY_INDEX));

    // A single-cable row shows the user-band column; DiSEqC rows leave their cell empty.
    TranspondersModel* model = grid.model();
    // The DiSEqC type is set from its member name as text through the edit role.
    QVERIFY(model->setData(model->index(0, TranspondersModel::DISEQTYPE_INDEX), QStringLiteral("Unicable_II"), Qt::EditRole));
    QVERIFY(grid.isColumnShown(TranspondersModel::USERBAND_INDEX));
    QVERIFY(model->setData(model->index(0, TranspondersModel::USERBAND_INDEX), QStringLiteral("12"), Qt::EditRole));
    QCOMPARE(list[0].UB(), uint8_t(12));
    // Row 1 is not single-cable, so its user-band cell is read-only and shows an empty string.
    QVERIFY(!(model->flags(model->index(1, TranspondersModel::USERBAND_INDEX)) & Qt::ItemIsEditable));
    QCOMPARE(model->index(1, TranspondersModel::USERBAND_INDEX).data().toString(), QString());

    // Unchecking a row's voltage makes the box mixed again.
    QVERIFY(model->setData(model->index(2, TranspondersModel::VOLTAGE_INDEX), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(grid.supplyVoltageBox()->checkState(), Qt::PartiallyChecked);
  }

  void thresholdSelectionAndHeader() {
    GenericProperties props;
    // setDataSource reads th_cmp_param to set the box's current text.
    props.th_cmp_param = 5;
    QList<Transponder> list{Transponder(0)};
    TranspondersGrid grid;
    grid.setDataSource(&list, &props);
    QCOMPARE(grid.thresholdBox()->currentText(), QStringLiteral("MER"));
    // Choosing index 2 writes 2 into th_cmp_param and changes the MINMER column header.
    grid.thresholdBox()->setCurrentIndex(2);
    QCOMPARE(props.th_cmp_param, uint8_t(2));
    QCOMPARE(grid.model()->headerData(TranspondersModel::MINMER_INDEX, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("min LKM [dB]"));
    // Column 1's header text contains a line break.
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Transponder\n frequency"));
  }

  void valuesThatDoNotConvertAreRefused_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("text in frequency") << int(TranspondersModel::TRANSPONDER_INDEX) << "abc";
    // 70000 exceeds 65535, the largest 16-bit value.
    QTest::newRow("symbol rate over 16 bits") << int(TranspondersModel::SYMBOLRATE_INDEX) << "70000";
    // thresholdsInRangeAreTaken stores 25.5 as raw 255, one step per 0.1 dB, so 30 cannot fit in
    // the byte.
    QTest::newRow("MER above 25.5") << int(TranspondersModel::MINMER_INDEX) << "30";
    QTest::newRow("negative MER") << int(TranspondersModel::MINMER_INDEX) << "-1";
    QTest::newRow("level above 127.5") << int(TranspondersModel::MINLEVEL_INDEX) << "128";
    QTest::newRow("name of 5 characters") << int(TranspondersModel::NICKNAME_INDEX) << "ABCDE";
    QTest::newRow("unknown member") << int(TranspondersModel::POLARIZATION_INDEX) << "LEFT";
  }
  void valuesThatDoNotConvertAreRefused() {
    QFETCH(int, column);
    QFETCH(QString, text);
    QList<Transponder> list{Transponder(0)};
    // Preset MER and nickname give non-empty "before" text for those columns.
    list[0].setMinMER(12.3f);
    list[0].setNickName(QStringLiteral("AB"));
    TranspondersModel model;
    model.setTransponders(&list);
    const QString before = model.index(0, column).data().toString();
    QSignalSpy changed(&model, &TranspondersModel::cellValueChanged);
    // A refused conversion returns false, leaves the shown text as it was and emits no
    // cellValueChanged.
    QVERIFY(!model.setData(model.index(0, column), text, Qt::EditRole));
    QCOMPARE(model.index(0, column).data().toString(), before);
    QCOMPARE(changed.count(), 0);
  }

  // The grid takes the last value whose single-cable tuning word fits and refuses the first
  // that does not, with the reason; the row keeps its frame.
  void tuningWordsOutOfRangeAreRefused_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("limit");  // empty: taken
    // Unicable_II rows edit the TRANSPONDER_INDEX column and Unicable_I rows edit the
    // FREQUENCY_INDEX column.
    const int real = TranspondersModel::TRANSPONDER_INDEX, ub = TranspondersModel::FREQUENCY_INDEX;
    const int one = int(DsqType::Unicable_I), two = int(DsqType::Unicable_II);
    // Per the row names, 12747 gives an IF of 2147 MHz, the top of the range, and 12748 gives 2148
    // MHz, which is refused.
    QTest::newRow("Unicable_II IF 2147") << two << real << "12747"
                                         << "";
    QTest::newRow("Unicable_II IF 2148") << two << real << "12748"
                                         << "outside 100..2147 MHz";
    // Per the row names, 4140 gives a tuning word of 1023 and 4141 gives 1024, one past 0..1023.
    QTest::newRow("Unicable_I T 1023") << one << ub << "4140"
                                       << "";
    QTest::newRow("Unicable_I T 1024") << one << ub << "4141"
                                       << "outside 0..1023";
  }
  void tuningWordsOutOfRangeAreRefused() {
    QFETCH(int, type);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, limit);
    QList<Transponder> list{Transponder(0)};
    list[0].setFrequency(1400);
    list[0].setRealFrequency(11953);
    list[0].setPolarization(vestrano::POLARIZATION::HORIZONTAL);
    list[0].setDiseqType(DsqType(type));
    // The frame is copied before the edit, to prove that a refusal leaves the DiSEqC bytes
    // identical.
    const auto frame = list[0].diseqBytes();
    TranspondersModel model;
    model.setTransponders(&list);
    QSignalSpy refused(&model, &TranspondersModel::valueRefused);
    // setData returns true exactly for the rows whose limit is empty.
    QCOMPARE(model.setData(model.index(0, column), text, Qt::EditRole), limit.isEmpty());
    if (limit.isEmpty()) {
      QCOMPARE(model.index(0, column).data().toString(), text);
      // A taken value rebuilds the frame: 5 bytes for Unicable_I, 4 for Unicable_II.
      QCOMPARE(int(list[0].diseqBytes().size()), type == int(DsqType::Unicable_I) ? 5 : 4);
      return;
    }
    QCOMPARE(refused.count(), 1);
    // The reason is argument 2 of valueRefused and only has to contain the limit text.
    QVERIFY2(refused.at(0).at(2).toString().contains(limit), qPrintable(refused.at(0).at(2).toString()));
    QVERIFY(list[0].diseqBytes() == frame);
  }

  void thresholdsInRangeAreTaken() {
    QList<Transponder> list{Transponder(0)};
    TranspondersModel model;
    model.setTransponders(&list);
    // 25.5 is the largest MER accepted and is stored as raw 255.
    QVERIFY(model.setData(model.index(0, TranspondersModel::MINMER_INDEX), QStringLiteral("25.5"), Qt::EditRole));
    QVERIFY(model.setData(model.index(0, TranspondersModel::MINLEVEL_INDEX), QStringLiteral("40.5"), Qt::EditRole));
    QCOMPARE(list[0].minMerRaw(), uint8_t(255));
    // 40.5 can be held exactly in a float, so an exact comparison reads it back.
    QCOMPARE(list[0].MinLevel(), 40.5f);
  }
};

// QTEST_MAIN provides main() and runs every slot. The moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(EditorsTest)
#include "EditorsTest.moc"
