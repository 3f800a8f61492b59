// The window in German: the translation loads for a German locale (and nothing for English or C),
// menus, tabs and buttons show the German texts, and no widget of any view or dialog still shows an
// English source text that has a German translation. Whether the .ts is complete and up to date
// with the sources is the job of the vestrano_translations_complete entry (lupdate + lrelease).
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include "AboutDialog.h"
#include "GuiFixture.h"
#include "keywords/AutoCompleteList.h"
#include "keywords/KeywordsForm.h"
#include "PinDialog.h"
#include "TranspondersGrid.h"
#include "vestrano/signal/AlignmentMeter.h"
#include "models/PropertyTable.h"
#include "models/TranspondersModel.h"
#include "models/ValueGate.h"
#include "service/StationChecks.h"
#include "Translations.h"

namespace {

// Source text -> translation of every finished entry of the .ts whose translation differs.
QHash<QString, QString> translatedSources(const QString& tsPath) {
  QHash<QString, QString> out;
  QFile file(tsPath);
  if (!file.open(QIODevice::ReadOnly)) return out;
  QXmlStreamReader xml(&file);
  QString source;
  while (!xml.atEnd()) {
    if (!xml.readNextStartElement()) continue;
    if (xml.name() == QLatin1String("source")) {
      source = xml.readElementText();
    } else if (xml.name() == QLatin1String("translation") &&
               xml.attributes().value(QLatin1String("type")).isEmpty()) {
      const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      if (!translation.isEmpty() && translation != source) out.insert(source, translation);
    }
  }
  return out;
}

// Every text a user reads on `root` and its children: captions, tooltips, placeholders, window
// titles, tab names, menu entries, column headers and the items of lists and grids; each with the
// widget that shows it ("text (Class objectName)").
QStringList shownTexts(QWidget* root) {
  QStringList shown;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    QStringList texts;
    if (w->isWindow()) texts << w->windowTitle();
    texts << w->toolTip();
    if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
    if (auto* box = qobject_cast<QGroupBox*>(w)) texts << box->title();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) texts << edit->text() << edit->placeholderText();
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i) << tabs->tabToolTip(i);
    if (auto* menu = qobject_cast<QMenu*>(w)) {
      texts << menu->title();
      for (QAction* action : menu->actions()) texts << action->text() << action->toolTip();
    }
    // A header shows what its view's model holds; the keyword catalogue (keywords and their
    // descriptions, the library's own) is data, only its group titles are the window's.
    auto* view = qobject_cast<QAbstractItemView*>(w);
    if (view && view->model() && !qobject_cast<QHeaderView*>(w) && !qobject_cast<AutoCompleteList*>(w)) {
      const QAbstractItemModel* model = view->model();
      for (int c = 0; c < model->columnCount(); ++c) texts << model->headerData(c, Qt::Horizontal).toString();
      const bool catalogue = qobject_cast<KeywordsForm*>(w->window()) != nullptr;
      QList<QModelIndex> parents{QModelIndex()};
      while (!parents.isEmpty()) {
        const QModelIndex parent = parents.takeFirst();
        for (int r = 0; r < model->rowCount(parent); ++r)
          for (int c = 0; c < model->columnCount(parent); ++c) {
            const QModelIndex index = model->index(r, c, parent);
            texts << index.data(Qt::DisplayRole).toString() << index.data(Qt::ToolTipRole).toString();
            if (c == 0 && model->hasChildren(index) && !catalogue) parents << index;
          }
      }
    }
    texts.removeAll(QString());
    const QString where = QStringLiteral(" (%1 %2)").arg(QLatin1String(w->metaObject()->className()), w->objectName());
    for (const QString& text : texts) shown << text + where;
  }
  return shown;
}

// The texts of `shown` that are still an English source text with a German translation.
QStringList untranslated(const QStringList& shown, const QHash<QString, QString>& sources) {
  QStringList left;
  for (const QString& entry : shown) {
    const QString text = entry.left(entry.lastIndexOf(QLatin1String(" (")));
    if (sources.contains(text) || sources.contains(text.trimmed())) left << entry;
  }
  left.removeDuplicates();
  return left;
}

}  // namespace

class TranslationTest : public QObject {
  Q_OBJECT

  std::shared_ptr<sim::SimUnit> m_unit;
  std::shared_ptr<ScriptedPrompts> m_prompts;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainFormImpl> m_window;
  QHash<QString, QString> m_sources;

 private slots:
  void initTestCase() {
    m_sources = translatedSources(QStringLiteral(VESTRANO_TS_FILE));
    QVERIFY2(m_sources.size() > 300, qPrintable(QString::number(m_sources.size())));

    // English and C need no file and load none: the source texts stay.
    for (const QLocale& english : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
      QVERIFY(vestrano::installTranslations(english, QStringLiteral(VESTRANO_QM_DIR)));
      QCOMPARE(QCoreApplication::translate("MainForm", "&File"), QStringLiteral("&File"));
    }
    // A language without a file is no error either, and changes nothing.
    QVERIFY(vestrano::installTranslations(QLocale(QLocale::Japanese), QStringLiteral(VESTRANO_QM_DIR)));
    QCOMPARE(QCoreApplication::translate("MainForm", "&File"), QStringLiteral("&File"));

    // Austrian German falls back to the German file.
    QVERIFY(vestrano::installTranslations(QLocale(QLocale::German, QLocale::Austria), QStringLiteral(VESTRANO_QM_DIR)));
    QCOMPARE(QCoreApplication::translate("MainForm", "&File"), QStringLiteral("&Datei"));
  }

  void init() {
    m_unit = makeTestUnit();
    m_prompts = std::make_shared<ScriptedPrompts>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = makeWindow(m_prompts, m_dir->path());
    m_window->show();
  }

  void cleanup() {
    m_window->close();
    m_window.reset();
  }

  void menusTabsAndButtonsAreGerman() {
    QStringList menus;
    for (QAction* action : m_window->menuBar()->actions()) menus << action->text();
    QCOMPARE(menus.mid(0, 4), (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Ansicht"),
                                           QStringLiteral("&SIM"), QStringLiteral("&Hilfe")}));
    QTabWidget* tabs = m_window->dbTabControl();
    QCOMPARE(tabs->tabText(0), QStringLiteral("Allgemeine Parameter"));
    QCOMPARE(tabs->tabText(MainForm::kTranspondersTabIndex), QStringLiteral("Transponder"));
    QCOMPARE(m_window->readDevButton()->text(), QStringLiteral("Vom Gerät lesen"));
    QCOMPARE(m_window->connectButton()->text(), QStringLiteral("verbinden"));
    m_window->ViewTestMenuItem_Click();
    QCOMPARE(m_window->testTabs()->tabText(0), QStringLiteral("Prüfplatz 1"));
    // Texts of the service shown by the window: the station's checks and the grid's headers.
    const QStringList station = shownTexts(m_window->testTabs()->widget(0));
    QVERIFY2(station.filter(QStringLiteral("USB-Verbindung (")).size() == 1, qPrintable(station.join(u'|')));
    const TranspondersModel* grid = m_window->transpondersGrid()->model();
    QCOMPARE(grid->headerData(TranspondersModel::POLARIZATION_INDEX, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Polarisation"));
    QCOMPARE(grid->headerData(TranspondersModel::SATPOS_INDEX, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Satellit"));
  }

  // Texts built with values: the values stay as they are, the words follow the language, and
  // without a translation the English text is the one unitctl prints.
  void textsWithValuesFollowTheLanguage() {
    namespace station = vestrano::station;
    const auto [horizontal, vertical] = station::referenceTransponders();  // 11953 H and 10817 V
    const auto texts = [&] {
      return QStringList{
          vestrano::integerRefusal(*vestrano::findProperty("timezone"), 100),
          vestrano::textRefusal(*vestrano::findProperty("city_name"), QStringLiteral("Z\u00fcrich")),
          vestrano::transponderNameRefusal(QStringLiteral("ASTRA")),
          station::tuneCaption(vertical),
          station::tunedCaption(horizontal, -42.0f),
      };
    };
    const QStringList german{
        QStringLiteral("timezone: 100 liegt au\u00dferhalb des g\u00fcltigen Bereichs (-96..96 oder -128)"),
        QStringLiteral(
            "city_name: Das Zeichen \u201e\u00fc\u201c kann nicht gespeichert werden (das Ger\u00e4t "
            "speichert nur ASCII-Zeichen)"),
        QStringLiteral("h\u00f6chstens 4 Zeichen (\u201eASTRA\u201c hat 5)"),
        QStringLiteral("Abstimmen auf 10817 VERTICAL"),
        QStringLiteral("Abgestimmt auf 11953 HORIZONTAL, Signal -42 dbm"),
    };
    const QStringList english{
        QStringLiteral("timezone: 100 is out of range (-96..96 or -128)"),
        QStringLiteral(
            "city_name: the character '\u00fc' cannot be stored (the unit keeps ASCII characters only)"),
        QStringLiteral("at most 4 characters (\"ASTRA\" has 5)"),
        QStringLiteral("Tune 10817 VERTICAL"),
        QStringLiteral("Tuned 11953 HORIZONTAL, signal -42 dbm"),
    };
    QCOMPARE(texts(), german);

    // The translators initTestCase installed belong to the application: take them away for the
    // English half, then put them back in the same order.
    const QList<QTranslator*> installed = QCoreApplication::instance()->findChildren<QTranslator*>();
    QVERIFY(!installed.isEmpty());
    for (QTranslator* translator : installed) QCoreApplication::removeTranslator(translator);
    const QStringList untranslatedTexts = texts();
    for (QTranslator* translator : installed) QCoreApplication::installTranslator(translator);
    QCOMPARE(untranslatedTexts, english);
    QCOMPARE(QCoreApplication::translate("MainForm", "&File"), QStringLiteral("&Datei"));
  }

  // Every view of the window, connected and with the log read, and the dialogs of the menus.
  void noEnglishSourceTextIsLeft() {
    m_window->connectButton_Click();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isConnectedView(), 5000);
    m_window->readDevButton_Click();
    // The source is shown and recognised in German (the title names it).
    QTRY_COMPARE_WITH_TIMEOUT(m_window->sourceBox()->text(), QStringLiteral("Gerät"), 5000);
    QVERIFY2(m_window->windowTitle().startsWith(QStringLiteral("Gerät")), qPrintable(m_window->windowTitle()));
    QStringList shown;
    for (int i = 0; i < m_window->dbTabControl()->count(); ++i) {
      m_window->dbTabControl()->setCurrentIndex(i);
      QApplication::processEvents();
      shown << shownTexts(m_window.get());
    }
    m_window->ViewTestMenuItem_Click();
    shown << shownTexts(m_window.get());
    m_window->ViewDebugMenuItem_Click();
    shown << shownTexts(m_window.get());
    m_window->ViewNormalMenuItem_Click();

    AboutDialog about(QStringLiteral("1.2"), QStringLiteral("3.4"));
    KeywordsForm keywords;
    PinDialog enterPin(SIM_NEED_PIN, nullptr, nullptr);
    PinDialog changePin(SIM_READY, nullptr, nullptr);
    changePin.ChangePIN();
    PinDialog disablePin(SIM_READY, nullptr, nullptr);
    disablePin.DisablePinChecking();
    AlignmentMeter meter(*m_window->worker());
    for (QWidget* dialog :
         std::initializer_list<QWidget*>{&about, &keywords, &enterPin, &changePin, &disablePin, &meter})
      shown << shownTexts(dialog);

    const QStringList left = untranslated(shown, m_sources);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(" | "))));
  }
};

QTEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
