#include "MainFormImpl.h"

#include "vestrano/signal/AlignmentMeter.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QWindow>

#include "AboutDialog.h"
#include "DebugView.h"
#include "PinDialog.h"
#include "PinDialogLauncher.h"
#include "PropertyGrid.h"
#include "SerialNumberPage.h"
#include "TestPage.h"
#include "TranspondersGrid.h"
#include "reports/MonitoringView.h"
#include "reports/PowerUpView.h"
#include "reports/ReportNoSignalView.h"
#include "reports/ReportTpFailureView.h"
#include "models/ConfigImage.h"
#include "service/UnitPresence.h"
#include "vestrano/widgets/ScreenFit.h"

using vestrano::GenericProperties;
using vestrano::Transponder;

namespace {

QList<Transponder> newTransponderList() {
  QList<Transponder> list;
  for (int i = 0; i < int(vestrano::kTransponderCount); ++i) list.append(Transponder(i));
  return list;
}

void applyLOfs(const GenericProperties& props) {
  const QList<quint16>& lofs = props.tp_lof();
  Transponder::setLOfs(std::span<const uint16_t>(lofs.constData(), std::size_t(lofs.size())));
}

// "folder/name" as stored in the settings, from a dialog's state.
QString joinedPath(const FileDialogState& state) {
  if (state.folder.isEmpty()) return state.fileName;
  return QDir(state.folder).filePath(state.fileName);
}

void pointDialogAt(FileDialogState& state, const QString& stored) {
  const QFileInfo info(stored);
  state.folder = info.path();
  state.fileName = info.fileName();
}

}  // namespace

MainFormImpl::MainFormImpl(MainFormOptions options, QWidget* parent)
    : MainForm(std::move(options.prompts), std::move(options.workerClock), parent),
      mySettings(options.settings ? std::move(options.settings)
                                  : std::make_unique<vestrano::MyUserSettings>()),
      m_arrivalDelayMs(options.arrivalDelayMs) {
  m_unitNodeProbe = options.unitNodeProbe ? std::move(options.unitNodeProbe) : &vestrano::findUnitNode;
  myTimer.setInterval(500);
  // Found by name, so that a test can drive the ticks itself.
  myTimer.setObjectName(QStringLiteral("windowTimer"));
  myTimer.setParent(this);
  connect(&myTimer, &QTimer::timeout, this, &MainFormImpl::onTimerTick);
  myTimer.start();
  loadWindowSettings();

  const QString firmwareFile = mySettings->FirmwareFile();
  if (firmwareFile.isEmpty()) {
    m_firmwareDialog.folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  } else {
    pointDialogAt(m_firmwareDialog, firmwareFile);
  }
  const QString configFile = mySettings->ConfigFile();
  if (!configFile.isEmpty()) pointDialogAt(m_configDialog, configFile);
  setRecentFiles(mySettings->RecentFiles());

  buildViews();
  m_pinDialogs = new PinDialogLauncher(
      this, mySettings.get(), m_worker, [this](QDialog* dialog) { return m_prompts->exec(dialog); },
      [this](const QString& title, const QString& text) {
        ask(QMessageBox::Information, title, text, QMessageBox::Ok);
      });
  connect(m_pinDialogs, &PinDialogLauncher::accepted, this, [this](PinDialog::Mode mode) {
    if (mode == PinDialog::Mode::EnterCode) m_worker->getSimStatus();
  });
  connect(m_enterPinAction, &QAction::triggered, this, &MainFormImpl::enterPINMenuItemClick);
  connect(m_changePinAction, &QAction::triggered, this, &MainFormImpl::changePINMenuItemClick);
  connect(m_disablePinCheckingAction, &QAction::triggered, this,
          &MainFormImpl::disablePINCheckingMenuItemClick);

  m_transpondersList = newTransponderList();
  m_transpondersGrid->setDataSource(&m_transpondersList, m_genProperties.get());
  rebindEditors();
  SetConfigSource(CFG_UNKNOWN);
}

MainFormImpl::~MainFormImpl() {
  if (m_closing && !m_closed) QApplication::restoreOverrideCursor();
}

void MainFormImpl::buildViews() {
  viewNormalMenuItem =
      m_viewMenu->addAction(QStringLiteral("Normal"), this, &MainFormImpl::ViewNormalMenuItem_Click);
  viewTestMenuItem =
      m_viewMenu->addAction(QStringLiteral("Test"), this, &MainFormImpl::ViewTestMenuItem_Click);
  viewDebugMenuItem =
      m_viewMenu->addAction(QStringLiteral("Debug"), this, &MainFormImpl::ViewDebugMenuItem_Click);
  for (QAction* item : {viewNormalMenuItem, viewTestMenuItem, viewDebugMenuItem}) item->setCheckable(true);
  viewNormalMenuItem->setChecked(true);
  m_viewMenu->addSeparator();
  m_viewMenu->addAction(QStringLiteral("Alignment meter"), this, [this] {
    AlignmentMeter* meter = alignmentMeter();
    meter->show();
    meter->raise();
    meter->activateWindow();
  });

  buildTestView();

  debugView = new DebugView(mySettings.get(), m_worker, m_viewStack);
  debugView->setObjectName(QStringLiteral("debugView"));
  debugView->setFileChooser([this](const QString& folder, const QString& fileName, const QStringList& filters) {
    return m_prompts->openFileName(this, FileDialogState{folder, fileName}, filters, 0);
  });
  m_viewStack->addWidget(debugView);
  connect(this, &MainForm::devConnectionEventHandler, debugView, &DebugView::OnDevConnection);
  connect(this, &MainForm::modemAnswerEventHandler, debugView, &DebugView::OnModemAnswer);
  connect(this, &MainForm::modemCmdEventHandler, debugView, &DebugView::OnModemCmd);
  m_activeViewPanel = m_mainViewPanel;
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
  resize(size.isValid() ? size : QSize(800, 660));
  move(location);
  // A size saved at another scale or on a larger screen must not push the buttons off this one.
  vestrano::fitOnScreen(this);
  vestrano::keepOnScreen(this);
  if (mySettings->FormMaximized()) setWindowState(windowState() | Qt::WindowMaximized);
}

void MainFormImpl::storeSettings() {
  if (!isMaximized() && !isMinimized()) {
    mySettings->setFormSize(size());
    mySettings->setFormLocation(pos());
  }
  mySettings->setFormMaximized(isMaximized());
  mySettings->setFirmwareFile(joinedPath(m_firmwareDialog));
  mySettings->setConfigFile(joinedPath(m_configDialog));
  mySettings->setRecentFiles(recentFiles());
  if (!mySettings->Save())
    std::fprintf(stderr, "vestrano: the settings were not saved in %s\n", qPrintable(mySettings->fileName()));
}

void MainFormImpl::closeEvent(QCloseEvent* event) {
  if (m_closed) {
    event->accept();
    return;
  }
  event->ignore();
  if (m_closing) return;  // already waiting for the running request
  checkForUnsavedFile();
  debugView->OnFormClosing(*mySettings);
  storeSettings();
  myTimer.stop();
  const QString job = m_worker ? m_worker->runningJob() : QString();
  if (job.isEmpty()) {
    if (m_worker) m_worker->stop();
    m_closed = true;
    event->accept();
    return;
  }
  // Never wait silently: the user chooses, and the window says what it waits for.
  const bool dropWaiting = ask(QMessageBox::Question, QStringLiteral("Warning"),
                               QStringLiteral("The device is busy (\"%1\").\nStop after the current step?\n"
                                              "(No: wait until every queued device job has run.)")
                                   .arg(job),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
  m_closing = true;
  centralWidget()->setEnabled(false);
  menuBar()->setEnabled(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  m_statusLabel->setText(QStringLiteral("Closing: waiting for \"%1\" to end...").arg(job));
  connect(m_worker, &vestrano::Worker::stopped, this, [this] {
    QApplication::restoreOverrideCursor();
    m_closed = true;
    close();
  });
  m_worker->stopLater(dropWaiting);
}

// --- connection -----------------------------------------------------------------------------

void MainFormImpl::changeEvent(QEvent* event) {
  MainForm::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) onActivated();
}

void MainFormImpl::onActivated() {
  // In the Test view the station connects the unit itself (its first check).
  if (m_connected || m_connectPending || m_closed || m_closing || !m_worker || m_view == View::Test) return;
  m_connectPending = true;
  m_worker->connect();
  // Runs after the connect in queue order: a failed attempt lets the next activation try again.
  m_worker->call<bool>(
      this, [](vestrano::UnitLink& link) { return link.isConnected(); },
      [this](bool) { m_connectPending = false; });
}

void MainFormImpl::OnConnect() {
  if (m_activeViewPanel == testStation1) {
    testStation1->OnConnect();
    return;
  }
  if (m_activeViewPanel == testSerialPage) return;
  MainForm::OnConnect();
}

void MainFormImpl::Disconnect() {
  MainForm::Disconnect();
  if (m_activeViewPanel == testStation1) testStation1->OnDisconnect();
}

void MainFormImpl::onDeviceArrived(const QString& deviceName) {
  std::printf("%s\n", qPrintable(deviceName));
  std::fflush(stdout);
  QTimer::singleShot(m_arrivalDelayMs, this, [this] {
    if (!m_closed && !m_closing) OnConnect();
  });
}

void MainFormImpl::onDeviceRemoved() {
  std::printf("DBT_DEVICEREMOVECOMPLETE\n");
  std::fflush(stdout);
  Disconnect();
}

// --- configuration in the unit --------------------------------------------------------------

void MainFormImpl::ReadDevice() {
  const bool forLog = isLogTabSelected();
  m_worker->readConfig(
      this, [this, forLog](vestrano::Worker::ConfigSectors sectors) { onConfigRead(sectors, forLog); });
}

void MainFormImpl::onConfigRead(const vestrano::Worker::ConfigSectors& sectors, bool forLog) {
  auto props = std::make_shared<GenericProperties>();
  QList<Transponder> list = newTransponderList();
  const bool propsRead = sectors.generalRead && sectors.general.size() >= int(vestrano::kSectorSize) &&
                         props->importData(reinterpret_cast<const uint8_t*>(sectors.general.constData()),
                                           int(vestrano::kSectorSize));
  applyLOfs(*props);
  const bool tpsRead = sectors.transpondersRead && sectors.transponders.size() >= int(vestrano::kSectorSize);
  if (tpsRead) {
    vestrano::importTranspondersSector(
        std::span<Transponder>(list.data(), std::size_t(list.size())),
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(sectors.transponders.constData()),
                                 vestrano::kSectorSize));
  }
  if (forLog) {
    m_logGenProperties = props;
    m_logTranspondersList = list;
    applyLOfs(*m_genProperties);
    m_worker->readLog();
    return;
  }
  if (!propsRead || !tpsRead) return;
  checkForUnsavedFile();
  m_genProperties = props;
  m_transpondersList = list;
  watchPropertiesChanges();
  ++m_configGeneration;
  showEditedConfig();
  rebindEditors();
  SetConfigSource(CFG_DEVICE);
}

void MainFormImpl::WriteDevice() {
  if (isLogTabSelected()) {
    clearLog();
    return;
  }
  if (m_writingDevice) return;
  // Blank or half-made settings would replace the whole configuration of the unit.
  if (m_cfgSrc == CFG_UNKNOWN &&
      ask(QMessageBox::Question, QStringLiteral("Warning"),
          QStringLiteral("The configuration to be written was neither read from the device nor loaded from a "
                         "file.\nIt replaces the whole configuration of the device.\nWrite it anyway ?"),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  if (!configRefusals().isEmpty()) {
    ShowErrorMsg(vestrano::ERR_WRONG_PARAMS);  // names them; nothing is sent
    return;
  }
  if (!confirmUnstoredRows()) return;
  QByteArray general;
  if (!vestrano::UnitLink::encodeProperties(*m_genProperties, general)) {
    ShowErrorMsg(vestrano::ERR_WRONG_PARAMS);
    return;
  }
  const QByteArray tps = vestrano::UnitLink::encodeTransponders(m_transpondersList);
  const quint64 generation = m_configGeneration;
  m_writingDevice = true;
  updateDeviceControls();
  m_worker->writeConfig(general, tps, this, [this, generation](vestrano::UnitLinkErrors err) {
    m_writingDevice = false;
    updateDeviceControls();
    if (err == vestrano::ERR_WRITE_FAILED) {
      // Sectors and copies go one by one: a cut midway leaves part of the new configuration.
      ask(QMessageBox::Critical, QStringLiteral("Error"), vestrano::partialWriteMessage(), QMessageBox::Ok);
      return;
    }
    if (err != vestrano::ERR_NONE) {
      ShowErrorMsg(err);
      return;
    }
    if (m_cfgSrc != CFG_FILE) {
      SetConfigSource(CFG_DEVICE);
      // Edits made while the write ran are not in the unit: they stay marked.
      if (generation != m_configGeneration) SetModifiedConfig();
    }
    ask(QMessageBox::Information, QString::fromLatin1(kProgramName),
        QStringLiteral("The configuration was successfully written into the device.\n"
                       "Please disconnect device from USB to test changes."),
        QMessageBox::Ok);
  });
}

// A row with a name or a transponder frequency but no L-band frequency is written as an unused
// (all-zero) record: the user's row would vanish without a word.
bool MainFormImpl::confirmUnstoredRows() {
  QStringList rows;
  for (const Transponder& tp : m_transpondersList)
    if (tp.Frequency() == 0 && (!tp.NickName().isEmpty() || tp.RealFrequency() != 0))
      rows << QString::number(tp.Index() + 1);
  if (rows.isEmpty()) return true;
  const QString text =
      rows.size() == 1
          ? QStringLiteral("Transponder %1 has no L-band frequency and will not be stored. Write anyway?")
          : QStringLiteral("Transponders %1 have no L-band frequency and will not be stored. Write anyway?");
  return ask(QMessageBox::Question, QStringLiteral("Warning"), text.arg(rows.join(QStringLiteral(", "))),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void MainFormImpl::clearLog() {
  if (ask(QMessageBox::Question, QStringLiteral("Log clearing"),
          QStringLiteral(
              "Are you sure that you want clear whole log from device ?\n This operation is irreversible."),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
    m_worker->clearLog();
}

// --- configuration files --------------------------------------------------------------------

bool MainFormImpl::ReadDatabase(const QString& fileName) {
  struct Sectors {
    bool read = false;
    QByteArray props;
    QByteArray tps;
    vestrano::Database report;  // why a file was refused
  };
  auto sectors = std::make_shared<Sectors>();
  auto loaded = std::make_shared<bool>(true);  // a file opened behind a device job counts as taken
  const quint64 generation = m_configGeneration;
  runFileWork(
      fileName,
      QStringLiteral("opening %1 after the running device job...").arg(QFileInfo(fileName).fileName()),
      [sectors, fileName](vestrano::UnitLink& link) {
        sectors->read = link.readDbSectors(fileName, sectors->props, sectors->tps, sectors->report);
      },
      [this, sectors, loaded, fileName, generation] {
        // Values the unit could not store as they read refuse the file as a bad one does.
        if (sectors->read) {
          vestrano::Database checked;
          vestrano::UnitLink::importDbSectors(sectors->props, sectors->tps, checked);
          sectors->report.failure = vestrano::UnitLink::valuesRefusal(checked);
          sectors->read = sectors->report.failure.isEmpty();
        }
        *loaded = sectors->read;
        if (!sectors->read) {
          // A refused file touches nothing: the current configuration stays.
          ask(QMessageBox::Critical, QStringLiteral("Error"),
              QStringLiteral("Cannot read %1:\n%2.\nThe current configuration stays.")
                  .arg(QDir::toNativeSeparators(fileName), sectors->report.failure),
              QMessageBox::Ok);
          return;
        }
        // Edits made while the file waited would be replaced: the question comes again.
        if (generation != m_configGeneration) checkForUnsavedFile();
        vestrano::Database db(m_genProperties);
        vestrano::UnitLink::importDbSectors(sectors->props, sectors->tps, db);
        if (m_view != View::Normal) ViewNormalMenuItem_Click();
        watchPropertiesChanges();
        m_transpondersList = *db.tpList;
        showEditedConfig();
        rebindEditors();
        ++m_configGeneration;
        SetConfigSource(fileName);
      });
  return *loaded;
}

void MainFormImpl::SaveDatabase(const QString& fileName) {
  auto db = std::make_shared<vestrano::Database>(m_genProperties, m_transpondersList);
  QByteArray block;
  if (!vestrano::UnitLink::encodeDb(*db, block)) {
    ShowErrorMsg(db->lastError);
    return;
  }
  db->genProps.reset();  // the models stay on this thread; the file work gets bytes
  auto written = std::make_shared<bool>(false);
  const quint64 generation = m_configGeneration;
  runFileWork(
      fileName,
      QStringLiteral("saving %1 after the running device job...").arg(QFileInfo(fileName).fileName()),
      [db, block, written, fileName](vestrano::UnitLink& link) {
        *written = link.writeDbFile(fileName, block, *db);
      },
      [this, db, written, fileName, generation] {
        if (*written) {
          SetConfigSource(fileName);
          if (generation != m_configGeneration) SetModifiedConfig();  // edits made meanwhile are not saved
          return;
        }
        if (db->lastError == vestrano::ERR_WRONG_PARAMS) {
          ShowErrorMsg(db->lastError);
          return;
        }
        ask(QMessageBox::Critical, QStringLiteral("Error"),
            QStringLiteral("The configuration was not saved in\n %1\nReason: %2")
                .arg(QDir::toNativeSeparators(fileName), db->failure),
            QMessageBox::Ok);
      });
}

// --- views ----------------------------------------------------------------------------------

void MainFormImpl::DeselectViewItems(QAction* keep) {
  for (QAction* item : {viewNormalMenuItem, viewTestMenuItem, viewDebugMenuItem})
    item->setChecked(item == keep);
}

void MainFormImpl::ViewNormalMenuItem_Click() {
  DeselectViewItems(viewNormalMenuItem);
  m_worker->exitFactoryTest();
  m_viewStack->setCurrentWidget(m_mainViewPanel);
  m_view = View::Normal;
  m_activeViewPanel = m_mainViewPanel;
}

void MainFormImpl::ViewTestMenuItem_Click() {
  DeselectViewItems(viewTestMenuItem);
  m_worker->disconnect();
  m_worker->enterFactoryTest();
  m_viewStack->setCurrentWidget(testTabControl);
  m_view = View::Test;
  m_activeViewPanel = testTabControl->currentWidget();
  testStation1->OnShowView();
}

void MainFormImpl::ViewDebugMenuItem_Click() {
  DeselectViewItems(viewDebugMenuItem);
  m_worker->exitFactoryTest();
  m_viewStack->setCurrentWidget(debugView);
  m_view = View::Debug;
  m_activeViewPanel = debugView;
  debugView->OnShowView();
}

void MainFormImpl::onTimerTick() {
  if (m_activeViewPanel == testStation1)
    testStation1->OnTimerTick();
  else if (m_activeViewPanel == debugView)
    debugView->OnTimerTick();
}

// --- SIM ------------------------------------------------------------------------------------

void MainFormImpl::OnSimStatus(SimStatus status) {
  if (status >= SIM_NEED_PIN) {
    openPinDialog(status, PinDialog::Mode::EnterCode);
    return;
  }
  m_enterPinAction->setEnabled(status != SIM_READY);
  m_disablePinCheckingAction->setEnabled(status == SIM_READY);
}

void MainFormImpl::openPinDialog(SimStatus status, PinDialog::Mode mode) { m_pinDialogs->open(status, mode); }

void MainFormImpl::enterPINMenuItemClick() { m_worker->getSimStatus(); }

void MainFormImpl::changePINMenuItemClick() {
  m_worker->call<SimStatus>(
      this, [](vestrano::UnitLink& link) { return link.getSimStatus(); },
      [this](SimStatus status) { openPinDialog(status, PinDialog::Mode::ChangePin); });
}

void MainFormImpl::disablePINCheckingMenuItemClick() {
  m_worker->call<bool>(
      this, [](vestrano::UnitLink& link) { return link.getPinChecking(); },
      [this](bool checking) {
        if (!checking) {
          ask(QMessageBox::Information, QString::fromLatin1(kProgramName),
              QStringLiteral("The PIN checking is already disabled."), QMessageBox::Ok);
          return;
        }
        openPinDialog(SIM_NEED_PIN, PinDialog::Mode::DisablePinChecking);
      });
}
