// The Debug view: a console for the unit's modem. Raw AT commands with a time-stamped traffic
// log and a script runner, a one-shot SMS sender, and the upload of the SSL certificates and key
// into the modem. Everything it asks of the unit is queued on the worker.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "unitlink/CUnitLink.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class QTabWidget;
struct ScriptStep;
namespace vestrano {
class MyUserSettings;
class Worker;
}  // namespace vestrano

class DebugView : public QWidget {
  Q_OBJECT
 public:
  // Asks for a file to open: start folder, proposed file name, Qt name filters. Empty when
  // cancelled.
  using FileChooser =
      std::function<QString(const QString& folder, const QString& fileName, const QStringList& filters)>;

  // Qt forms of the two file filters ("Text File( *.txt ) | *.txt" and
  // "Cert file(*.crt;*.key;*.pem)|*.crt;*.key;*.pem").
  static QStringList scriptFilters();
  static QStringList certFilters();
  static const QStringList kInitialCommands;
  static constexpr int kSmsMaxLength = 160;

  DebugView(vestrano::MyUserSettings* settings, vestrano::Worker* worker, QWidget* parent = nullptr);

  // null: the platform's file dialog.
  void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

  virtual void OnShowView();
  virtual void OnTimerTick() { ++m_ticks; }

 signals:
  // A certificate file that cannot be sent (missing, unreadable, empty): nothing went to the unit.
  void certificateFileRefused(const QString& reason);

 public:
  virtual void OnConnect() {}
  virtual void OnDisconnect() {}
  // Stores the phone number (when there is one), the ENTER option and the certificate paths.
  void OnFormClosing(vestrano::MyUserSettings& settings);

  // Handlers (public so a test can press them).
  void sendATCmdBtn_Click();
  void resetButton_Click();
  void sendFileBtn_Click();
  void smsSendBtn_Click();
  void browseCaCertBtn_Click() { browse(caCertTextBox); }
  void browseCertBtn_Click() { browse(certTextBox); }
  void browsePKeyBtn_Click() { browse(pKeyTextBox); }
  void uploadCaCertBtn_Click();
  void uploadCertBtn_Click();
  void uploadPKeyBtn_Click();
  void uploadAllBtn_Click();
  // Queues the requests of a script file; false when it cannot be read.
  bool runScript(const QString& fileName);

  int ticks() const { return m_ticks; }
  bool deviceConnected() const { return m_connected; }
  QStringList completionList() const;
  // The traffic log as shown, one line per entry.
  QString logText() const;

  QTabWidget* tabs() const { return m_tabs; }
  QWidget* modemTabPage() const { return m_modemTabPage; }
  QWidget* smsTabPage() const { return m_smsTabPage; }
  QWidget* sslPage() const { return m_sslPage; }
  QLineEdit* commandBox() const { return modemCmdTextBox; }
  QPlainTextEdit* answerBox() const { return modemAnswerTextBox; }
  QCheckBox* enterSendsCheckBox() const { return enterSendCmdCheckBox; }
  QPushButton* sendButton() const { return sendATCmdBtn; }
  QLineEdit* smsPhoneBox() const { return smsPhoneTxtBox; }
  QPlainTextEdit* smsBodyBox() const { return smsBodyTxtBox; }
  QPushButton* smsSendButton() const { return smsSendBtn; }
  QLineEdit* caCertBox() const { return caCertTextBox; }
  QLineEdit* certBox() const { return certTextBox; }
  QLineEdit* privateKeyBox() const { return pKeyTextBox; }

 public slots:
  void OnDevConnection(bool connected);
  void OnModemCmd(const QString& text) { logTraffic(false, text); }
  void OnModemAnswer(const QString& text) { logTraffic(true, text); }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  QWidget* buildModemTab();
  QWidget* buildSmsTab();
  QWidget* buildSslTab();
  void loadSettings();
  void logTraffic(bool received, const QString& chunk);
  void addToCompletion(const QString& command);
  void queue(const ScriptStep& step);
  void browse(QLineEdit* pathBox);
  void upload(QLineEdit* pathBox, CertType type);
  static QString certificateFileProblem(const QString& path);
  QString chooseFile(const QString& folder, const QString& fileName, const QStringList& filters);
  void limitSmsBody();

  vestrano::MyUserSettings* m_settings;
  QPointer<vestrano::Worker> m_worker;
  FileChooser m_chooseFile;
  int m_ticks = 0;
  bool m_connected = false;
  bool m_smsSending = false;
  QString m_scriptFolder;
  QString m_certFolder;
  QString m_certFileName = QStringLiteral("cert.pem");

  QTabWidget* m_tabs;
  QWidget* m_modemTabPage;
  QWidget* m_smsTabPage;
  QWidget* m_sslPage;

  QLineEdit* modemCmdTextBox;
  QStringListModel* m_completion;
  QPushButton* sendATCmdBtn;
  QPlainTextEdit* modemAnswerTextBox;
  QCheckBox* enterSendCmdCheckBox;
  QPushButton* resetButton;
  QPushButton* sendFileBtn;

  QLineEdit* smsPhoneTxtBox;
  QPlainTextEdit* smsBodyTxtBox;
  QLabel* m_smsLength;
  QPushButton* smsSendBtn;

  QLineEdit* caCertTextBox;
  QLineEdit* certTextBox;
  QLineEdit* pKeyTextBox;
  QPushButton* uploadAllBtn;
};
