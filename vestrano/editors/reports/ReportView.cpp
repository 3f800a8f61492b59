/*
 * Builds the pieces the report pages share: template and preview boxes, the binding of a template
 * box to a text property of m_genProp with a refusal mark, number bindings, and hours-and-minutes
 * pickers. bindTemplate puts two handlers on the same edited signal, so the page's preview is
 * regenerated and the configuration marked changed before the refusal mark is refreshed;
 * displayTextChanged only refreshes the mark. Each binding dereferences m_genProp, so it must be
 * set before any bind call. The time helpers keep no state: showMinutes only displays a value and
 * pickedMinutes reads one back.
 */
#include "ReportView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTextEdit>
#include <QTimeEdit>
#include <stdexcept>

#include "JTextBox.h"
#include "TextBoxBinding.h"
#include "ValueBinding.h"
#include "keywords/AutoCompleteList.h"
#include "models/StringUtils.h"
#include "models/PropertyTable.h"
#include "models/TextBinding.h"
#include "models/ValueGate.h"

namespace {
// 1440; showMinutes treats a stored value of this or more as one the picker cannot show.
constexpr int kMinutesPerDay = 24 * 60;

// Red that reads on the palette's window colour, light or dark.
QColor warningColor(const QPalette& palette) {
  // A window lightness below 128 (of 255) counts as dark and gets the light red; any other gets
  // the dark red.
  return palette.color(QPalette::Window).lightness() < 128 ? QColor(255, 128, 128) : QColor(176, 0, 0);
}
}  // namespace

ReportView::ReportView(QWidget* parent) : QWidget(parent) {}

// The inner text widget gets the name plus ".text" so it can be found apart from the box, and the
// keyword completion is attached to that inner widget.
JTextBox* ReportView::makeTemplateBox(const QString& name, const QString& label, bool tpKeys) {
  auto* box = new JTextBox(this);
  box->setObjectName(name);
  box->TextBox()->setObjectName(name + QStringLiteral(".text"));
  box->setLabelText(label);
  box->setText(QString());
  box->setMinimumHeight(90);
  AutoCompleteList::createAutoComplete(box->TextBox(), tpKeys);
  return box;
}

// Unlike a template box, a preview is read-only, has no completion and leaves its inner text
// widget unnamed.
JTextBox* ReportView::makePreviewBox(const QString& name, const QString& label) {
  auto* box = new JTextBox(this);
  box->setObjectName(name);
  box->setLabelText(label);
  box->setText(QString());
  box->setReadOnly(true);
  box->setMinimumHeight(90);
  return box;
}

void ReportView::fitHeightToText(JTextBox* box) {
  // The text box's hint follows its font (a few lines) in place of a fixed size, and without a
  // fixed minimum the box's layout counts the description's lines at the width it gets.
  box->TextBox()->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  box->setMinimumHeight(0);
}

// Throws std::runtime_error naming the property when no binding can be made; m_genProp must be
// non-null on entry, since it is dereferenced here.
void ReportView::bindTemplate(JTextBox* box, const char* property, std::function<void()> regenerate) {
  vestrano::TextBinding* binding = createTextBinding(box, *m_genProp, QString::fromLatin1(property));
  if (binding == nullptr) throw std::runtime_error(std::string("cannot bind ") + property);
  connect(binding, &vestrano::TextBinding::edited, this, [this, regenerate = std::move(regenerate)] {
    regenerate();
    // m_genProp is a QPointer, so this guard (and the one in check) skips the call once the
    // properties object is gone.
    if (m_genProp) m_genProp->RaiseConfigChanged();
  });
  const vestrano::PropertyInfo* info = vestrano::findProperty(property);
  // The property table's help text, in the window's language.
  const QString description =
      QCoreApplication::translate("vestrano::PropertyTable", binding->description().toUtf8().constData());
  const auto check = [this, box, info, description] {
    if (m_genProp) markRefusal(box, description, vestrano::textRefusal(*info, info->get(*m_genProp).toString()));
  };
  connect(binding, &vestrano::TextBinding::edited, this, check);
  connect(binding, &vestrano::TextBinding::displayTextChanged, this, check);
  // Run once at bind time so a text already refused when the page opens is marked at once.
  check();
}

// The palette and font start from the box's own each time, so an empty reason restores the normal
// colour and weight; without a direct child label named "description", only the text and the tool
// tip change.
void ReportView::markRefusal(JTextBox* box, const QString& description, const QString& reason) {
  auto* line = box->findChild<QLabel*>(QStringLiteral("description"), Qt::FindDirectChildrenOnly);
  box->setDescText(reason.isEmpty() ? description : reason);
  box->TextBox()->setToolTip(reason);
  if (line == nullptr) return;
  QPalette palette = box->palette();
  if (!reason.isEmpty()) palette.setColor(QPalette::WindowText, warningColor(palette));
  line->setPalette(palette);
  QFont font = box->font();
  font.setBold(!reason.isEmpty());
  line->setFont(font);
}

// Unlike bindTemplate, an unbindable property gives false rather than an exception.
bool ReportView::bindNumber(QSpinBox* box, const char* property) {
  ValueBinding* binding = ValueBinding::bind(box, *m_genProp, QString::fromLatin1(property));
  if (binding == nullptr) return false;
  connect(binding, &ValueBinding::valueRefused, this, &ReportView::valueRefused);
  return true;
}

void ReportView::showPreview(JTextBox* preview, const QString& textForm) {
  // The stored text form is unescaped and then passed through toBoxText before it is shown.
  preview->setText(toBoxText(vestrano::StringUtils::Unescape(textForm)));
}

QTimeEdit* ReportView::makeTimePicker(const QString& format, QWidget* parent) {
  auto* picker = new QTimeEdit(parent);
  picker->setDisplayFormat(format);
  picker->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  picker->setTime(QTime(0, 0));
  return picker;
}

QLabel* ReportView::makeOutOfRangeNote(QWidget* parent) {
  auto* note = new QLabel(parent);
  note->setObjectName(QStringLiteral("outOfRangeNote"));
  note->setVisible(false);
  return note;
}

// Examples: 90 shows 01:30 and hides the note; 1440 shows 23:59 with the note "stored: 1440 min";
// -5 shows 00:00 with no note.
void ReportView::showMinutes(QTimeEdit* picker, QLabel* note, int minutes) {
  if (minutes >= kMinutesPerDay) {
    picker->setTime(QTime(23, 59));
    note->setText(tr("stored: %1 min, more than a day; kept until changed here").arg(minutes));
    note->setVisible(true);
    return;
  }
  picker->setTime(minutes >= 0 ? QTime(minutes / 60, minutes % 60) : QTime(0, 0));
  note->setVisible(false);
}

// Always 0..1439, so a value shown as 23:59 because it was a day or more reads back as 1439.
int ReportView::pickedMinutes(const QTimeEdit* picker) {
  return picker->time().hour() * 60 + picker->time().minute();
}
