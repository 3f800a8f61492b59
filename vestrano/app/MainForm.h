// The main window's controls and its device-independent workflow: where the edited configuration
// came from and whether it changed, files, drag and drop, the Log tab, the connection controls.
// The device operations are left to MainFormImpl.
// Both classes are defined in one source file per concern: MainFormConnection, MainFormDevice,
// MainFormFiles, MainFormLog, MainFormSim, MainFormSupport, MainFormViews, MainFormTestView; the
// rest in MainForm.cpp and MainFormImpl.cpp.
#pragma once

#include <QList>
#include <QMap>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "UserPrompts.h"
#include "models/GenericProperties.h"
#include "models/Transponder.h"
#include "service/UnitLink.h"
#include "service/Worker.h"
#include "service/log/LogMsg.h"

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class LogPage;
class AlignmentMeter;
class SignalHistoryView;
class PropertyGrid;
class GenericPropertiesSource;
class TranspondersGrid;
class PowerUpView;
class MonitoringView;
class ReportNoSignalView;
class ReportTpFailureView;
class KeywordsForm;

class MainForm : public QMainWindow {
  Q_OBJECT
 public:
  enum ConfigSource : int32_t { CFG_UNKNOWN = 0, CFG_DEVICE = 1, CFG_FILE = 2 };

  // Filters of the file dialogs.
  static constexpr const char* kFirmwareFilter = "hex files (*.hex)|*.hex";
  static constexpr const char* kImageFilter = "db files (*.bin)|*.bin";
  static constexpr const char* kConfigFilter = "db files (*.bin)|*.bin|Text File( *.txt ) | *.txt";
  static constexpr const char* kProgramName = "Vestrano";

  // prompts: who answers questions and file dialogs (null: the real dialogs). workerClock: the
  // worker's clock (null: real time).
  explicit MainForm(std::shared_ptr<UserPrompts> prompts = nullptr,
                    std::shared_ptr<unitlink::IClock> workerClock = nullptr, QWidget* parent = nullptr);
  ~MainForm() override;

  // Operations offered to the views.
  void SetModifiedConfig();
  void SetConfigSource(const QString& fileName);
  void SetConfigSource(ConfigSource source);
  void checkForUnsavedFile();
  void showLogMsg(int row);
  void OnLog(const QList<vestrano::LogMsg>& list);
  void OnProgress(int value);
  // Error 1 ("Wrong keys or parameters.") is followed by what the value gate refuses.
  void ShowErrorMsg(vestrano::UnitLinkErrors err);
  // The settings and transponders of the edited configuration the unit could not store, one line
  // each; empty when all can be written.
  QStringList configRefusals() const;
  // The window title: the configuration's source, a modified mark, the site and the program's name.
  void updateWindowTitle();
  // The edited configuration's site: its city, else its unique id; empty when it has neither.
  QString siteName() const;

  // State, for the views and the tests.
  bool isConnectedView() const { return m_connected; }
  bool isModified() const { return m_modifiedConfig; }
  ConfigSource configSource() const { return m_cfgSrc; }
  const QString& configFile() const { return m_configFile; }
  vestrano::GenericProperties* genProperties() const { return m_genProperties.get(); }
  QList<vestrano::Transponder>& transponders() { return m_transpondersList; }
  const QList<vestrano::LogMsg>& logMsgList() const { return m_logMsgList; }
  vestrano::Worker* worker() const { return m_worker; }
  UserPrompts& prompts() const { return *m_prompts; }
  FileDialogState& configDialog() { return m_configDialog; }
  FileDialogState& firmwareDialog() { return m_firmwareDialog; }
  const QStringList& recentFiles() const { return m_recentFiles; }
  QMenu* recentFilesMenu() const { return m_recentMenu; }
  // A configuration write to the unit has been started and has not ended yet.
  bool isWritingDevice() const { return m_writingDevice; }
  // Device jobs the window waits for (MainFormJobs.cpp). A removal of the unit ends them at once:
  // the progress bar goes, the controls come back, one box says what was cut and what the unit may
  // now hold, and the job's late result is dropped.
  int beginDeviceJob(const QString& name, const QString& whenCut);
  // False when the job was cut by a removal: its result is to be dropped.
  bool endDeviceJob(int id);
  bool isDeviceJobRunning(int id) const { return m_deviceJobs.contains(id); }
  QStringList runningDeviceJobs() const;
  // Ends every job at a removal; returns what the user is to be told (empty: nothing was cut).
  QString interruptDeviceJobs();

  // Controls.
  QLineEdit* firmwareBox() const { return m_firmwareBox; }
  QLineEdit* sourceBox() const { return m_sourceBox; }
  QPushButton* connectButton() const { return m_connectButton; }
  QPushButton* updateFirmwareButton() const { return m_updateFirmwareButton; }
  QPushButton* uploadDbButton() const { return m_uploadDbButton; }
  QPushButton* readDbFileButton() const { return m_readDbFileButton; }
  QPushButton* saveDbFileButton() const { return m_saveDbFileButton; }
  QWidget* devOperPanel() const { return m_devOperPanel; }
  QPushButton* readDevButton() const { return m_readDevButton; }
  QPushButton* writeDevButton() const { return m_writeDevButton; }
  QTabWidget* dbTabControl() const { return m_dbTabControl; }
  PropertyGrid* propertyGrid() const { return m_propertyGrid; }
  TranspondersGrid* transpondersGrid() const { return m_transpondersGrid; }
  PowerUpView* powerUpPage() const { return powerUpView; }
  MonitoringView* monitoringPage() const { return monitoringView; }
  ReportNoSignalView* noSignalPage() const { return noSignalView; }
  ReportTpFailureView* tpFailurePage() const { return tpFailureView; }
  KeywordsForm* lastKeywordList() const;
  LogPage* logPage() const { return m_logPage; }
  SignalHistoryView* signalHistoryView() const { return m_signalHistory; }
  // The alignment meter's window, made on first use.
  AlignmentMeter* alignmentMeter();
  // Moves a tool window beside the main window, on the same screen.
  void placeBesideWindow(QWidget* tool);
  QWidget* mainViewPanel() const { return m_mainViewPanel; }
  QProgressBar* progressBar() const { return m_progressBar; }
  QLabel* statusLabel() const { return m_statusLabel; }
  QLabel* simStatusField() const { return m_simStatusField; }

  // Handlers of the controls and menu items (public so a script or test can press them).
  void connectButton_Click();
  void updateFirmwareButton_Click();
  // Shows what the file will erase and write and asks; false when the file is refused or the user says no.
  bool confirmFirmwarePlan(const QString& fileName);
  void uploadDbButton_Click();
  void readDevButton_Click();
  void writeDevButton_Click();
  void readDbFileButton_Click();
  void saveDbFileButton_Click();
  void saveToolStripMenuItem_Click();
  void exitToolStripMenuItem_Click();
  void keywordsListToolStripMenuItem_Click();
  void aboutToolStripMenuItem_Click();
  // File > Configuration history…: the connected unit's kept configurations; restores the chosen one.
  void configHistoryMenuItem_Click() { ShowConfigHistory(); }
  // Help > Save support bundle…: asks for the file, builds the archive on the worker (the status
  // bar follows its parts), then says where it went and what could not be read, or why it failed.
  void saveSupportBundleMenuItem_Click();  // MainFormSupport.cpp
  bool isSavingSupportBundle() const { return m_savingBundle; }
  QAction* supportBundleAction() const { return m_bundleAction; }
  // Opens a file of the "Recent files" menu.
  void openRecentFile(const QString& fileName);
  void propertyGrid_PropertyValueChanged(const QString& name);
  void dbTabControl_Selected(int index);
  // Drag and drop on the normal view; true when the drop was taken.
  bool MainForm_DragEnter(const QList<QUrl>& urls) const;
  bool MainForm_DragDrop(const QList<QUrl>& urls);

  static constexpr int kLogTabIndex = 6;
  static constexpr int kTranspondersTabIndex = 5;

 signals:
  void devConnectionEventHandler(bool connected);
  void modemAnswerEventHandler(const QString& text);
  void modemCmdEventHandler(const QString& text);

 protected:
  virtual void OnSimStatus(SimStatus status) = 0;
  virtual void OnConnect();
  virtual void OnConnected();
  virtual void Disconnect();
  virtual void ReadDevice() = 0;
  virtual void WriteDevice() = 0;
  virtual bool ReadDatabase(const QString& fileName) = 0;
  virtual void SaveDatabase(const QString& fileName) = 0;
  virtual void ShowConfigHistory() = 0;

  void backgroundWorker_State(const vestrano::State& state);
  void onFirmwareUpdated(const QString& fileName, bool ok);
  // After an explicit connect: says why no unit could be connected.
  void explainFailedConnect();
  // With several units plugged in: reads their serial numbers, asks which one, then connects it.
  // False when there is nothing to choose (the connect goes on as before).
  bool connectChosenUnit();
  // Device buttons follow the connection and a running configuration write.
  void updateDeviceControls();
  // Puts a file at the top of the recent files (at most kRecentFiles).
  void rememberRecentFile(const QString& fileName);
  void setRecentFiles(const QStringList& files);
  void changeEvent(QEvent* event) override;
  void onFirmwareVersion(const QString& text);
  bool isLogTabSelected() const;
  // Shows the edited configuration in the grid and the transponder grid (and the editors).
  void showEditedConfig();
  void watchPropertiesChanges();
  QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& title, const QString& text,
                                  QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
  bool eventFilter(QObject* watched, QEvent* event) override;

  vestrano::UnitLink& unitLink;
  QPointer<vestrano::Worker> m_worker;
  bool m_connected = false;
  std::shared_ptr<vestrano::GenericProperties> m_genProperties;
  QList<vestrano::Transponder> m_transpondersList;
  std::shared_ptr<vestrano::GenericProperties> m_logGenProperties;
  QList<vestrano::Transponder> m_logTranspondersList;
  QList<vestrano::LogMsg> m_logMsgList;
  bool m_modifiedConfig = false;
  quint64 m_configGeneration = 0;  // counts edits and replacements of the edited configuration
  bool m_writingDevice = false;
  QString m_programTitle = QString::fromLatin1(kProgramName);
  bool m_settingTitle = false;
  QString m_composedTitle;  // the title last set by updateWindowTitle
  struct DeviceJob {
    QString name;
    QString whenCut;  // what the user is told when a removal cuts it
  };
  QMap<int, DeviceJob> m_deviceJobs;
  int m_lastDeviceJob = 0;
  QList<int> m_logJobs;          // log reads in the worker's order, each ended by its list
  int m_firmwareJob = 0;
  bool m_progressMuted = false;  // a cut job may still report progress until the unit is back
  QStringList m_recentFiles;
  static constexpr int kRecentFiles = 8;
  ConfigSource m_cfgSrc = CFG_UNKNOWN;
  QString m_configFile;
  QString m_lastFirmwareFileName = QStringLiteral("firmware.hex");
  FileDialogState m_firmwareDialog;
  FileDialogState m_configDialog;
  FileDialogState m_bundleDialog;
  bool m_savingBundle = false;
  std::shared_ptr<UserPrompts> m_prompts;
  std::function<QString()> m_unitNodeProbe;  // the unit's device node when present but not opened
  QString m_unitSerial;  // the serial number of the unit chosen among several; empty: no choice
  QString m_unitNode;    // the node of the unit the window talks to (chosen, or the only one plugged)

  // Menus.
  QAction* m_openAction;
  QAction* m_saveAction;
  QAction* m_saveAsAction;
  QAction* m_historyAction;
  QMenu* m_recentMenu;
  QAction* m_exitAction;
  QMenu* m_viewMenu;
  QMenu* m_simMenu;
  QAction* m_enterPinAction;
  QAction* m_changePinAction;
  QAction* m_disablePinCheckingAction;
  QAction* m_keywordsAction;
  QAction* m_aboutAction;
  QAction* m_bundleAction;

  // Views.
  QStackedWidget* m_viewStack;
  QWidget* m_mainViewPanel;

  // Normal view.
  QLineEdit* m_firmwareBox;
  QPushButton* m_updateFirmwareButton;
  QPushButton* m_uploadDbButton;
  QPushButton* m_connectButton;
  QLineEdit* m_sourceBox;
  QTabWidget* m_dbTabControl;
  PropertyGrid* m_propertyGrid;
  std::unique_ptr<GenericPropertiesSource> m_gridSource;
  PowerUpView* powerUpView;
  MonitoringView* monitoringView;
  ReportNoSignalView* noSignalView;
  ReportTpFailureView* tpFailureView;
  QPointer<KeywordsForm> m_keywordList;  // the keyword window opened last
  TranspondersGrid* m_transpondersGrid;
  LogPage* m_logPage;
  SignalHistoryView* m_signalHistory;
  AlignmentMeter* m_alignmentMeter = nullptr;
  QPushButton* m_readDbFileButton;
  QPushButton* m_saveDbFileButton;
  QWidget* m_devOperPanel;
  QPushButton* m_readDevButton;
  QPushButton* m_writeDevButton;

  // Status bar.
  QProgressBar* m_progressBar;
  QLabel* m_statusLabel;
  QLabel* m_simStatusField;

 private:
  void buildMenus();
  void buildNormalView();
  void buildStatusBar();
  int configFilterIndex(const QString& fileName) const;
  // A value typed in an editor was refused: the reason, in the program's error box.
  void showRefusal(const QString& reason);
};
