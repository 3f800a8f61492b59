#include "MainForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

#include "AboutDialog.h"
#include "GenericPropertiesSource.h"
#include "keywords/KeywordsForm.h"
#include "LogPage.h"
#include "vestrano/signal/AlignmentMeter.h"
#include "vestrano/signal/SignalHistoryView.h"
#include "PropertyGrid.h"
#include "TranspondersGrid.h"
#include "reports/MonitoringView.h"
#include "reports/PowerUpView.h"
#include "reports/ReportNoSignalView.h"
#include "reports/ReportTpFailureView.h"
#include "models/MyCategoryAttribute.h"
#include "service/TextConv.h"
#include "vestrano/resources/AppResManager.h"
#include "vestrano/widgets/ScreenFit.h"

using vestrano::GenericProperties;
using vestrano::Transponder;

namespace {

QList<Transponder> emptyTransponderList() {
  QList<Transponder> list;
  for (int i = 0; i < 32; ++i) list.append(Transponder(i));
  return list;
}

}  // namespace

MainForm::MainForm(std::shared_ptr<UserPrompts> prompts, std::shared_ptr<unitlink::IClock> workerClock,
                   QWidget* parent)
    : QMainWindow(parent),
      unitLink(vestrano::UnitLink::getInstance()),
      m_prompts(prompts ? std::move(prompts) : std::make_shared<UserPrompts>()) {
  m_settingTitle = true;  // the controls the title is made of come next
  setWindowTitle(QString::fromLatin1(kProgramName));
  m_settingTitle = false;
  QPixmap icon;
  if (icon.loadFromData(vestrano::AppResManager::getInstance().getPicture(QStringLiteral("Product"))))
    setWindowIcon(QIcon(icon));
  setMinimumSize(760, 560);
  buildMenus();
  buildNormalView();
  buildStatusBar();

  m_genProperties = std::make_shared<GenericProperties>();
  m_transpondersList = emptyTransponderList();
  m_gridSource = std::make_unique<GenericPropertiesSource>(m_genProperties.get());
  m_propertyGrid->setBrowsableCategories(QString::fromLatin1(vestrano::MyCategoryAttribute::kMainGridFilter));
  m_propertyGrid->setSource(m_gridSource.get());
  watchPropertiesChanges();

  m_worker = new vestrano::Worker(unitLink, std::move(workerClock), this);
  connect(m_worker, &vestrano::Worker::stateReported, this, &MainForm::backgroundWorker_State);
  connect(m_worker, &vestrano::Worker::progressReported, this, &MainForm::OnProgress);
  connect(m_worker, &vestrano::Worker::logReported, this, &MainForm::OnLog);
  connect(m_worker, &vestrano::Worker::firmwareUpdated, this, &MainForm::onFirmwareUpdated);
  connect(m_worker, &vestrano::Worker::requestFailed, this, [](const QString& request, const QString& what) {
    std::printf("%s failed: %s\n", qPrintable(request), qPrintable(what));
    std::fflush(stdout);
  });
  m_worker->start();
  m_logGenProperties = std::make_shared<GenericProperties>();
  m_logTranspondersList = emptyTransponderList();
}

MainForm::~MainForm() {
  if (m_worker) m_worker->stop();
  if (m_pendingFileWork > 0) QApplication::restoreOverrideCursor();
}

void MainForm::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  m_openAction = file->addAction(QStringLiteral("Open"), this, &MainForm::readDbFileButton_Click);
  m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  m_saveAction = file->addAction(QStringLiteral("Save"), this, &MainForm::saveToolStripMenuItem_Click);
  m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  m_saveAsAction = file->addAction(QStringLiteral("Save as"), this, &MainForm::saveDbFileButton_Click);
  file->addSeparator();
  m_recentMenu = file->addMenu(QStringLiteral("Recent files"));
  m_recentMenu->setEnabled(false);
  file->addSeparator();
  m_exitAction = file->addAction(QStringLiteral("Exit"), this, &MainForm::exitToolStripMenuItem_Click);
  m_exitAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

  m_viewMenu = menuBar()->addMenu(QStringLiteral("&View"));

  m_simMenu = menuBar()->addMenu(QStringLiteral("&SIM"));
  m_enterPinAction = m_simMenu->addAction(QStringLiteral("Enter PIN"));
  m_changePinAction = m_simMenu->addAction(QStringLiteral("Change PIN"));
  m_disablePinCheckingAction = m_simMenu->addAction(QStringLiteral("Disable PIN checking"));
  m_disablePinCheckingAction->setEnabled(false);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  m_keywordsAction =
      help->addAction(QStringLiteral("Keywords list"), this, &MainForm::keywordsListToolStripMenuItem_Click);
  m_aboutAction = help->addAction(QStringLiteral("About"), this, &MainForm::aboutToolStripMenuItem_Click);
}

void MainForm::buildNormalView() {
  m_viewStack = new QStackedWidget(this);
  setCentralWidget(m_viewStack);

  m_mainViewPanel = new QWidget(m_viewStack);
  m_mainViewPanel->setObjectName(QStringLiteral("mainViewPanel"));
  m_mainViewPanel->setAcceptDrops(true);
  m_mainViewPanel->installEventFilter(this);
  m_viewStack->addWidget(m_mainViewPanel);

  // Device row.
  auto* firmwareLabel = new QLabel(QStringLiteral("Firmware version:"), m_mainViewPanel);
  m_firmwareBox = new QLineEdit(m_mainViewPanel);
  m_firmwareBox->setObjectName(QStringLiteral("firmwareBox"));
  m_firmwareBox->setReadOnly(true);
  m_firmwareBox->setAlignment(Qt::AlignRight);
  m_firmwareBox->setFixedWidth(m_firmwareBox->fontMetrics().horizontalAdvance(QStringLiteral("000.000")) +
                               24);
  firmwareLabel->setBuddy(m_firmwareBox);
  m_updateFirmwareButton = new QPushButton(QStringLiteral("Update firmware"), m_mainViewPanel);
  m_updateFirmwareButton->setEnabled(false);
  m_uploadDbButton = new QPushButton(QStringLiteral("Update database"), m_mainViewPanel);
  m_uploadDbButton->setEnabled(false);
  m_connectButton = new QPushButton(QStringLiteral("connect"), m_mainViewPanel);
  m_connectButton->setObjectName(QStringLiteral("connectButton"));
  m_connectButton->setMinimumWidth(
      m_connectButton->fontMetrics().horizontalAdvance(QStringLiteral("disconnect")) + 40);
  auto* deviceRow = new QHBoxLayout;
  deviceRow->setSpacing(8);
  deviceRow->addWidget(firmwareLabel);
  deviceRow->addWidget(m_firmwareBox);
  deviceRow->addSpacing(8);
  deviceRow->addWidget(m_updateFirmwareButton);
  deviceRow->addWidget(m_uploadDbButton);
  deviceRow->addStretch(1);
  deviceRow->addWidget(m_connectButton);

  // Source row.
  auto* sourceLabel = new QLabel(QStringLiteral("Source:"), m_mainViewPanel);
  m_sourceBox = new QLineEdit(QStringLiteral("unknown"), m_mainViewPanel);
  m_sourceBox->setObjectName(QStringLiteral("sourceBox"));
  m_sourceBox->setReadOnly(true);
  sourceLabel->setBuddy(m_sourceBox);
  auto* sourceRow = new QHBoxLayout;
  sourceRow->setSpacing(8);
  sourceRow->addWidget(sourceLabel);
  sourceRow->addWidget(m_sourceBox, 1);
  // Line up the two row captions.
  const int captionWidth = std::max(firmwareLabel->sizeHint().width(), sourceLabel->sizeHint().width());
  firmwareLabel->setMinimumWidth(captionWidth);
  sourceLabel->setMinimumWidth(captionWidth);

  // Configuration tabs.
  m_dbTabControl = new QTabWidget(m_mainViewPanel);
  m_dbTabControl->setObjectName(QStringLiteral("dbTabControl"));
  m_propertyGrid = new PropertyGrid(m_dbTabControl);
  m_propertyGrid->setObjectName(QStringLiteral("propertyGrid"));
  m_dbTabControl->addTab(m_propertyGrid, QStringLiteral("General Parameters"));
  powerUpView = new PowerUpView(m_dbTabControl);
  monitoringView = new MonitoringView(m_dbTabControl);
  noSignalView = new ReportNoSignalView(m_dbTabControl);
  tpFailureView = new ReportTpFailureView(m_dbTabControl);
  m_dbTabControl->addTab(powerUpView, QStringLiteral("Power-Up"));
  m_dbTabControl->addTab(monitoringView, QStringLiteral("Monitoring"));
  m_dbTabControl->addTab(noSignalView, QStringLiteral("No Signal"));
  m_dbTabControl->addTab(tpFailureView, QStringLiteral("Tp-Failure"));
  m_transpondersGrid = new TranspondersGrid(m_dbTabControl);
  m_transpondersGrid->setObjectName(QStringLiteral("transpondersGrid"));
  m_dbTabControl->addTab(m_transpondersGrid, QStringLiteral("Transponders"));
  m_logPage = new LogPage(m_dbTabControl);
  m_dbTabControl->addTab(m_logPage, QStringLiteral("Log"));
  m_signalHistory = new SignalHistoryView(m_dbTabControl);
  m_dbTabControl->addTab(m_signalHistory, QStringLiteral("Signal history"));

  // File and device buttons.
  m_readDbFileButton = new QPushButton(QStringLiteral("Read from file"), m_mainViewPanel);
  m_saveDbFileButton = new QPushButton(QStringLiteral("Save in file"), m_mainViewPanel);
  m_devOperPanel = new QWidget(m_mainViewPanel);
  m_devOperPanel->setObjectName(QStringLiteral("devOperPanel"));
  m_devOperPanel->setEnabled(false);
  m_readDevButton = new QPushButton(QStringLiteral("Read from device"), m_devOperPanel);
  m_writeDevButton = new QPushButton(QStringLiteral("Write to device"), m_devOperPanel);
  auto* devRow = new QHBoxLayout(m_devOperPanel);
  devRow->setContentsMargins(0, 0, 0, 0);
  devRow->setSpacing(8);
  devRow->addWidget(m_readDevButton);
  devRow->addWidget(m_writeDevButton);
  const int buttonWidth =
      m_readDevButton->fontMetrics().horizontalAdvance(QStringLiteral("Read from device")) + 32;
  for (QPushButton* button : {m_readDbFileButton, m_saveDbFileButton, m_readDevButton, m_writeDevButton})
    button->setMinimumWidth(buttonWidth);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->setSpacing(8);
  buttonRow->addWidget(m_readDbFileButton);
  buttonRow->addWidget(m_saveDbFileButton);
  buttonRow->addStretch(1);
  buttonRow->addWidget(m_devOperPanel);

  auto* layout = new QVBoxLayout(m_mainViewPanel);
  layout->setContentsMargins(10, 8, 10, 8);
  layout->setSpacing(8);
  layout->addLayout(deviceRow);
  layout->addLayout(sourceRow);
  layout->addWidget(m_dbTabControl, 1);
  layout->addLayout(buttonRow);

  connect(m_connectButton, &QPushButton::clicked, this, &MainForm::connectButton_Click);
  connect(m_updateFirmwareButton, &QPushButton::clicked, this, &MainForm::updateFirmwareButton_Click);
  connect(m_uploadDbButton, &QPushButton::clicked, this, &MainForm::uploadDbButton_Click);
  connect(m_readDevButton, &QPushButton::clicked, this, &MainForm::readDevButton_Click);
  connect(m_writeDevButton, &QPushButton::clicked, this, &MainForm::writeDevButton_Click);
  connect(m_readDbFileButton, &QPushButton::clicked, this, &MainForm::readDbFileButton_Click);
  connect(m_saveDbFileButton, &QPushButton::clicked, this, &MainForm::saveDbFileButton_Click);
  connect(m_dbTabControl, &QTabWidget::currentChanged, this, &MainForm::dbTabControl_Selected);
  connect(m_propertyGrid, &PropertyGrid::propertyValueChanged, this,
          [this](const QString& name, const QVariant&) { propertyGrid_PropertyValueChanged(name); });
  connect(m_transpondersGrid, &TranspondersGrid::cellValueChanged, this, [this] { SetModifiedConfig(); });
  connect(m_transpondersGrid, &TranspondersGrid::GlobalTpParamEvent, this, [this] { SetModifiedConfig(); });
  connect(m_transpondersGrid, &TranspondersGrid::cellValueRefused, this,
          [this](const QString& reason) { statusBar()->showMessage(reason, 10000); });
  // Queued: the box opens once the grid's editor has closed, so the editor's loss of focus does not
  // commit the refused text a second time.
  connect(m_propertyGrid, &PropertyGrid::valueRefused, this,
          [this](const QString&, const QString& reason) { showRefusal(reason); }, Qt::QueuedConnection);
  for (ReportView* page : std::initializer_list<ReportView*>{powerUpView, monitoringView, noSignalView, tpFailureView})
    connect(page, &ReportView::valueRefused, this, &MainForm::showRefusal, Qt::QueuedConnection);
  connect(m_logPage, &LogPage::rowSelected, this, &MainForm::showLogMsg);
}

void MainForm::showRefusal(const QString& reason) {
  ask(QMessageBox::Critical, QStringLiteral("Error"), reason + QStringLiteral("\nThe value was not taken."),
      QMessageBox::Ok);
}

void MainForm::buildStatusBar() {
  m_progressBar = new QProgressBar(this);
  m_progressBar->setRange(0, 1000);
  m_progressBar->setTextVisible(false);
  m_progressBar->setFixedWidth(160);
  m_progressBar->setVisible(false);
  m_statusLabel = new QLabel(this);
  auto* simCaption = new QLabel(QStringLiteral("SIM status :"), this);
  m_simStatusField = new QLabel(QStringLiteral("unknown"), this);
  m_simStatusField->setObjectName(QStringLiteral("simStatusField"));
  m_simStatusField->setMinimumWidth(
      m_simStatusField->fontMetrics().horizontalAdvance(QStringLiteral("Not inserted")) + 8);
  statusBar()->addWidget(m_progressBar);
  statusBar()->addWidget(m_statusLabel, 1);
  statusBar()->addPermanentWidget(simCaption);
  statusBar()->addPermanentWidget(m_simStatusField);
}

QMessageBox::StandardButton MainForm::ask(QMessageBox::Icon icon, const QString& title, const QString& text,
                                          QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton) {
  return m_prompts->message(this, icon, title, text, buttons, defaultButton);
}

// --- source and modified mark ---------------------------------------------------------------

void MainForm::SetConfigSource(ConfigSource source) {
  if (source == CFG_UNKNOWN)
    m_sourceBox->setText(QStringLiteral("unknown"));
  else if (source == CFG_DEVICE)
    m_sourceBox->setText(QStringLiteral("device"));
  m_cfgSrc = source;
  m_modifiedConfig = false;
  updateWindowTitle();
}

void MainForm::SetConfigSource(const QString& fileName) {
  m_cfgSrc = CFG_FILE;
  m_configFile = fileName;
  m_sourceBox->setText(QFileInfo(fileName).absoluteFilePath());
  m_modifiedConfig = false;
  rememberRecentFile(QFileInfo(fileName).absoluteFilePath());
  updateWindowTitle();
}

void MainForm::SetModifiedConfig() {
  if (!m_modifiedConfig) {
    const QString text = m_sourceBox->text();
    if (text.size() > 2 && !text.endsWith(QLatin1Char('*'))) m_sourceBox->setText(text + QLatin1Char('*'));
  }
  m_modifiedConfig = true;
  ++m_configGeneration;
  updateWindowTitle();
}

void MainForm::updateWindowTitle() {
  QString source;
  if (m_cfgSrc == CFG_FILE && !m_configFile.isEmpty())
    source = QFileInfo(m_configFile).fileName();
  else
    source = m_sourceBox->text().remove(QLatin1Char('*'));
  m_settingTitle = true;
  setWindowTitle(QStringLiteral("%1[*] - %2").arg(source, m_programTitle));
  setWindowModified(m_modifiedConfig);
  m_settingTitle = false;
}

void MainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // A title set from outside (e.g. "Vestrano (simulated unit)") becomes the program's part.
  if (event->type() == QEvent::WindowTitleChange && !m_settingTitle) {
    m_programTitle = windowTitle();
    updateWindowTitle();
  }
}

// --- recent files ---------------------------------------------------------------------------

void MainForm::setRecentFiles(const QStringList& files) {
  m_recentFiles = files.mid(0, kRecentFiles);
  m_recentMenu->clear();
  for (const QString& file : m_recentFiles) {
    QAction* action = m_recentMenu->addAction(file);
    connect(action, &QAction::triggered, this, [this, file] { openRecentFile(file); });
  }
  m_recentMenu->setEnabled(!m_recentFiles.isEmpty());
}

void MainForm::rememberRecentFile(const QString& fileName) {
  QStringList files = m_recentFiles;
  files.removeAll(fileName);
  files.prepend(fileName);
  setRecentFiles(files);
}

void MainForm::openRecentFile(const QString& fileName) {
  checkForUnsavedFile();
  if (!QFileInfo(fileName).isFile()) {
    QStringList files = m_recentFiles;
    files.removeAll(fileName);
    setRecentFiles(files);
    ask(QMessageBox::Critical, QStringLiteral("Error"),
        QStringLiteral("The file %1 does not exist any more.").arg(fileName), QMessageBox::Ok);
    return;
  }
  m_configDialog.remember(fileName);
  ReadDatabase(fileName);
}

// --- file work ------------------------------------------------------------------------------

void MainForm::runFileWork(const QString& fileName, const QString& busyText,
                           std::function<void(vestrano::UnitLink&)> work, std::function<void()> done) {
  if (!vestrano::UnitLink::needsLibrary(fileName)) {
    work(unitLink);
    done();
    return;
  }
  // The library's text codec waits for its lock, which a device job holds for its whole run.
  if (m_pendingFileWork++ == 0) QApplication::setOverrideCursor(Qt::BusyCursor);
  const QString sourceText = m_sourceBox->text();
  m_sourceBox->setText(busyText);
  m_statusLabel->setText(busyText);
  vestrano::Worker::CallOptions options;
  options.label = busyText;
  options.keepOnStop = true;
  m_worker->call<bool>(
      this,
      [work](vestrano::UnitLink& link) {
        work(link);
        return true;
      },
      [this, sourceText, done](bool) {
        // The source box shows the configuration's state again, with the mark of edits made meanwhile.
        m_sourceBox->setText(sourceText);
        if (m_modifiedConfig && sourceText.size() > 2 && !sourceText.endsWith(QLatin1Char('*')))
          m_sourceBox->setText(sourceText + QLatin1Char('*'));
        m_statusLabel->clear();
        if (--m_pendingFileWork == 0) QApplication::restoreOverrideCursor();
        done();
      },
      options);
}

void MainForm::checkForUnsavedFile() {
  if (!m_modifiedConfig) return;
  if (m_cfgSrc == CFG_FILE) {
    const QString text =
        QStringLiteral("The configuration file is not saved:\n %1\nWould you like to save it ?")
            .arg(m_configFile);
    if (ask(QMessageBox::Question, QStringLiteral("Warning"), text, QMessageBox::Yes | QMessageBox::No) ==
        QMessageBox::Yes)
      SaveDatabase(m_configFile);
    return;
  }
  if (ask(QMessageBox::Question, QStringLiteral("Warning"),
          QStringLiteral("The configuration is not saved.\nWould you like to save it in file ?"),
          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
    saveDbFileButton_Click();
}

void MainForm::watchPropertiesChanges() {
  connect(m_genProperties.get(), &GenericProperties::ConfigChangedEvent, this, &MainForm::SetModifiedConfig,
          Qt::UniqueConnection);
}

void MainForm::showEditedConfig() {
  m_gridSource->setModel(m_genProperties.get());
  m_propertyGrid->setSource(m_gridSource.get());
  m_transpondersGrid->setDataSource(&m_transpondersList, m_genProperties.get());
}

// --- files ----------------------------------------------------------------------------------

int MainForm::configFilterIndex(const QString& fileName) const {
  return fileName.endsWith(QStringLiteral(".txt")) ? 1 : 0;
}

void MainForm::readDbFileButton_Click() {
  checkForUnsavedFile();
  const QStringList filters = nameFilters(QString::fromLatin1(kConfigFilter));
  int filter = 0;
  if (m_configDialog.fileName.size() > 4) filter = configFilterIndex(m_configDialog.fileName);
  const QString chosen = m_prompts->openFileName(this, m_configDialog, filters, filter);
  if (chosen.isEmpty()) return;
  m_configDialog.remember(chosen);
  ReadDatabase(chosen);
}

void MainForm::saveDbFileButton_Click() {
  const QStringList filters = nameFilters(QString::fromLatin1(kConfigFilter));
  const QString chosen =
      m_prompts->saveFileName(this, m_configDialog, filters, configFilterIndex(m_configDialog.fileName));
  if (chosen.isEmpty()) return;
  m_configDialog.remember(chosen);
  SaveDatabase(chosen);
}

void MainForm::saveToolStripMenuItem_Click() {
  if (m_modifiedConfig && m_cfgSrc == CFG_FILE && !m_configFile.isEmpty()) SaveDatabase(m_configFile);
}

void MainForm::exitToolStripMenuItem_Click() { close(); }

bool MainForm::MainForm_DragEnter(const QList<QUrl>& urls) const {
  for (const QUrl& url : urls)
    if (url.isLocalFile()) return true;
  return false;
}

bool MainForm::MainForm_DragDrop(const QList<QUrl>& urls) {
  if (urls.size() != 1 || !urls.constFirst().isLocalFile()) return false;
  const QString path = urls.constFirst().toLocalFile();
  if (!path.endsWith(QStringLiteral(".bin")) && !path.endsWith(QStringLiteral(".txt"))) return false;
  // Unsaved changes would be lost silently otherwise.
  checkForUnsavedFile();
  return ReadDatabase(path);
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_mainViewPanel) {
    if (event->type() == QEvent::DragEnter) {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      if (drag->mimeData()->hasUrls() && MainForm_DragEnter(drag->mimeData()->urls())) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      }
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      if (drop->mimeData()->hasUrls()) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        const QList<QUrl> urls = drop->mimeData()->urls();
        // Leave the drag-and-drop loop before any question is asked.
        QMetaObject::invokeMethod(
            this, [this, urls] { MainForm_DragDrop(urls); }, Qt::QueuedConnection);
      }
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- property grid and tabs -------------------------------------------------------------------

void MainForm::propertyGrid_PropertyValueChanged(const QString& name) {
  const QVariant value = m_gridSource->value(name);
  if (value.typeId() == QMetaType::QString && value.toString().contains(QLatin1Char('%'))) {
    const QString key = unitLink.checkForUnknownKey(value.toString());
    if (!key.isNull()) {
      ask(QMessageBox::Critical, QStringLiteral("Error"),
          QStringLiteral("Unknown key '%1' has been found.\nPlease edit it again.").arg(key),
          QMessageBox::Ok);
    }
  }
  SetModifiedConfig();
}

bool MainForm::isLogTabSelected() const { return m_dbTabControl->currentWidget() == m_logPage; }

void MainForm::dbTabControl_Selected(int index) {
  const bool logTab = index == kLogTabIndex;
  m_readDbFileButton->setVisible(!logTab);
  m_saveDbFileButton->setVisible(!logTab);
  m_writeDevButton->setText(logTab ? QStringLiteral("Clear log") : QStringLiteral("Write to device"));
  if (index == kTranspondersTabIndex) {
    const QList<quint16>& lofs = m_genProperties->tp_lof();
    Transponder::setLOfs(std::span<const uint16_t>(lofs.constData(), std::size_t(lofs.size())));
  }
}

// --- device controls ------------------------------------------------------------------------

void MainForm::connectButton_Click() { OnConnect(); }

void MainForm::OnConnect() {
  if (m_connected) {
    Disconnect();
    return;
  }
  m_worker->connect();
  explainFailedConnect();
}

void MainForm::explainFailedConnect() {
  // Runs after the connect in queue order.
  m_worker->call<bool>(
      this, [](vestrano::UnitLink& link) { return link.isConnected(); },
      [this](bool connected) {
        if (connected) return;
        const QString node = m_unitNodeProbe ? m_unitNodeProbe() : QString();
        if (!node.isEmpty()) {
          ask(QMessageBox::Critical, QStringLiteral("Error"),
              QStringLiteral(
                  "A Vestrano unit is plugged in (%1) but cannot be opened.\n"
                  "Install the udev rule 70-vestrano.rules (see the README), then plug the unit in "
                  "again.")
                  .arg(node),
              QMessageBox::Ok);
          return;
        }
        ask(QMessageBox::Information, QString::fromLatin1(kProgramName),
            QStringLiteral("No unit found (USB 04d8:003c).\nPlug the unit in, then press \"connect\"."),
            QMessageBox::Ok);
      });
}

void MainForm::updateDeviceControls() { m_devOperPanel->setEnabled(m_connected && !m_writingDevice); }

void MainForm::OnConnected() {
  m_connected = true;
  m_updateFirmwareButton->setEnabled(true);
  m_uploadDbButton->setEnabled(true);
  updateDeviceControls();
  m_connectButton->setText(QStringLiteral("disconnect"));
  emit devConnectionEventHandler(true);
}

void MainForm::Disconnect() {
  m_connected = false;
  m_worker->disconnect();
  m_firmwareBox->clear();
  m_connectButton->setText(QStringLiteral("connect"));
  m_updateFirmwareButton->setEnabled(false);
  m_uploadDbButton->setEnabled(false);
  updateDeviceControls();
  emit devConnectionEventHandler(false);
  const QString source = m_sourceBox->text();
  if (source == QStringLiteral("device") || source == QStringLiteral("device*")) {
    m_sourceBox->setText(QStringLiteral("unknown"));
    updateWindowTitle();
  }
}

void MainForm::onFirmwareVersion(const QString& text) {
  m_firmwareBox->setText(text);
  m_updateFirmwareButton->setEnabled(true);
}

void MainForm::backgroundWorker_State(const vestrano::State& state) {
  using vestrano::State;
  switch (state.state) {
    case State::CONNECTED:
      OnConnected();
      break;
    case State::DISCONNECTED:
      break;
    case State::SIM_STATUS:
      m_simStatusField->setText(state.strData);
      OnSimStatus(state.simStatus);
      break;
    case State::FW_VERSION:
      onFirmwareVersion(state.strData);
      break;
    case State::MODEM_AT_CMD:
      emit modemCmdEventHandler(state.strData);
      break;
    case State::MODEM_ANSWER:
      emit modemAnswerEventHandler(state.strData);
      break;
    default:
      break;
  }
}

void MainForm::OnProgress(int value) {
  if (value >= 0 && value <= 999) {
    m_progressBar->setValue(value);
    m_progressBar->setVisible(true);
  } else {
    m_progressBar->setVisible(false);
  }
  if (value == vestrano::UnitLink::kCertificateFailed)
    ask(QMessageBox::Critical, QStringLiteral("Error"),
        QStringLiteral("Write SSL certificate to device failed."), QMessageBox::Ok);
}

void MainForm::ShowErrorMsg(vestrano::UnitLinkErrors err) {
  QString text = vestrano::errorMessage(err);
  if (text.isEmpty()) return;
  // The library only says that it refused: the gate names what.
  if (err == vestrano::ERR_WRONG_PARAMS) {
    if (const QStringList refusals = configRefusals(); !refusals.isEmpty())
      text += QLatin1Char('\n') + refusals.join(QLatin1Char('\n'));
  }
  ask(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok);
}

QStringList MainForm::configRefusals() const {
  return vestrano::UnitLink::valuesRefusals(vestrano::Database(m_genProperties, m_transpondersList));
}

void MainForm::readDevButton_Click() { ReadDevice(); }

void MainForm::writeDevButton_Click() { WriteDevice(); }

void MainForm::updateFirmwareButton_Click() {
  const QString chosen =
      m_prompts->openFileName(this, m_firmwareDialog, nameFilters(QString::fromLatin1(kFirmwareFilter)), 0);
  if (chosen.isEmpty()) return;
  m_firmwareDialog.remember(chosen);
  m_updateFirmwareButton->setEnabled(false);
  m_worker->updateFirmware(chosen);
}

void MainForm::onFirmwareUpdated(const QString& fileName, bool ok) {
  if (ok) {
    ask(QMessageBox::Information, QString::fromLatin1(kProgramName),
        QStringLiteral("The firmware was updated from %1.\nFirmware version: %2")
            .arg(QFileInfo(fileName).fileName(), m_firmwareBox->text()),
        QMessageBox::Ok);
  } else {
    ask(QMessageBox::Critical, QStringLiteral("Error"),
        QStringLiteral(
            "The firmware update from %1 failed.\nThe file could not be read or the unit did not take it.")
            .arg(fileName),
        QMessageBox::Ok);
  }
}

void MainForm::uploadDbButton_Click() {
  const QString chosen =
      m_prompts->openFileName(this, m_configDialog, nameFilters(QString::fromLatin1(kImageFilter)), 0);
  if (chosen.isEmpty()) return;
  m_configDialog.remember(chosen);
  // The file's fault is said as such, before the unit is touched.
  if (const QString refusal = vestrano::UnitLink::databaseImageRefusal(vestrano::toFileName(chosen));
      !refusal.isEmpty()) {
    ask(QMessageBox::Critical, QStringLiteral("Error"),
        QStringLiteral("Cannot use %1:\n%2.\nNothing was written to the device.")
            .arg(QDir::toNativeSeparators(chosen), refusal),
        QMessageBox::Ok);
    return;
  }
  m_uploadDbButton->setEnabled(false);
  vestrano::Worker::CallOptions options;
  options.label = QStringLiteral("Update database");
  m_worker->call<bool>(
      this, [chosen](vestrano::UnitLink& link) { return link.loadBinaryDB(chosen); },
      [this, chosen](bool ok) {
        m_uploadDbButton->setEnabled(m_connected);
        if (ok) {
          ask(QMessageBox::Information, QString::fromLatin1(kProgramName),
              QStringLiteral("The database image %1 was written into the device.")
                  .arg(QFileInfo(chosen).fileName()),
              QMessageBox::Ok);
        } else {
          ask(QMessageBox::Critical, QStringLiteral("Error"),
              QStringLiteral("Writing the database image %1 into the device failed.").arg(chosen),
              QMessageBox::Ok);
        }
      },
      options);
}

// --- log ------------------------------------------------------------------------------------

void MainForm::OnLog(const QList<vestrano::LogMsg>& list) {
  m_logMsgList = list;
  m_logPage->setList(list);
  m_signalHistory->setHistory(vestrano::SignalHistory::build(
      list, std::span<const Transponder>(m_logTranspondersList.constData(), std::size_t(m_logTranspondersList.size()))));
}

AlignmentMeter* MainForm::alignmentMeter() {
  if (!m_alignmentMeter) {
    m_alignmentMeter = new AlignmentMeter(*m_worker, this);
    m_alignmentMeter->setWindowFlag(Qt::Window);
    m_alignmentMeter->setWindowTitle(QStringLiteral("Alignment meter"));
    m_alignmentMeter->resize(560, 460);
    vestrano::keepOnScreen(m_alignmentMeter);
    m_alignmentMeter->setConnected(m_connected);
    connect(this, &MainForm::devConnectionEventHandler, m_alignmentMeter, &AlignmentMeter::setConnected);
  }
  m_alignmentMeter->setTransponders(m_transpondersList);
  return m_alignmentMeter;
}

void MainForm::showLogMsg(int row) {
  m_logPage->clearDetails();
  if (row < 0 || row >= m_logMsgList.size()) return;
  const vestrano::LogMsg& msg = m_logMsgList[row];
  const std::span<const Transponder> tps(m_logTranspondersList.constData(),
                                         std::size_t(m_logTranspondersList.size()));
  if (msg.hasTpList()) m_logPage->setMeasurements(msg.fillTpList(*m_logGenProperties, tps));
  m_logPage->setSmsText(msg.createSms(*m_logGenProperties, tps));
}

// --- help -----------------------------------------------------------------------------------

KeywordsForm* MainForm::lastKeywordList() const { return m_keywordList; }

void MainForm::keywordsListToolStripMenuItem_Click() {
  // A new, independent window on every click.
  m_keywordList = new KeywordsForm(this);
  vestrano::keepOnScreen(m_keywordList);
  m_keywordList->show();
}

void MainForm::aboutToolStripMenuItem_Click() {
  // The worker's last reports: the box opens at once, even during a firmware update.
  const vestrano::Worker::Versions versions = m_worker->cachedVersions();
  AboutDialog about(versions.connected ? versions.firmware : QString(),
                    versions.connected ? versions.bootloader : QString(), this);
  m_prompts->exec(&about);
}
