// Renders the four report tabs with the demo unit's configuration and the keyword window, in the
// light and a dark palette at two common sizes, for a person to look at. Run a second time with
// QT_SCALE_FACTOR=1.5 (its own ctest entry).
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPalette>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "GuiFixture.h"
#include "JTextBox.h"
#include "keywords/KeywordsForm.h"
#include "reports/MonitoringView.h"
#include "demo/DemoConfig.h"

namespace {

// Clears the 0x800 bytes from 0xE000 up to 0xE7FF, then writes the demo general sector at 0xE000
// and the transponder sector at 0xE400, so both written ranges fall inside the erased span. The
// unit's mutex is held across the erase and both writes, so no other access to the unit can come
// between them.
void loadDemoConfiguration(sim::SimUnit& unit) {
  const demounit::DemoConfiguration demo = demounit::demoConfiguration();
  std::lock_guard lock(unit.mutex());
  unit.flash().erase(0xE000, 0x800);
  unit.flash().program(0xE000, demo.generalSector.data(), uint32_t(demo.generalSector.size()));
  unit.flash().program(0xE400, demo.transponderSector.data(), uint32_t(demo.transponderSector.size()));
}

}  // namespace

class ReportScreenshotsTest : public QObject {
  Q_OBJECT

 private slots:
  void reportTabsAndKeywordWindow() {
    const QString folder = QStringLiteral(SCREENSHOT_DIR "/reports");
    QVERIFY(QDir().mkpath(folder));
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    auto unit = makeTestUnit();
    loadDemoConfiguration(*unit);
    auto prompts = std::make_shared<ScriptedPrompts>();
    QTemporaryDir dir;
    auto window = makeWindow(prompts, dir.filePath(QStringLiteral("settings")));
    window->show();
    window->onActivated();
    // Waits up to 5 s for the connection to fill the firmware box, then reads the device and waits
    // for the source to read "device". Only after both does the monitoring preview hold the demo
    // text that the NEWS check looks for.
    QTRY_VERIFY_WITH_TIMEOUT(!window->firmwareBox()->text().isEmpty(), 5000);
    window->readDevButton_Click();
    QTRY_COMPARE_WITH_TIMEOUT(window->sourceBox()->text(), QStringLiteral("device"), 5000);
    QVERIFY(window->monitoringPage()->previewTextBox()->Text().contains(QStringLiteral("NEWS")));

    // Fusion is set before the standard palette is taken, so `light` is Fusion's own palette.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette light = QApplication::style()->standardPalette();
    for (const auto& [styleName, palette] :
         {std::pair{QStringLiteral("light"), light}, std::pair{QStringLiteral("dark"), darkPalette()}}) {
      // The palette is set for the whole application, so every size and tab below, and the keyword
      // window, is drawn with it.
      QApplication::setPalette(palette);
      for (const QSize size : {QSize(800, 660), QSize(1280, 800)}) {
        window->resize(size);
        // Captures tab indexes 1 to 4 only, leaving out index 0. At scale 1, light palette and
        // 800x660 a name is "<folder>/scale1-light-800x660-<tab text>.png".
        for (int tab = 1; tab <= 4; ++tab) {
          window->dbTabControl()->setCurrentIndex(tab);
          // Lets the tab switch and the relayout paint before the grab.
          QCoreApplication::processEvents();
          const QString name = QStringLiteral("%1/scale%2-%3-%4x%5-%6.png")
                                   .arg(folder, scale, styleName)
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(window->dbTabControl()->tabText(tab));
          QVERIFY(window->grab().save(name));
        }
      }
      // The keyword window is opened and captured once per palette, at whatever size it opens, not
      // once per window size.
      window->keywordsListToolStripMenuItem_Click();
      KeywordsForm* form = window->lastKeywordList();
      QVERIFY(form);
      form->selectKeyword(QStringLiteral("tpname"));
      QCoreApplication::processEvents();
      QVERIFY(form->grab().save(QStringLiteral("%1/scale%2-%3-keywords.png").arg(folder, scale, styleName)));
      form->close();
    }
    // Puts the light palette back, because the palette set in the loop stays on the application
    // after the test.
    QApplication::setPalette(light);
    window->close();
  }
};

QTEST_MAIN(ReportScreenshotsTest)
#include "ReportScreenshotsTest.moc"
