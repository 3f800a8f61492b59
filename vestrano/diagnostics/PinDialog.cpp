/*
 * Builds the SIM code dialog and runs the SIM operation its mode calls for. The constructor picks
 * the 4-digit PIN or 8-digit PUK entry from the SIM status; DisablePinChecking or ChangePIN then
 * reshape the rows. updateInputs enables the new-PIN box and Apply as the boxes fill.
 * buttonApply_Click picks the operation, and run posts it to the worker with every input disabled
 * and m_waiting set. The result callback may store the PIN in the settings and then calls finish,
 * or calls refused, which reads the tries left before telling the operator. m_waiting also blocks
 * reject, the close event and updateInputs until the answer arrives.
 */
#include "PinDialog.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "service/MyUserSettings.h"
#include "service/Worker.h"
#include "unitlink/modem/SimReadings.h"
#include "vestrano/widgets/ScreenFit.h"

using vestrano::UnitLink;

namespace {

constexpr int kPinLength = 4;
constexpr int kPukLength = 8;

// Both PUK statuses take the 8-digit code together with a new 4-digit PIN.
bool needsPuk(SimStatus status) { return status == SIM_NEED_PUK || status == SIM_NEED_PUK2; }

// "The SIM refused the PIN (2 tries left)."; the tries when the modem tells them.
QString refusal(const QString& code, int triesLeft) {
  QString text = PinDialog::tr("The SIM refused the %1").arg(code);
  // A negative count, as refused passes without a worker or when the modem gives none, leaves the
  // tries out of the text.
  if (triesLeft >= 0)
    text += triesLeft == 1 ? PinDialog::tr(" (1 try left)") : PinDialog::tr(" (%1 tries left)").arg(triesLeft);
  text += QLatin1Char('.');
  // Example: refusal("PIN", 0) gives "The SIM refused the PIN (0 tries left). It now needs its
  // PUK."; a PUK with 0 tries left gets no such sentence.
  if (triesLeft == 0 && code == QLatin1String("PIN")) text += PinDialog::tr(" It now needs its PUK.");
  return text;
}

QString captionFor(SimStatus status) {
  switch (status) {
    case SIM_READY:
    case SIM_NEED_PIN:
      return PinDialog::tr("Enter PIN");
    case SIM_NEED_PUK:
      return PinDialog::tr("Enter PUK");
    case SIM_NEED_PIN2:
      return PinDialog::tr("Enter PIN2");
    case SIM_NEED_PUK2:
      return PinDialog::tr("Enter PUK2");
    default:
      // Any status not listed here gets the caption with a trailing colon.
      return PinDialog::tr("Enter PIN:");
  }
}

QLineEdit* codeBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEchoMode(QLineEdit::Password);
  box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // "*"
  // Only digits are accepted, and an empty box is allowed; the length is capped separately through
  // setMaxLength.
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
  // The box is as wide as sixteen zeros, so a full 8-digit PUK fits with room to spare.
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) * 2);
  return box;
}

}  // namespace

PinDialog::PinDialog(SimStatus simStatus, vestrano::MyUserSettings* settings, vestrano::Worker* worker,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_simStatus(simStatus),
      m_settings(settings),
      m_worker(worker) {
  setWindowTitle(tr("Enter PIN"));

  label = new QLabel(tr("Enter PIN:"), this);
  label->setObjectName(QStringLiteral("label"));
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  pinTextBox = codeBox(this, "pinTextBox");
  m_codeLabel = new QLabel(needsPuk(simStatus) ? tr("PUK:") : tr("PIN:"), this);
  m_codeLabel->setBuddy(pinTextBox);

  label1 = new QLabel(tr("Enter new PIN:"), this);
  label1->setObjectName(QStringLiteral("label1"));
  label1->setFont(bold);
  newPin = codeBox(this, "newPin");
  newPin->setMaxLength(kPinLength);
  // The new-PIN box stays disabled until updateInputs sees a full code box.
  newPin->setEnabled(false);
  m_newPinLabel = new QLabel(tr("PIN:"), this);
  m_newPinLabel->setBuddy(newPin);

  buttonApply = new QPushButton(tr("Apply"), this);
  buttonApply->setObjectName(QStringLiteral("buttonApply"));
  buttonApply->setEnabled(false);
  buttonApply->setDefault(true);

  auto* codeRow = new QFormLayout;
  codeRow->addRow(m_codeLabel, pinTextBox);
  auto* newPinRow = new QFormLayout;
  newPinRow->addRow(m_newPinLabel, newPin);
  // Both rows line up on the wider field label.
  const int fieldLabelWidth = std::max(m_codeLabel->sizeHint().width(), m_newPinLabel->sizeHint().width());
  m_codeLabel->setMinimumWidth(fieldLabelWidth);
  m_newPinLabel->setMinimumWidth(fieldLabelWidth);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(buttonApply);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed frame that follows the shown rows
  layout->setContentsMargins(16, 14, 16, 14);
  layout->addWidget(label);
  layout->addLayout(codeRow);
  layout->addSpacing(6);
  layout->addWidget(label1);
  layout->addLayout(newPinRow);
  layout->addSpacing(8);
  layout->addLayout(buttons);

  connect(pinTextBox, &QLineEdit::textChanged, this, &PinDialog::updateInputs);
  connect(newPin, &QLineEdit::textChanged, this, &PinDialog::updateInputs);
  connect(buttonApply, &QPushButton::clicked, this, &PinDialog::buttonApply_Click);

  label->setText(captionFor(simStatus));
  if (needsPuk(simStatus)) {
    // expectedLength also uses 8 for these statuses, so the cap and the check in buttonApply_Click
    // agree.
    pinTextBox->setMaxLength(kPukLength);
    setNewPinRowVisible(true);
  } else {
    pinTextBox->setMaxLength(kPinLength);
    setNewPinRowVisible(false);
  }
  // Only a saved PIN of exactly four digits is filled in. Because the textChanged connections
  // already exist, setText runs updateInputs and Apply is enabled right away.
  if (simStatus == SIM_NEED_PIN && m_settings && m_settings->SimPIN().size() == kPinLength)
    pinTextBox->setText(m_settings->SimPIN());
  pinTextBox->setFocus();
}

void PinDialog::setNewPinRowVisible(bool visible) {
  label1->setVisible(visible);
  m_newPinLabel->setVisible(visible);
  newPin->setVisible(visible);
}

void PinDialog::DisablePinChecking() {
  setWindowTitle(tr("Disable PIN checking for SIM "));
  // In this mode label1 serves as a note rather than as the new-PIN caption, and the new-PIN box
  // stays hidden.
  label->setText(tr("Enter PIN"));
  label1->setText(tr("The PIN checking will be disabled."));
  label1->setVisible(true);
  pinTextBox->setMaxLength(kPinLength);
  m_newPinLabel->setVisible(false);
  newPin->setVisible(false);
  m_disablePIN = true;
  // The maximum length may have changed, so whether the box is full is worked out again.
  updateInputs();
}

void PinDialog::ChangePIN() {
  m_changePIN = true;
  label1->setText(tr("Enter new PIN:"));
  setNewPinRowVisible(true);
  updateInputs();
}

// When both mode calls were made, disabling PIN checking wins.
PinDialog::Mode PinDialog::mode() const {
  if (m_disablePIN) return Mode::DisablePinChecking;
  return m_changePIN ? Mode::ChangePin : Mode::EnterCode;
}

// The length comes from the SIM status alone, not from the box's current maxLength.
int PinDialog::expectedLength() const { return needsPuk(m_simStatus) ? kPukLength : kPinLength; }

// A full code box leads on to "Apply" for a plain 4-digit entry, and to the new-PIN box
// otherwise (PUK entry, PIN change); a full new-PIN box leads to "Apply".
void PinDialog::updateInputs() {
  // While an operation is running the boxes stay disabled whatever the text does.
  if (m_waiting) return;
  const bool codeFull = pinTextBox->text().size() == pinTextBox->maxLength();
  // Example: under SIM_NEED_PUK the cap is 8, so 8 digits enable the new-PIN box, and Apply waits
  // for 4 digits there. A plain PIN entry enables Apply as soon as 4 digits are typed.
  const bool wantsNewPin = pinTextBox->maxLength() != kPinLength || m_changePIN;
  newPin->setEnabled(codeFull && wantsNewPin);
  buttonApply->setEnabled(codeFull && (!wantsNewPin || newPin->text().size() == kPinLength));
}

void PinDialog::buttonApply_Click() {
  if (m_waiting) return;
  const QString code = pinTextBox->text();
  // A code of the wrong length closes the dialog with OK, without any SIM operation.
  if (code.size() != expectedLength()) {
    finish();
    return;
  }
  buttonApply->setEnabled(false);

  if (expectedLength() == kPukLength) {
    const QString newCode = newPin->text();
    if (newCode.size() != kPinLength) {
      finish();
      return;
    }
    // The new PIN is remembered only once the SIM took it.
    run([code, newCode](UnitLink& link) { return link.unlockSimSetNewPin(code, newCode); },
        [this, newCode](bool ok) {
          // Only a PUK unlock stores the new PIN, and only after the SIM took it; under
          // SIM_NEED_PUK2 nothing is saved.
          if (ok && m_simStatus == SIM_NEED_PUK && m_settings) m_settings->setSimPIN(newCode);
          if (ok)
            finish();
          else
            refused(QStringLiteral("PUK"));
        });
    return;
  }

  if (m_disablePIN) {
    // The dialog closes whether or not the SIM accepted. Only success gets a message, and a
    // refusal here reads no tries.
    run([code](UnitLink& link) { return link.setPinChecking(code, false); },
        [this](bool ok) {
          if (ok)
            inform(QStringLiteral("Vestrano"), tr("The PIN checking was successfully disabled."));
          finish();
        });
    return;
  }

  // A PIN change first switches PIN checking on with the current PIN, whatever that PIN is.
  const bool change = m_changePIN;
  const QString newCode = change ? newPin->text() : QString();
  run(
      [code, newCode, change](UnitLink& link) {
        // The result of setPinChecking is not used; the outcome comes from unlockSimSetNewPin. A
        // plain entry passes an empty new code.
        if (change) link.setPinChecking(code, true);
        return link.unlockSimSetNewPin(code, newCode);
      },
      [this, code, newCode, change](bool ok) {
        if (ok && m_settings) {
          // After a change the old PIN is no longer valid; remembering it would waste a try.
          if (change && (m_simStatus == SIM_NEED_PIN || !m_settings->SimPIN().isEmpty()))
            m_settings->setSimPIN(newCode);
          else if (!change && m_simStatus == SIM_NEED_PIN)
            m_settings->setSimPIN(code);
        }
        if (ok)
          finish();
        else
          refused(QStringLiteral("PIN"));
      });
}

// Says that the SIM refused `code`, with the tries it has left, then closes.
void PinDialog::refused(const QString& code) {
  // Without a worker the tries cannot be read, so the text leaves them out.
  if (!m_worker) {
    inform(QStringLiteral("Vestrano"), refusal(code, -1));
    finish();
    return;
  }
  // Example: code "PUK" asks readTriesLeft for the count named "SIM PUK".
  const std::string name = "SIM " + code.toStdString();
  m_worker->call<int>(
      this,
      [name](UnitLink&) { return unitlink::modem::readTriesLeft(CUnitLink::getInstance(), name).value_or(-1); },
      [this, code](int triesLeft) {
        inform(QStringLiteral("Vestrano"), refusal(code, triesLeft));
        finish();
      });
}

void PinDialog::run(std::function<bool(UnitLink&)> job, std::function<void(bool)> done) {
  // Without a worker the operation counts as failed at once. The enter and change paths then go
  // through refused, and the disable path simply closes.
  if (!m_worker) {
    done(false);
    return;
  }
  // m_waiting is set before the call is posted, so reject, closeEvent and updateInputs already
  // hold back when the result comes.
  m_waiting = true;
  pinTextBox->setEnabled(false);
  newPin->setEnabled(false);
  buttonApply->setEnabled(false);
  setCursor(Qt::BusyCursor);
  m_worker->call<bool>(this, std::move(job), std::move(done));
}

void PinDialog::inform(const QString& title, const QString& text) {
  // An injected informer replaces the message box; the header says it returns once the message is
  // answered.
  if (m_informer) {
    m_informer(title, text);
    return;
  }
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, this);
  box.exec();
}

void PinDialog::finish() {
  // The waiting flag is cleared before accept, so the guards in reject and closeEvent do not get
  // in the way of closing.
  m_waiting = false;
  unsetCursor();
  pinTextBox->setEnabled(true);
  buttonApply->setEnabled(true);
  accept();
}

void PinDialog::reject() {
  if (m_waiting) return;  // the SIM operation is under way; its answer closes the dialog
  QDialog::reject();
}

void PinDialog::closeEvent(QCloseEvent* event) {
  // The title-bar close is ignored while the SIM operation runs, just as reject is.
  if (m_waiting) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void PinDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // vestrano::fitOnScreen runs after the base handler, on every show.
  vestrano::fitOnScreen(this);
}
