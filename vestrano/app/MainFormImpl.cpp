// The full window's setup, the user settings it restores and stores, closing behind a device job.
#include "MainFormImpl.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <cstdio>

#include "DebugView.h"
#include "PinDialog.h"
#include "PinDialogLauncher.h"
#include "TranspondersGrid.h"
#include "models/ConfigImage.h"
#include "reports/MonitoringView.h"
#include "reports/PowerUpView.h"
#include "reports/ReportNoSignalView.h"
#include "reports/ReportTpFailureView.h"
#include "service/UnitPresence.h"
#include "vestrano/widgets/ScreenFit.h"

namespace {

// "folder/name" as stored in the settings, from a dialog's state.
QString joinedPath(const FileDialogState& state) {
  // A dialog with no folder stores only its file name: folder "" with "fw.bin" stores "fw.bin",
  // while folder "/home/u" with "fw.bin" stores "/home/u/fw.bin".
  if (state.folder.isEmpty()) return state.fileName;
  return QDir(state.folder).filePath(state.fileName);
}

// Undoes joinedPath through QFileInfo: "/home/u/fw.bin" becomes folder "/home/u" and name
// "fw.bin". A bare "fw.bin" gets the folder ".".
void pointDialogAt(FileDialogState& state, const QString& stored) {
  const QFileInfo info(stored);
  state.folder = info.path();
  state.fileName = info.fileName();
}

}  // namespace

// Each empty option falls back to the real thing. Settings default to a new MyUserSettings, and
// the probe defaults to vestrano::findUnitNode.
MainFormImpl::MainFormImpl(MainFormOptions options, QWidget* parent)
    : MainForm(std::move(options.prompts), std::move(options.workerClock), parent),
      mySettings(options.settings ? std::move(options.settings)
                                  : std::make_unique<vestrano::MyUserSettings>()),
      m_arrivalDelayMs(options.arrivalDelayMs) {
  m_unitNodeProbe = options.unitNodeProbe ? std::move(options.unitNodeProbe) : &vestrano::findUnitNode;
  // Every 500 ms tick goes to onTimerTick, which passes it only to the active view.
  myTimer.setInterval(500);
  // Found by name, so that a test can drive the ticks itself.
  myTimer.setObjectName(QStringLiteral("windowTimer"));
  // Making the timer a child of the window is what lets findChild reach it under the name above.
  myTimer.setParent(this);
  connect(&myTimer, &QTimer::timeout, this, &MainFormImpl::onTimerTick);
  myTimer.start();
  loadWindowSettings();

  // With no firmware file stored, the firmware dialog opens in the user's documents folder. The
  // config dialog is moved only when a config file is stored.
  const QString firmwareFile = mySettings->FirmwareFile();
  if (firmwareFile.isEmpty()) {
    m_firmwareDialog.folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  } else {
    pointDialogAt(m_firmwareDialog, firmwareFile);
  }
  const QString configFile = mySettings->ConfigFile();
  if (!configFile.isEmpty()) pointDialogAt(m_configDialog, configFile);
  setRecentFiles(mySettings->RecentFiles());

  // buildViews must run before the editors are bound below, because rebindEditors uses the report
  // views it makes. m_pinDialogs is still null at this point, so the views must read it only when
  // they ask.
  buildViews();
  // The launcher runs its dialogs through m_prompts->exec and its messages through ask, so they go
  // the same way as the window's other prompts.
  m_pinDialogs = new PinDialogLauncher(
      this, mySettings.get(), m_worker, [this](QDialog* dialog) { return m_prompts->exec(dialog); },
      [this](const QString& title, const QString& text) {
        ask(QMessageBox::Information, title, text, QMessageBox::Ok);
      });
  // Only an accepted code entry makes the window read the SIM status again, which updates the SIM
  // menu through OnSimStatus.
  connect(m_pinDialogs, &PinDialogLauncher::accepted, this, [this](PinDialog::Mode mode) {
    if (mode == PinDialog::Mode::EnterCode) m_worker->getSimStatus();
  });
  connect(m_enterPinAction, &QAction::triggered, this, &MainFormImpl::enterPINMenuItemClick);
  connect(m_changePinAction, &QAction::triggered, this, &MainFormImpl::changePINMenuItemClick);
  connect(m_disablePinCheckingAction, &QAction::triggered, this,
          &MainFormImpl::disablePINCheckingMenuItemClick);

  // The grid and the editors are given the address of m_transpondersList, so they follow whatever
  // this member later holds.
  m_transpondersList = vestrano::unusedTransponders();
  m_transpondersGrid->setDataSource(&m_transpondersList, m_genProperties.get());
  rebindEditors();
  SetConfigSource(CFG_UNKNOWN);
}

// Closing was cut short while waiting for a job, so the busy cursor set in closeEvent is still
// pushed. Once the stopped handler has run it was already restored, and m_closed is true.
MainFormImpl::~MainFormImpl() {
  if (m_closing && !m_closed) QApplication::restoreOverrideCursor();
}

// Binding the report editors raises change events, which is why the source is always set after
// this.
void MainFormImpl::rebindEditors() {
  powerUpView->bind(m_genProperties.get());
  monitoringView->bind(m_genProperties.get(), &m_transpondersList);
  noSignalView->bind(m_genProperties.get());
  tpFailureView->bind(m_genProperties.get(), &m_transpondersList);
}

// --- settings -------------------------------------------------------------------------------

void MainFormImpl::loadWindowSettings() {
  QPoint location = mySettings->FormLocation();
  const QSize size = mySettings->FormSize();
  // A location stored on a screen that is gone would hide the window.
  if (QScreen* screen = QGuiApplication::screenAt(location + QPoint(20, 20)); !screen) {
    if (QScreen* primary = QGuiApplication::primaryScreen())
      location = primary->availableGeometry().topLeft();
  }
  // An invalid stored size, such as none at all, gives 800 x 660.
  resize(size.isValid() ? size : QSize(800, 660));
  move(location);
  // A size saved at another scale or on a larger screen must not push the buttons off this one.
  vestrano::fitOnScreen(this);
  vestrano::keepOnScreen(this);
  // Maximizing comes after the stored size and position are applied, so those remain the window's
  // normal geometry.
  if (mySettings->FormMaximized()) setWindowState(windowState() | Qt::WindowMaximized);
}

void MainFormImpl::storeSettings() {
  // A maximized or minimized window leaves the last normal size and position in the settings.
  if (!isMaximized() && !isMinimized()) {
    mySettings->setFormSize(size());
    mySettings->setFormLocation(pos());
  }
  mySettings->setFormMaximized(isMaximized());
  mySettings->setFirmwareFile(joinedPath(m_firmwareDialog));
  mySettings->setConfigFile(joinedPath(m_configDialog));
  mySettings->setRecentFiles(recentFiles());
  // A failed save is only reported on stderr: closing goes on.
  if (!mySettings->Save())
    std::fprintf(stderr, "vestrano: the settings were not saved in %s\n", qPrintable(mySettings->fileName()));
}

// The first call saves everything. With no running job it stops the worker and accepts. Otherwise
// it asks the user, locks the window and has the worker stop; when the worker sends stopped,
// m_closed is set and close() comes back here to accept.
void MainFormImpl::closeEvent(QCloseEvent* event) {
  if (m_closed) {
    event->accept();
    return;
  }
  // The close is refused by default. Only the paths below that set m_closed accept it.
  event->ignore();
  if (m_closing) return;  // already waiting for the running request
  checkForUnsavedFile();
  debugView->OnFormClosing(*mySettings);
  storeSettings();
  myTimer.stop();
  // Without a worker, job stays empty and the window closes at once.
  const QString job = m_worker ? m_worker->runningJob() : QString();
  if (job.isEmpty()) {
    if (m_worker) m_worker->stop();
    m_closed = true;
    event->accept();
    return;
  }
  // Never wait silently: the user chooses, and the window says what it waits for.
  const bool dropWaiting = ask(QMessageBox::Question, tr("Warning"),
                               tr("The device is busy (\"%1\").\nStop after the current step?\n"
                                              "(No: wait until every queued device job has run.)")
                                   .arg(job),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
  // Together with m_closed, this flag tells the destructor whether the busy cursor is still
  // pushed.
  m_closing = true;
  centralWidget()->setEnabled(false);
  menuBar()->setEnabled(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  m_statusLabel->setText(tr("Closing: waiting for \"%1\" to end...").arg(job));
  // This is connected only once, because any later close request returns at the m_closing check.
  connect(m_worker, &vestrano::Worker::stopped, this, [this] {
    QApplication::restoreOverrideCursor();
    m_closed = true;
    close();
  });
  // Yes, which is also the default button, passes true: stop after the current step. No passes
  // false and lets the queued jobs run first, as the question says.
  m_worker->stopLater(dropWaiting);
}
