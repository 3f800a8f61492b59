// Building the main window; its title and modified mark, message boxes, grids and tabs, Help menu.
#include "MainForm.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "AboutDialog.h"
#include "GenericPropertiesSource.h"
#include "keywords/KeywordsForm.h"
#include "LogPage.h"
#include "vestrano/signal/SignalHistoryView.h"
#include "vestrano/signal/AlignmentMeter.h"
#include "PropertyGrid.h"
#include "TranspondersGrid.h"
#include "reports/MonitoringView.h"
#include "reports/PowerUpView.h"
#include "reports/ReportNoSignalView.h"
#include "reports/ReportTpFailureView.h"
#include "models/ConfigImage.h"
#include "models/MyCategoryAttribute.h"
#include "vestrano/resources/AppResManager.h"
#include "vestrano/widgets/ScreenFit.h"

using vestrano::GenericProperties;
using vestrano::Transponder;

// Builds the controls before the configuration objects, because setSource and
// setBrowsableCategories need m_propertyGrid to exist. The worker is connected to every handler
// before start(), so its first reports already find a receiver. A null prompts argument falls back
// to a default UserPrompts, so m_prompts is never null afterwards.
MainForm::MainForm(std::shared_ptr<UserPrompts> prompts, std::shared_ptr<unitlink::IClock> workerClock,
                   QWidget* parent)
    : QMainWindow(parent),
      unitLink(vestrano::UnitLink::getInstance()),
      m_prompts(prompts ? std::move(prompts) : std::make_shared<UserPrompts>()) {
  // Without this flag, the WindowTitleChange that setWindowTitle raises would reach changeEvent,
  // which calls updateWindowTitle and reads m_sourceBox and m_genProperties before they are made.
  m_settingTitle = true;  // the controls the title is made of come next
  setWindowTitle(QString::fromLatin1(kProgramName));
  m_settingTitle = false;
  // The icon is set only when the resource bytes decode as an image; otherwise the window keeps
  // the platform's default icon.
  QPixmap icon;
  if (icon.loadFromData(vestrano::AppResManager::getInstance().getPicture(QStringLiteral("Product"))))
    setWindowIcon(QIcon(icon));
  setMinimumSize(760, 560);
  buildMenus();
  buildNormalView();
  buildStatusBar();

  // The grid source gets a raw pointer to this GenericProperties, so the shared_ptr must keep it
  // alive. A replacement configuration must be handed to the source again through setModel, as
  // showEditedConfig does.
  m_genProperties = std::make_shared<GenericProperties>();
  m_transpondersList = vestrano::unusedTransponders();
  m_gridSource = std::make_unique<GenericPropertiesSource>(m_genProperties.get());
  // The grid shows only the categories that pass the main-grid filter; other properties stay
  // hidden from this tab.
  m_propertyGrid->setBrowsableCategories(QString::fromLatin1(vestrano::MyCategoryAttribute::kMainGridFilter));
  m_propertyGrid->setSource(m_gridSource.get());
  // This must follow the creation of m_genProperties, since it connects that exact object; a new
  // object needs a new call.
  watchPropertiesChanges();

  // The worker is parented to the window, and m_worker is a QPointer, so the pointer reads null
  // once Qt has deleted the worker.
  m_worker = new vestrano::Worker(unitLink, std::move(workerClock), this);
  connect(m_worker, &vestrano::Worker::stateReported, this, &MainForm::backgroundWorker_State);
  connect(m_worker, &vestrano::Worker::progressReported, this, &MainForm::OnProgress);
  connect(m_worker, &vestrano::Worker::logReported, this, &MainForm::OnLog);
  connect(m_worker, &vestrano::Worker::firmwareUpdated, this, &MainForm::onFirmwareUpdated);
  // Failed requests are only printed, not shown in a box. The flush puts each line out at once
  // even when stdout is buffered by a pipe.
  connect(m_worker, &vestrano::Worker::requestFailed, this, [](const QString& request, const QString& what) {
    std::printf("%s failed: %s\n", qPrintable(request), qPrintable(what));
    std::fflush(stdout);
  });
  m_worker->start();
  // The log's configuration and transponders are kept apart from the edited ones, so showing a log
  // entry does not touch what the user is editing.
  m_logGenProperties = std::make_shared<GenericProperties>();
  m_logTranspondersList = vestrano::unusedTransponders();
}

MainForm::~MainForm() {
  // The worker is stopped before the QObject children are torn down; the QPointer check skips this
  // when the worker is already gone.
  if (m_worker) m_worker->stop();
}

// Each action is kept in a member so other parts of the window can enable or disable it later.
// Recent files and Disable PIN checking start disabled. The SIM actions are not connected to any
// slot here.
void MainForm::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  m_openAction = file->addAction(tr("Open"), this, &MainForm::readDbFileButton_Click);
  m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  m_saveAction = file->addAction(tr("Save"), this, &MainForm::saveToolStripMenuItem_Click);
  m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  m_saveAsAction = file->addAction(tr("Save as"), this, &MainForm::saveDbFileButton_Click);
  file->addSeparator();
  m_historyAction = file->addAction(tr("Configuration history…"), this,
                                    &MainForm::configHistoryMenuItem_Click);
  file->addSeparator();
  m_recentMenu = file->addMenu(tr("Recent files"));
  m_recentMenu->setEnabled(false);
  file->addSeparator();
  m_exitAction = file->addAction(tr("Exit"), this, &MainForm::exitToolStripMenuItem_Click);
  m_exitAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

  m_viewMenu = menuBar()->addMenu(tr("&View"));

  m_simMenu = menuBar()->addMenu(tr("&SIM"));
  m_enterPinAction = m_simMenu->addAction(tr("Enter PIN"));
  m_changePinAction = m_simMenu->addAction(tr("Change PIN"));
  m_disablePinCheckingAction = m_simMenu->addAction(tr("Disable PIN checking"));
  m_disablePinCheckingAction->setEnabled(false);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  m_keywordsAction =
      help->addAction(tr("Keywords list"), this, &MainForm::keywordsListToolStripMenuItem_Click);
  m_bundleAction =
      help->addAction(tr("Save support bundle…"), this, &MainForm::saveSupportBundleMenuItem_Click);
  m_aboutAction = help->addAction(tr("About"), this, &MainForm::aboutToolStripMenuItem_Click);
}

// The tabs are added in a fixed order: General Parameters 0, Power-Up 1, Monitoring 2, No Signal
// 3, Tp-Failure 4, Transponders 5, Log 6, Signal history 7. kTranspondersTabIndex and kLogTabIndex
// depend on this order, so inserting or moving a tab means changing those constants too.
void MainForm::buildNormalView() {
  m_viewStack = new QStackedWidget(this);
  setCentralWidget(m_viewStack);

  m_mainViewPanel = new QWidget(m_viewStack);
  m_mainViewPanel->setObjectName(QStringLiteral("mainViewPanel"));
  // The panel accepts drops, and its events pass through this window's eventFilter first.
  m_mainViewPanel->setAcceptDrops(true);
  m_mainViewPanel->installEventFilter(this);
  m_viewStack->addWidget(m_mainViewPanel);

  // Device row.
  auto* firmwareLabel = new QLabel(tr("Firmware version:"), m_mainViewPanel);
  m_firmwareBox = new QLineEdit(m_mainViewPanel);
  m_firmwareBox->setObjectName(QStringLiteral("firmwareBox"));
  m_firmwareBox->setReadOnly(true);
  m_firmwareBox->setAlignment(Qt::AlignRight);
  // Sized to fit a seven-character version such as 000.000, plus 24 px for the frame and margins.
  m_firmwareBox->setFixedWidth(m_firmwareBox->fontMetrics().horizontalAdvance(QStringLiteral("000.000")) +
                               24);
  firmwareLabel->setBuddy(m_firmwareBox);
  m_updateFirmwareButton = new QPushButton(tr("Update firmware"), m_mainViewPanel);
  m_updateFirmwareButton->setEnabled(false);
  m_uploadDbButton = new QPushButton(tr("Update database"), m_mainViewPanel);
  m_uploadDbButton->setEnabled(false);
  m_connectButton = new QPushButton(tr("connect"), m_mainViewPanel);
  m_connectButton->setObjectName(QStringLiteral("connectButton"));
  // The width is taken from the longer caption, disconnect, so the button keeps its size when its
  // text switches between connect and disconnect.
  m_connectButton->setMinimumWidth(
      m_connectButton->fontMetrics().horizontalAdvance(tr("disconnect")) + 40);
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
  auto* sourceLabel = new QLabel(tr("Source:"), m_mainViewPanel);
  m_sourceBox = new QLineEdit(tr("unknown"), m_mainViewPanel);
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
  m_dbTabControl->addTab(m_propertyGrid, tr("General Parameters"));
  powerUpView = new PowerUpView(m_dbTabControl);
  monitoringView = new MonitoringView(m_dbTabControl);
  noSignalView = new ReportNoSignalView(m_dbTabControl);
  tpFailureView = new ReportTpFailureView(m_dbTabControl);
  m_dbTabControl->addTab(powerUpView, tr("Power-Up"));
  m_dbTabControl->addTab(monitoringView, tr("Monitoring"));
  m_dbTabControl->addTab(noSignalView, tr("No Signal"));
  m_dbTabControl->addTab(tpFailureView, tr("Tp-Failure"));
  m_transpondersGrid = new TranspondersGrid(m_dbTabControl);
  m_transpondersGrid->setObjectName(QStringLiteral("transpondersGrid"));
  m_dbTabControl->addTab(m_transpondersGrid, tr("Transponders"));
  m_logPage = new LogPage(m_dbTabControl);
  m_dbTabControl->addTab(m_logPage, tr("Log"));
  m_signalHistory = new SignalHistoryView(m_dbTabControl);
  m_dbTabControl->addTab(m_signalHistory, tr("Signal history"));

  // File and device buttons.
  m_readDbFileButton = new QPushButton(tr("Read from file"), m_mainViewPanel);
  m_saveDbFileButton = new QPushButton(tr("Save in file"), m_mainViewPanel);
  // The two device buttons sit on one panel, so a single setEnabled call on the panel enables or
  // disables both together. The panel starts disabled.
  m_devOperPanel = new QWidget(m_mainViewPanel);
  m_devOperPanel->setObjectName(QStringLiteral("devOperPanel"));
  m_devOperPanel->setEnabled(false);
  m_readDevButton = new QPushButton(tr("Read from device"), m_devOperPanel);
  m_writeDevButton = new QPushButton(tr("Write to device"), m_devOperPanel);
  auto* devRow = new QHBoxLayout(m_devOperPanel);
  devRow->setContentsMargins(0, 0, 0, 0);
  devRow->setSpacing(8);
  devRow->addWidget(m_readDevButton);
  devRow->addWidget(m_writeDevButton);
  // All four buttons share the width of the caption Read from device plus 32 px, so the bottom row
  // looks even.
  const int buttonWidth =
      m_readDevButton->fontMetrics().horizontalAdvance(tr("Read from device")) + 32;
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
  // Stretch 1 gives the tab control all the spare height; the rows above and below keep their
  // natural height.
  layout->addWidget(m_dbTabControl, 1);
  layout->addLayout(buttonRow);

  connect(m_connectButton, &QPushButton::clicked, this, &MainForm::connectButton_Click);
  connect(m_updateFirmwareButton, &QPushButton::clicked, this, &MainForm::updateFirmwareButton_Click);
  connect(m_uploadDbButton, &QPushButton::clicked, this, &MainForm::uploadDbButton_Click);
  connect(m_readDevButton, &QPushButton::clicked, this, &MainForm::readDevButton_Click);
  connect(m_writeDevButton, &QPushButton::clicked, this, &MainForm::writeDevButton_Click);
  connect(m_readDbFileButton, &QPushButton::clicked, this, &MainForm::readDbFileButton_Click);
  connect(m_saveDbFileButton, &QPushButton::clicked, this, &MainForm::saveDbFileButton_Click);
  // Each tab switch runs dbTabControl_Selected with the new index, and that index is compared with
  // the tab constants.
  connect(m_dbTabControl, &QTabWidget::currentChanged, this, &MainForm::dbTabControl_Selected);
  connect(m_propertyGrid, &PropertyGrid::propertyValueChanged, this,
          [this](const QString& name, const QVariant&) { propertyGrid_PropertyValueChanged(name); });
  // Cell edits and the global transponder parameter event both mark the configuration modified,
  // the same way a property edit does.
  connect(m_transpondersGrid, &TranspondersGrid::cellValueChanged, this, [this] { SetModifiedConfig(); });
  connect(m_transpondersGrid, &TranspondersGrid::GlobalTpParamEvent, this, [this] { SetModifiedConfig(); });
  connect(m_transpondersGrid, &TranspondersGrid::cellValueRefused, this,
          [this](const QString& reason) { statusBar()->showMessage(reason, 10000); });
  // Queued: the box opens once the grid's editor has closed, so the editor's loss of focus does not
  // commit the refused text a second time.
  connect(m_propertyGrid, &PropertyGrid::valueRefused, this,
          [this](const QString&, const QString& reason) { showRefusal(reason); }, Qt::QueuedConnection);
  // Each report page's refusal is queued for the same reason as the grid's refusal: the box must
  // open only after the editor has closed.
  for (ReportView* page : std::initializer_list<ReportView*>{powerUpView, monitoringView, noSignalView, tpFailureView})
    connect(page, &ReportView::valueRefused, this, &MainForm::showRefusal, Qt::QueuedConnection);
  connect(m_logPage, &LogPage::rowSelected, this, &MainForm::showLogMsg);
}

void MainForm::buildStatusBar() {
  // The range is 0 to 1000, while OnProgress shows the bar only for values from 0 to 999.
  m_progressBar = new QProgressBar(this);
  m_progressBar->setRange(0, 1000);
  m_progressBar->setTextVisible(false);
  m_progressBar->setFixedWidth(160);
  m_progressBar->setVisible(false);
  m_statusLabel = new QLabel(this);
  auto* simCaption = new QLabel(tr("SIM status :"), this);
  m_simStatusField = new QLabel(tr("unknown"), this);
  m_simStatusField->setObjectName(QStringLiteral("simStatusField"));
  m_simStatusField->setMinimumWidth(
      m_simStatusField->fontMetrics().horizontalAdvance(QCoreApplication::translate("vestrano::UnitLink", "Not inserted")) + 8);
  statusBar()->addWidget(m_progressBar);
  statusBar()->addWidget(m_statusLabel, 1);
  statusBar()->addPermanentWidget(simCaption);
  statusBar()->addPermanentWidget(m_simStatusField);
}

// A value from 0 to 999 fills the bar, for example 500 fills half of it. Any other value, such as
// -1 or 1000, hides the bar. While progress is muted, in-range values are dropped, but
// out-of-range values still hide the bar, so a cut job cannot bring the bar back.
void MainForm::OnProgress(int value) {
  if (m_progressMuted && value >= 0 && value <= 999) return;
  if (value >= 0 && value <= 999) {
    m_progressBar->setValue(value);
    m_progressBar->setVisible(true);
  } else {
    m_progressBar->setVisible(false);
  }
  if (value == vestrano::UnitLink::kCertificateFailed)
    ask(QMessageBox::Critical, tr("Error"),
        tr("Write SSL certificate to device failed."), QMessageBox::Ok);
}

// --- message boxes -------------------------------------------------------------------------

QMessageBox::StandardButton MainForm::ask(QMessageBox::Icon icon, const QString& title, const QString& text,
                                          QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton) {
  // Every message box goes through m_prompts, so a test's UserPrompts can answer instead of a real
  // dialog.
  return m_prompts->message(this, icon, title, text, buttons, defaultButton);
}

void MainForm::showRefusal(const QString& reason) {
  ask(QMessageBox::Critical, tr("Error"), reason + tr("\nThe value was not taken."),
      QMessageBox::Ok);
}

// An error with no message text shows nothing at all.
void MainForm::ShowErrorMsg(vestrano::UnitLinkErrors err) {
  QString text = vestrano::errorMessage(err);
  if (text.isEmpty()) return;
  // The library only says that it refused: the gate names what.
  if (err == vestrano::ERR_WRONG_PARAMS) {
    if (const QStringList refusals = configRefusals(); !refusals.isEmpty())
      text += QLatin1Char('\n') + refusals.join(QLatin1Char('\n'));
  }
  ask(QMessageBox::Critical, tr("Error"), text, QMessageBox::Ok);
}

QStringList MainForm::configRefusals() const {
  // Builds a Database from the current edited properties and transponders and asks UnitLink which
  // values it would refuse; nothing is sent to the unit.
  return vestrano::UnitLink::valuesRefusals(vestrano::Database(m_genProperties, m_transpondersList));
}

// --- source and modified mark ---------------------------------------------------------------

void MainForm::SetConfigSource(ConfigSource source) {
  // Only CFG_UNKNOWN and CFG_DEVICE change the source box text. Any other value, CFG_FILE
  // included, leaves the box as it is. Every call clears the modified mark.
  if (source == CFG_UNKNOWN)
    m_sourceBox->setText(tr("unknown"));
  else if (source == CFG_DEVICE)
    m_sourceBox->setText(tr("device"));
  m_cfgSrc = source;
  m_modifiedConfig = false;
  updateWindowTitle();
}

void MainForm::SetConfigSource(const QString& fileName) {
  m_cfgSrc = CFG_FILE;
  m_configFile = fileName;
  // The absolute path is shown and added to the recent files, so the same file opened through
  // different relative paths leads to one entry.
  m_sourceBox->setText(QFileInfo(fileName).absoluteFilePath());
  m_modifiedConfig = false;
  rememberRecentFile(QFileInfo(fileName).absoluteFilePath());
  updateWindowTitle();
}

void MainForm::SetModifiedConfig() {
  // The star is added only on the first edit, and only when the box holds more than two characters
  // and does not already end with one. The generation counter goes up on every call, even when the
  // configuration is already marked modified.
  if (!m_modifiedConfig) {
    const QString text = m_sourceBox->text();
    if (text.size() > 2 && !text.endsWith(QLatin1Char('*'))) m_sourceBox->setText(text + QLatin1Char('*'));
  }
  m_modifiedConfig = true;
  ++m_configGeneration;
  updateWindowTitle();
}

QString MainForm::siteName() const {
  if (!m_genProperties) return QString();
  const QString city = m_genProperties->city_name().trimmed();
  // Whitespace-only values count as empty. For example, a city of two spaces with unique id U1
  // gives the site name U1.
  return city.isEmpty() ? m_genProperties->unique_id().trimmed() : city;
}

// Example: file /data/site.bin, modified, empty city, unique id U1, not connected. This gives
// site.bin[*] - U1 - Vestrano, and Qt shows the [*] as * only while windowModified is true.
void MainForm::updateWindowTitle() {
  // "<source>[*] - <site> - <program>": parts that are not known are left out, and the one
  // modified mark goes on the first part shown. The unit chosen among several is named while the
  // window talks to it.
  QStringList parts;
  // The source box text is compared with its star removed, so device* still counts as a
  // configuration read from the device.
  const bool fromDevice =
      m_cfgSrc == CFG_DEVICE && m_sourceBox->text().remove(QLatin1Char('*')) == tr("device");
  if (m_cfgSrc == CFG_FILE && !m_configFile.isEmpty())
    parts << QFileInfo(m_configFile).fileName();
  else if (fromDevice)
    parts << (m_unitSerial.isEmpty() ? tr("device") : tr("device %1").arg(m_unitSerial));
  // When the configuration came from a file but the window is connected to a chosen unit, that
  // unit is named as its own part.
  if (!fromDevice && m_connected && !m_unitSerial.isEmpty()) parts << tr("unit %1").arg(m_unitSerial);
  if (const QString site = siteName(); !site.isEmpty()) parts << site;
  parts << m_programTitle;
  // parts always ends with m_programTitle, so it is never empty and first() always exists.
  parts.first() += QStringLiteral("[*]");
  // The flag makes the WindowTitleChange raised by setWindowTitle be ignored in changeEvent, which
  // keeps the two methods from calling each other in a loop.
  m_settingTitle = true;
  m_composedTitle = parts.join(QStringLiteral(" - "));
  setWindowTitle(m_composedTitle);
  setWindowModified(m_modifiedConfig);
  m_settingTitle = false;
}

// Example: the composed title is a.bin[*] - Vestrano and someone sets a.bin[*] - Vestrano
// (simulated unit). Then m_programTitle becomes Vestrano (simulated unit) and the title is
// composed again. A title that does not start with the composed one replaces the whole program
// part.
void MainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // A title set from outside (e.g. the composed one plus " (simulated unit)") gives the program's
  // part: what was added to the composed title goes after the program's name.
  if (event->type() == QEvent::WindowTitleChange && !m_settingTitle) {
    const QString title = windowTitle();
    if (!m_composedTitle.isEmpty() && title.startsWith(m_composedTitle))
      m_programTitle += title.mid(m_composedTitle.size());
    else if (title != m_composedTitle)
      m_programTitle = title;
    updateWindowTitle();
  }
}

// --- edited configuration: grids and tabs ----------------------------------------------------

void MainForm::watchPropertiesChanges() {
  // UniqueConnection keeps a repeated call from connecting the same object twice, which would
  // count each change twice in m_configGeneration.
  connect(m_genProperties.get(), &GenericProperties::ConfigChangedEvent, this, &MainForm::SetModifiedConfig,
          Qt::UniqueConnection);
}

void MainForm::showEditedConfig() {
  // An editor still open in the grid holds a value of the configuration being replaced; rebuilding
  // the rows closes it, and it would write that stale value into the new configuration. The grid
  // lets go of its source first, so the editor closes with nowhere to write.
  const QString selected = m_propertyGrid->selectedProperty();
  m_propertyGrid->setSource(nullptr);
  m_gridSource->setModel(m_genProperties.get());
  m_propertyGrid->setSource(m_gridSource.get());
  if (!selected.isEmpty()) m_propertyGrid->selectProperty(selected);
  // The transponder grid gets a pointer to the member list itself, so its edits change
  // m_transpondersList directly. The alignment meter is updated only if it has already been made.
  m_transpondersGrid->setDataSource(&m_transpondersList, m_genProperties.get());
  if (m_alignmentMeter) m_alignmentMeter->setTransponders(m_transpondersList);
}

void MainForm::propertyGrid_PropertyValueChanged(const QString& name) {
  const QVariant value = m_gridSource->value(name);
  // Only string values that contain % are checked for keys. A null result means every key is
  // known. The configuration is marked modified even after an unknown key has been reported.
  if (value.typeId() == QMetaType::QString && value.toString().contains(QLatin1Char('%'))) {
    const QString key = unitLink.checkForUnknownKey(value.toString());
    if (!key.isNull()) {
      ask(QMessageBox::Critical, tr("Error"),
          tr("Unknown key '%1' has been found.\nPlease edit it again.").arg(key),
          QMessageBox::Ok);
    }
  }
  SetModifiedConfig();
}

bool MainForm::isLogTabSelected() const { return m_dbTabControl->currentWidget() == m_logPage; }

void MainForm::dbTabControl_Selected(int index) {
  // The Log tab hides the file buttons and turns the write button into Clear log. Every other tab
  // restores them.
  const bool logTab = index == kLogTabIndex;
  m_readDbFileButton->setVisible(!logTab);
  m_saveDbFileButton->setVisible(!logTab);
  m_writeDevButton->setText(logTab ? tr("Clear log") : tr("Write to device"));
  if (index == kTranspondersTabIndex) {
    // Entering the Transponders tab passes the current tp_lof list to Transponder's static
    // setLOfs. The span views the list's own storage, so quint16 and uint16_t must have the same
    // layout.
    const QList<quint16>& lofs = m_genProperties->tp_lof();
    Transponder::setLOfs(std::span<const uint16_t>(lofs.constData(), std::size_t(lofs.size())));
  }
}

// --- menu items ----------------------------------------------------------------------------

void MainForm::exitToolStripMenuItem_Click() { close(); }

KeywordsForm* MainForm::lastKeywordList() const { return m_keywordList; }

// The window is parented to the main window, so it closes when the main window goes. m_keywordList
// follows only the newest one and reads null once that window is deleted.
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
  // The dialog runs through m_prompts, so a test can close it without user input.
  m_prompts->exec(&about);
}
