// Configuration files open and save at once while a firmware update holds the device library:
// the update on the simulated unit is stopped inside the library (its lock held) until the
// window has done its file work.
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "GuiFixture.h"
#include "service/Worker.h"

namespace {

// Intel HEX of `size` bytes at 0x1000 (16 bytes per line); enough for several blocks. The first
// bytes stay blank: the bootloader writes the signature there.
QByteArray firmwareHex(unsigned size) {
  QByteArray hex(":020000040000FA\n");
  for (unsigned at = 0; at < size; at += 16) {
    const unsigned address = 0x1000 + at;
    unsigned sum = 16 + (address >> 8) + (address & 0xFF);
    QByteArray line = QByteArray(":10") + QByteArray::number(address, 16).rightJustified(4, '0').toUpper() + "00";
    for (unsigned i = 0; i < 16; ++i) {
      const unsigned value = at + i < 8 ? 0xFF : (at + i) * 7 & 0xFF;
      sum += value;
      line += QByteArray::number(value, 16).rightJustified(2, '0').toUpper();
    }
    line += QByteArray::number((0x100 - (sum & 0xFF)) & 0xFF, 16).rightJustified(2, '0').toUpper();
    hex += line + "\n";
  }
  return hex + ":00000001FF\n";
}

// Stops the first progress report of the library (sent with its lock held) until released; a
// guard lets it go after a long while so that a window that waits for the lock fails the test
// instead of hanging the suite.
class HeldUpdate {
 public:
  HeldUpdate() {
    m_id = vestrano::UnitLink::getInstance().progressEvent.add([this](int) {
      std::unique_lock lock(m_mutex);
      if (m_entered) return;
      m_entered = true;
      m_changed.notify_all();
      m_changed.wait(lock, [this] { return m_released; });
    });
    m_guard = std::thread([this] {
      std::unique_lock lock(m_mutex);
      if (!m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_released; })) {
        m_guardFired = true;
        m_released = true;
        m_changed.notify_all();
      }
    });
  }
  ~HeldUpdate() {
    release();
    m_guard.join();
    vestrano::UnitLink::getInstance().progressEvent.remove(m_id);
  }
  bool waitUntilHeld() {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_entered; });
  }
  void release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
  }
  bool guardFired() {
    std::lock_guard lock(m_mutex);
    return m_guardFired;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_entered = false;
  bool m_released = false;
  bool m_guardFired = false;
  std::thread m_guard;
  vestrano::Event<int>::Id m_id = 0;
};

}  // namespace

class FileDuringJobTest : public QObject {
  Q_OBJECT

 private:
  std::shared_ptr<sim::SimUnit> m_unit;
  std::shared_ptr<ScriptedPrompts> m_prompts;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainFormImpl> m_window;

 private slots:
  void init() {
    m_unit = makeTestUnit();
    m_prompts = std::make_shared<ScriptedPrompts>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = makeWindow(m_prompts, m_dir->filePath(QStringLiteral("settings")));
    m_window->show();
    m_window->onActivated();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->firmwareBox()->text().isEmpty(), 10000);
  }

  void cleanup() {
    m_window->close();
    m_window.reset();
    unitlink::setClock(nullptr);
  }

  void aTxtOpensAndSavesWhileAFirmwareUpdateHoldsTheLibrary() {
    const QString txt = m_dir->filePath(QStringLiteral("site.txt"));
    m_window->genProperties()->set_city_name(QStringLiteral("Textville"));
    m_prompts->saveFiles.enqueue(txt);
    m_window->saveDbFileButton_Click();
    QCOMPARE(m_window->sourceBox()->text(), txt);
    m_window->genProperties()->set_city_name(QStringLiteral("Other"));
    m_window->SetModifiedConfig();

    const QString hex = m_dir->filePath(QStringLiteral("firmware.hex"));
    QFile hexFile(hex);
    QVERIFY(hexFile.open(QIODevice::WriteOnly));
    QVERIFY(hexFile.write(firmwareHex(4096)) > 0);
    hexFile.close();

    QSignalSpy updated(m_window->worker(), &vestrano::Worker::firmwareUpdated);
    HeldUpdate held;
    m_prompts->openFiles.enqueue(hex);
    m_prompts->answers.enqueue(QMessageBox::Yes);  // "Update the firmware from ...?"
    m_window->updateFirmwareButton_Click();
    QVERIFY(held.waitUntilHeld());
    QCOMPARE(m_window->worker()->runningJob(), QStringLiteral("Update firmware"));

    // Open: the unsaved edit is declined, the file's values are shown before this call returns.
    m_prompts->openFiles.enqueue(txt);
    m_window->readDbFileButton_Click();
    QVERIFY2(!held.guardFired(), "the window waited for the firmware update");
    QCOMPARE(m_window->sourceBox()->text(), txt);
    QCOMPARE(m_window->genProperties()->city_name(), QStringLiteral("Textville"));
    QVERIFY(!m_window->isModified());

    // Save: written (and read back) before this call returns.
    m_window->genProperties()->set_city_name(QStringLiteral("Savedville"));
    m_window->SetModifiedConfig();
    m_window->saveToolStripMenuItem_Click();
    QVERIFY2(!held.guardFired(), "the window waited for the firmware update");
    QVERIFY(!m_window->isModified());
    vestrano::Database back;
    QVERIFY(vestrano::UnitLink::importDb(txt, back));
    QCOMPARE(back.genProps->city_name(), QStringLiteral("Savedville"));
    QCOMPARE(m_window->worker()->runningJob(), QStringLiteral("Update firmware"));  // still held

    held.release();
    QVERIFY(updated.wait(30000));
    QCOMPARE(updated.first().at(1).toBool(), true);
  }
};

QTEST_MAIN(FileDuringJobTest)
#include "FileDuringJobTest.moc"
