/*
 * Builds the Debug view's three tabs in code and routes each control to the worker. AT commands
 * and script steps are queued with sendATCmd, recvAT and getSimStatus, an SMS goes through a call
 * on the UnitLink, and certificates go through sslStoreCertificate. Traffic reported back through
 * OnModemCmd and OnModemAnswer is appended to a log capped at kLogMaxLines. Settings are loaded
 * once in the constructor and stored by OnFormClosing. A FileChooser set with setFileChooser
 * replaces the platform dialog for every file choice.
 */
#include "DebugView.h"

#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTime>
#include <QVBoxLayout>

#include "ConsoleScript.h"
#include "service/MyUserSettings.h"
#include "service/Worker.h"
#include "unitlink/modem/SecretMask.h"

namespace {

constexpr int kLogMaxLines = 20000;  // the oldest lines go first

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QLabel* caption(const QString& text, const char* name, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// Control characters other than line ends and tabs are shown as "<1A>", so that a Ctrl-Z or
// an escape is visible in the log.
QString visible(const QString& chunk) {
  QString out;
  out.reserve(chunk.size());
  for (const QChar c : chunk) {
    const char16_t u = c.unicode();
    // For example, U+001A becomes "<1A>": arg pads to two hex digits and toUpper capitalises them.
    // Characters from 0x20 up, DEL and non-ASCII included, pass unchanged; reserve is only a lower
    // bound, since each replaced character grows to four.
    if (u < 0x20 && u != '\r' && u != '\n' && u != '\t')
      out += QStringLiteral("<%1>").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper();
    else
      out += c;
  }
  return out;
}

}  // namespace

// In the window's language; the patterns stay. Those of one Qt filter are separated by blanks.
QStringList DebugView::scriptFilters() { return {tr("Text File( *.txt )")}; }
QStringList DebugView::certFilters() { return {tr("Cert file(*.crt *.key *.pem)")}; }
// Seed of the command box's completion list. Sent commands are appended to the copy held in
// m_completion, while this list itself never changes.
const QStringList DebugView::kInitialCommands{
    QStringLiteral("ATE0"),
    QStringLiteral("ATI"),
    QStringLiteral("AT+CMGF=1"),
    QStringLiteral("AT+CMGD=1"),
    QStringLiteral("AT+CMGL=\"ALL\""),
    QStringLiteral("AT+CMGL=\"REC UNREAD\""),
    QStringLiteral("AT+CMGR=1"),
    QStringLiteral("AT+CMGS="),
    QStringLiteral("AT^EMSEND="),
    QStringLiteral("AT^IPINIT=\"internet\""),
    QStringLiteral("AT^IPOPEN=2,\"TCP\","),
};

DebugView::DebugView(vestrano::MyUserSettings* settings, vestrano::Worker* worker, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_worker(worker) {
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName(QStringLiteral("debugTabs"));
  // Each build function parents its page to m_tabs, so m_tabs must be created before them.
  m_modemTabPage = buildModemTab();
  m_smsTabPage = buildSmsTab();
  m_sslPage = buildSslTab();
  m_tabs->addTab(m_modemTabPage, tr("AT commands"));
  m_tabs->addTab(m_smsTabPage, tr("SMS"));
  m_tabs->addTab(m_sslPage, tr("SSL"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(m_tabs);

  // Nothing to talk to before the first connection; certificates can be chosen any time.
  OnDevConnection(false);
  // Runs after every box exists, since it fills the SMS, option and certificate boxes.
  loadSettings();
}

QWidget* DebugView::buildModemTab() {
  auto* page = new QWidget(m_tabs);
  page->setObjectName(QStringLiteral("modemTabPage"));

  auto* label2 = caption(tr("AT command:"), "label2", page);
  modemCmdTextBox = new QLineEdit(page);
  modemCmdTextBox->setObjectName(QStringLiteral("modemCmdTextBox"));
  label2->setBuddy(modemCmdTextBox);
  // Parented to the view rather than to the completer, so completionList and addToCompletion can
  // use it for the view's whole lifetime.
  m_completion = new QStringListModel(kInitialCommands, this);
  auto* completer = new QCompleter(m_completion, modemCmdTextBox);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  modemCmdTextBox->setCompleter(completer);
  // An open list takes the next click to close itself: a click on "send" must send as well.
  completer->popup()->installEventFilter(this);
  sendATCmdBtn = button(tr("send"), "sendATCmdBtn", page);

  auto* label1 = caption(tr("Answer:"), "label1", page);
  modemAnswerTextBox = new QPlainTextEdit(page);
  modemAnswerTextBox->setObjectName(QStringLiteral("modemAnswerTextBox"));
  modemAnswerTextBox->setReadOnly(true);
  modemAnswerTextBox->setLineWrapMode(QPlainTextEdit::NoWrap);
  modemAnswerTextBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  modemAnswerTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The document keeps at most kLogMaxLines blocks, and Qt removes blocks from the top once the
  // limit is passed.
  modemAnswerTextBox->setMaximumBlockCount(kLogMaxLines);
  modemAnswerTextBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  label1->setBuddy(modemAnswerTextBox);

  enterSendCmdCheckBox = new QCheckBox(tr("Key 'ENTER' sends command"), page);
  enterSendCmdCheckBox->setObjectName(QStringLiteral("enterSendCmdCheckBox"));
  resetButton = button(tr("reset"), "resetButton", page);
  sendFileBtn = button(tr("send file"), "sendFileBtn", page);

  auto* commandRow = new QHBoxLayout;
  commandRow->addWidget(label2);
  commandRow->addWidget(modemCmdTextBox, 1);
  commandRow->addWidget(sendATCmdBtn);
  auto* optionsRow = new QHBoxLayout;
  optionsRow->addWidget(enterSendCmdCheckBox);
  optionsRow->addStretch(1);
  optionsRow->addWidget(resetButton);
  optionsRow->addWidget(sendFileBtn);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(commandRow);
  layout->addWidget(label1);
  layout->addWidget(modemAnswerTextBox, 1);
  layout->addLayout(optionsRow);

  connect(sendATCmdBtn, &QPushButton::clicked, this, &DebugView::sendATCmdBtn_Click);
  // ENTER sends only while the option is checked; otherwise returnPressed does nothing here.
  connect(modemCmdTextBox, &QLineEdit::returnPressed, this, [this] {
    if (enterSendCmdCheckBox->isChecked()) sendATCmdBtn_Click();
  });
  connect(resetButton, &QPushButton::clicked, this, &DebugView::resetButton_Click);
  connect(sendFileBtn, &QPushButton::clicked, this, &DebugView::sendFileBtn_Click);
  return page;
}

QWidget* DebugView::buildSmsTab() {
  auto* page = new QWidget(m_tabs);
  page->setObjectName(QStringLiteral("smsTabPage"));
  auto* label4 = caption(tr("Phone number: "), "label4", page);
  smsPhoneTxtBox = new QLineEdit(page);
  smsPhoneTxtBox->setObjectName(QStringLiteral("smsPhoneTxtBox"));
  label4->setBuddy(smsPhoneTxtBox);
  auto* label5 = caption(tr("SMS body: "), "label5", page);
  smsBodyTxtBox = new QPlainTextEdit(page);
  smsBodyTxtBox->setObjectName(QStringLiteral("smsBodyTxtBox"));
  // Tab moves focus to the next widget instead of inserting a tab character into the message.
  smsBodyTxtBox->setTabChangesFocus(true);
  label5->setBuddy(smsBodyTxtBox);
  m_smsLength = new QLabel(page);
  m_smsLength->setAlignment(Qt::AlignRight);
  m_smsLength->setForegroundRole(QPalette::PlaceholderText);
  smsSendBtn = button(tr("send"), "smsSendBtn", page);

  auto* grid = new QGridLayout;
  grid->addWidget(label4, 0, 0);
  grid->addWidget(smsPhoneTxtBox, 0, 1);
  grid->addWidget(label5, 1, 0, Qt::AlignTop);
  grid->addWidget(smsBodyTxtBox, 1, 1);
  grid->addWidget(m_smsLength, 2, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(smsSendBtn);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(grid, 1);
  layout->addLayout(buttons);

  connect(smsBodyTxtBox, &QPlainTextEdit::textChanged, this, &DebugView::limitSmsBody);
  connect(smsSendBtn, &QPushButton::clicked, this, &DebugView::smsSendBtn_Click);
  // Called once so the counter reads "0 / 160" before anything is typed.
  limitSmsBody();
  return page;
}

QWidget* DebugView::buildSslTab() {
  auto* page = new QWidget(m_tabs);
  page->setObjectName(QStringLiteral("sslPage"));
  auto* grid = new QGridLayout;
  // Builds one SSL row in grid row r: a label, a path box stored through the reference, and Browse
  // and Upload buttons wired to the given member handlers.
  const auto row = [&](int r, const QString& text, const char* labelName, QLineEdit*& box, const char* boxName,
                       const char* browseName, const char* uploadName, void (DebugView::*onBrowse)(),
                       void (DebugView::*onUpload)()) {
    auto* label = caption(text, labelName, page);
    box = new QLineEdit(page);
    box->setObjectName(QString::fromLatin1(boxName));
    label->setBuddy(box);
    auto* browse = button(tr("Browse"), browseName, page);
    auto* upload = button(tr("Upload"), uploadName, page);
    grid->addWidget(label, r, 0);
    grid->addWidget(box, r, 1);
    grid->addWidget(browse, r, 2);
    grid->addWidget(upload, r, 3);
    connect(browse, &QPushButton::clicked, this, onBrowse);
    connect(upload, &QPushButton::clicked, this, onUpload);
  };
  row(0, tr("CA Certificate"), "label6", caCertTextBox, "caCertTextBox", "browseCaCertBtn", "uploadCaCertBtn",
      &DebugView::browseCaCertBtn_Click, &DebugView::uploadCaCertBtn_Click);
  row(1, tr("Certificate"), "label7", certTextBox, "certTextBox", "browseCertBtn", "uploadCertBtn",
      &DebugView::browseCertBtn_Click, &DebugView::uploadCertBtn_Click);
  row(2, tr("Private Key"), "label8", pKeyTextBox, "pKeyTextBox", "browsePKeyBtn", "uploadPKeyBtn",
      &DebugView::browsePKeyBtn_Click, &DebugView::uploadPKeyBtn_Click);
  grid->setColumnStretch(1, 1);
  uploadAllBtn = button(tr("Upload All"), "uploadAllBtn", page);
  connect(uploadAllBtn, &QPushButton::clicked, this, &DebugView::uploadAllBtn_Click);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(uploadAllBtn);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->addStretch(1);
  return page;
}

void DebugView::loadSettings() {
  // Without a settings object, every box keeps the state it was built with.
  if (!m_settings) return;
  smsPhoneTxtBox->setText(m_settings->SmsPhoneNumber());
  enterSendCmdCheckBox->setChecked(m_settings->KeyEnterSendCmd());
  caCertTextBox->setText(m_settings->SSLCACert());
  certTextBox->setText(m_settings->SSLCert());
  pKeyTextBox->setText(m_settings->SSLPrivKey());
}

void DebugView::OnFormClosing(vestrano::MyUserSettings& settings) {
  // An empty phone box does not overwrite a stored number, while the ENTER option and the three
  // paths are always written, even when empty.
  if (!smsPhoneTxtBox->text().isEmpty()) settings.setSmsPhoneNumber(smsPhoneTxtBox->text());
  settings.setKeyEnterSendCmd(enterSendCmdCheckBox->isChecked());
  settings.setSSLCACert(caCertTextBox->text());
  settings.setSSLCert(certTextBox->text());
  settings.setSSLPrivKey(pKeyTextBox->text());
}

void DebugView::OnShowView() {
  setVisible(true);
  // Focus moves to the command box only when the AT page is both enabled and in front.
  if (m_modemTabPage->isEnabled() && m_tabs->currentWidget() == m_modemTabPage) modemCmdTextBox->setFocus();
}

void DebugView::OnDevConnection(bool connected) {
  // Only recorded here, for deviceConnected(); nothing else in this file reads it.
  m_connected = connected;
  // The page in front stays in front, greyed while there is no unit.
  const int current = m_tabs->currentIndex();
  // Only the AT and SMS tabs follow the connection, so the SSL tab is never disabled here.
  m_tabs->setTabEnabled(m_tabs->indexOf(m_modemTabPage), connected);
  m_tabs->setTabEnabled(m_tabs->indexOf(m_smsTabPage), connected);
  // If disabling moved the selection to another tab, this restores the page that was in front
  // before.
  m_tabs->setCurrentIndex(current);
}

// ---- AT commands ----

void DebugView::logTraffic(bool received, const QString& chunk) {
  // One line per text line, each with its time stamp and direction; the modem's framing line
  // ends ("\r\nOK\r\n") leave no stamp alone and no blank line.
  static const QRegularExpression kLineEnds(QStringLiteral("\r\n|\r|\n"));
  // For example, "\r\nOK\r\n" splits to ["OK"] and gives the single line "[HH:mm:ss:zzz]< OK"; a
  // chunk made only of line ends gives an empty list and logs nothing.
  const QStringList lines = chunk.split(kLineEnds, Qt::SkipEmptyParts);
  if (lines.isEmpty()) return;
  const QString stamp = QTime::currentTime().toString(QStringLiteral("[HH:mm:ss:zzz]")) +
                        (received ? QStringLiteral("< ") : QStringLiteral("> "));
  QString entry;
  for (const QString& line : lines) entry += stamp + line + QLatin1Char('\n');
  // The entry is appended through a cursor of its own at the document's end, and visible() runs on
  // the whole entry, time stamps included.
  QTextCursor end(modemAnswerTextBox->document());
  end.movePosition(QTextCursor::End);
  end.insertText(visible(entry));
  modemAnswerTextBox->ensureCursorVisible();
  modemAnswerTextBox->moveCursor(QTextCursor::End);
}

bool DebugView::eventFilter(QObject* watched, QEvent* event) {
  QCompleter* completer = modemCmdTextBox->completer();
  // Only a left press on the popup counts, and only when it lands inside the enabled send button.
  if (completer && watched == completer->popup() && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    // The press position goes from global to button-local coordinates, so it can be compared with
    // the button's own rect().
    const QPoint onSend = sendATCmdBtn->mapFromGlobal(press->globalPosition().toPoint());
    if (press->button() == Qt::LeftButton && sendATCmdBtn->isEnabled() && sendATCmdBtn->rect().contains(onSend)) {
      completer->popup()->hide();
      sendATCmdBtn->click();
      // Returning true keeps the popup from also handling the press, after it was hidden and the
      // click replayed on the button.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

QString DebugView::logText() const { return modemAnswerTextBox->toPlainText(); }

QStringList DebugView::completionList() const { return m_completion->stringList(); }

void DebugView::addToCompletion(const QString& command) {
  QStringList list = m_completion->stringList();
  // The check is case-sensitive, so "ati" and "ATI" can both stand in the list.
  if (list.contains(command)) return;
  list.append(command);
  m_completion->setStringList(list);
}

void DebugView::sendATCmdBtn_Click() {
  const QString command = modemCmdTextBox->text();
  // Empty text or a missing worker sends nothing and leaves the box as it is.
  if (command.isEmpty() || !m_worker) return;
  m_worker->sendATCmd(command);
  // A PIN or PUK stays neither in the completion list nor in the box (the log shows it masked).
  if (unitlink::modem::carriesSecret(command.toStdString())) {
    modemCmdTextBox->clear();
    return;
  }
  addToCompletion(command);
  modemCmdTextBox->selectAll();  // typing replaces it; ENTER sends it again
}

void DebugView::resetButton_Click() {
  m_modemTabPage->setEnabled(false);
  if (m_worker) m_worker->resetModem();
  // The log is cleared after the reset request, and the page is enabled again before this handler
  // returns.
  modemAnswerTextBox->clear();
  m_modemTabPage->setEnabled(true);
}

void DebugView::sendFileBtn_Click() {
  // Starts in the folder of the last script chosen, with no proposed file name.
  const QString chosen = chooseFile(m_scriptFolder, QString(), scriptFilters());
  if (chosen.isEmpty()) return;
  // The folder is remembered only while this view exists; OnFormClosing does not store it.
  m_scriptFolder = QFileInfo(chosen).absolutePath();
  runScript(chosen);
}

bool DebugView::runScript(const QString& fileName) {
  QFile file(fileName);
  // Text mode turns line ends into '\n' as the file is read.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  // Every step of the file is queued before this returns; nothing here waits for the modem's
  // answers.
  for (const ScriptStep& step : scriptSteps(file)) queue(step);
  return true;
}

void DebugView::queue(const ScriptStep& step) {
  // Without a worker, the step is dropped.
  if (!m_worker) return;
  switch (step.kind) {
    case ScriptStep::SendAT:
      m_worker->sendATCmd(step.text);
      break;
    case ScriptStep::Receive:
      m_worker->recvAT(step.time100ms);
      break;
    case ScriptStep::SimStatus:
      m_worker->getSimStatus();
      break;
  }
}

// ---- SMS ----

void DebugView::limitSmsBody() {
  const QString text = smsBodyTxtBox->toPlainText();
  // Longer text is cut to kSmsMaxLength with the box's signals blocked, so setPlainText does not
  // call this slot again. The length counts UTF-16 code units, so pasting 200 characters keeps 160
  // and shows "160 / 160".
  if (text.size() > kSmsMaxLength) {
    QSignalBlocker block(smsBodyTxtBox);
    smsBodyTxtBox->setPlainText(text.left(kSmsMaxLength));
    smsBodyTxtBox->moveCursor(QTextCursor::End);
  }
  // min() is needed because `text` still holds the uncut string.
  m_smsLength->setText(
      QStringLiteral("%1 / %2").arg(std::min<qsizetype>(text.size(), kSmsMaxLength)).arg(kSmsMaxLength));
}

void DebugView::smsSendBtn_Click() {
  // While a send is pending, further presses are ignored.
  if (!m_worker || m_smsSending) return;
  const QString number = smsPhoneTxtBox->text();
  const QString text = smsBodyTxtBox->toPlainText();
  // One message at a time: a second press while the modem is busy would send it twice.
  m_smsSending = true;
  smsSendBtn->setEnabled(false);
  // The first lambda gets the UnitLink and sends the number and text it captured by value. The
  // second lambda takes the bool only to end the busy state, whether the send succeeded or failed.
  m_worker->call<bool>(
      this, [number, text](vestrano::UnitLink& link) { return link.sendSms(number, text); },
      [this](bool) {
        m_smsSending = false;
        smsSendBtn->setEnabled(true);
      });
}

// ---- SSL ----

QString DebugView::chooseFile(const QString& folder, const QString& fileName, const QStringList& filters) {
  // A chooser set with setFileChooser takes over entirely, and the dialog is never created.
  if (m_chooseFile) return m_chooseFile(folder, fileName, filters);
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  if (!fileName.isEmpty()) dialog.selectFile(fileName);
  // Cancel, or an accept with no file, gives an empty string, which both callers treat as nothing
  // chosen.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

void DebugView::browse(QLineEdit* pathBox) {
  const QFileInfo current(pathBox->text());
  // A box holding only a file name has the path ".", so the last browsed folder is used instead;
  // an empty box proposes m_certFileName, which starts as "cert.pem".
  const QString folder = current.path() != QStringLiteral(".") ? current.path() : m_certFolder;
  const QString fileName = current.fileName().isEmpty() ? m_certFileName : current.fileName();
  const QString chosen = chooseFile(folder, fileName, certFilters());
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  // The folder and name are shared by all three rows, so browsing one row sets the starting point
  // for the next browse of any row.
  pathBox->setText(info.absoluteFilePath());
  m_certFolder = info.absolutePath();
  m_certFileName = info.fileName();
}

// The file's own faults are told as such before the unit is asked for anything.
QString DebugView::certificateFileProblem(const QString& path) {
  // The checks run in order and report only the first fault found, and a blank path is refused
  // before QFileInfo is asked.
  if (path.trimmed().isEmpty()) return tr("No certificate file is chosen.");
  const QFileInfo info(path);
  // Paths are shown with the platform's separators in every message.
  if (!info.exists()) return tr("The file %1 does not exist.").arg(QDir::toNativeSeparators(path));
  if (!info.isFile()) return tr("%1 is not a file.").arg(QDir::toNativeSeparators(path));
  if (!info.isReadable()) return tr("The file %1 cannot be read.").arg(QDir::toNativeSeparators(path));
  if (info.size() == 0) return tr("The file %1 is empty.").arg(QDir::toNativeSeparators(path));
  return {};
}

void DebugView::upload(QLineEdit* pathBox, CertType type) {
  const QString problem = certificateFileProblem(pathBox->text());
  if (!problem.isEmpty()) {
    // The worker is not called for a refused file.
    emit certificateFileRefused(problem + tr(" Nothing was sent to the unit."));
    return;
  }
  // The worker receives the path and the type, not the file's bytes.
  if (m_worker) m_worker->sslStoreCertificate(pathBox->text(), type);
}

void DebugView::uploadCaCertBtn_Click() { upload(caCertTextBox, CACERT_PEM); }
void DebugView::uploadCertBtn_Click() { upload(certTextBox, CERT_PEM); }
void DebugView::uploadPKeyBtn_Click() { upload(pKeyTextBox, KEY_PEM); }

void DebugView::uploadAllBtn_Click() {
  // Each row is checked and sent on its own, in the order CA, certificate, key. A refused file
  // emits its own certificateFileRefused and does not stop the other rows.
  uploadCaCertBtn_Click();
  uploadCertBtn_Click();
  uploadPKeyBtn_Click();
}
