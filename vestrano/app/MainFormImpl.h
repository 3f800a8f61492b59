// The main window with its device operations (through the worker), the three views, the 500 ms
// timer, the user settings, the SIM menu and the unit's arrival and removal.
// Defined across the MainForm*.cpp files by concern (see MainForm.h).
#pragma once

#include <QTimer>
#include <functional>
#include <memory>

#include "MainForm.h"
#include "PinDialog.h"
#include "service/ConfigHistory.h"
#include "service/MyUserSettings.h"

class QAction;
class QTabWidget;
class TestPage;
class SerialNumberPage;
class DebugView;
class PinDialogLauncher;

struct MainFormOptions {
  std::shared_ptr<UserPrompts> prompts;                // null: the real dialogs
  std::shared_ptr<unitlink::IClock> workerClock;       // null: real time
  std::unique_ptr<vestrano::MyUserSettings> settings;  // null: the user's own settings
  int arrivalDelayMs = 600;                            // wait after a unit arrives
  std::function<QString()> unitNodeProbe;              // null: the kernel's list of hidraw nodes
};

class MainFormImpl : public MainForm {
  Q_OBJECT
 public:
  explicit MainFormImpl(MainFormOptions options = {}, QWidget* parent = nullptr);
  ~MainFormImpl() override;

  enum class View { Normal, Test, Debug };
  View currentView() const { return m_view; }
  QWidget* activeViewPanel() const { return m_activeViewPanel; }
  vestrano::MyUserSettings& settings() { return *mySettings; }
  TestPage* testStation() const { return testStation1; }
  SerialNumberPage* serialNumberPage() const { return testSerialPage; }
  QTabWidget* testTabs() const { return testTabControl; }
  DebugView* debugConsole() const { return debugView; }
  PinDialogLauncher* pinDialogs() const { return m_pinDialogs; }
  QAction* viewNormalAction() const { return viewNormalMenuItem; }
  QAction* viewTestAction() const { return viewTestMenuItem; }
  QAction* viewDebugAction() const { return viewDebugMenuItem; }
  QAction* enterPinAction() const { return m_enterPinAction; }
  QAction* disablePinCheckingAction() const { return m_disablePinCheckingAction; }

  void ViewNormalMenuItem_Click();
  void ViewTestMenuItem_Click();
  void ViewDebugMenuItem_Click();
  void enterPINMenuItemClick();
  void changePINMenuItemClick();
  void disablePINCheckingMenuItemClick();

  // The unit's USB arrival and removal. A removal named for another unit than the one the window
  // talks to leaves the connection as it is.
  void onDeviceArrived(const QString& deviceName = QString());
  void onDeviceRemoved(const QString& deviceName = QString());
  // The window came to the front: connect when not connected.
  void onActivated();
  // Closing waits for the worker to end the running request (a message says so).
  bool isClosingBehindJob() const { return m_closing; }

 protected:
  void OnSimStatus(SimStatus status) override;
  void OnConnect() override;
  void Disconnect() override;
  void ReadDevice() override;
  void WriteDevice() override;
  bool ReadDatabase(const QString& fileName) override;
  void SaveDatabase(const QString& fileName) override;
  void ShowConfigHistory() override;  // MainFormFiles.cpp

  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildViews();
  void buildTestView();  // MainFormTestView.cpp
  void CreateTestStation1();
  void DeselectViewItems(QAction* keep);
  void onTimerTick();
  void loadWindowSettings();
  void storeSettings();
  void onConfigRead(const vestrano::Worker::ConfigSectors& sectors, bool forLog, int job);
  void clearLog();
  // Asks before a write that would drop rows the user filled in; true: write.
  bool confirmUnstoredRows();
  // Writes a kept configuration back, then shows what the unit holds (MainFormFiles.cpp).
  void restoreHistoryEntry(const vestrano::HistoryEntry& entry);
  void openPinDialog(SimStatus status, PinDialog::Mode mode);
  void rebindEditors();

  std::unique_ptr<vestrano::MyUserSettings> mySettings;
  QTimer myTimer;
  QAction* viewNormalMenuItem = nullptr;
  QAction* viewTestMenuItem = nullptr;
  QAction* viewDebugMenuItem = nullptr;
  QTabWidget* testTabControl = nullptr;
  TestPage* testStation1 = nullptr;
  SerialNumberPage* testSerialPage = nullptr;
  DebugView* debugView = nullptr;
  PinDialogLauncher* m_pinDialogs = nullptr;
  QWidget* m_activeViewPanel = nullptr;
  View m_view = View::Normal;
  int m_arrivalDelayMs;
  bool m_connectPending = false;
  bool m_closing = false;
  bool m_closed = false;
};
