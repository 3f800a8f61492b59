/*
 * Binds a text widget to one text property of the general properties in both directions. Text from
 * the model is turned into LF form and put into the box; edits in the box are turned into CR LF
 * form and written to the binding. The binding is named and parented to the box, or handed to a
 * JTextBox, so binding the box again finds the earlier binding and deletes it. A shared flag keeps
 * text that came from the model from being written back.
 */
#include "TextBoxBinding.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <memory>

#include "JTextBox.h"
#include "unitlink/Platform.h"
#include "models/GenericProperties.h"
#include "models/TextBinding.h"

namespace {

// Earlier bindings are found by this name among the owner's direct children.
constexpr const char* kBindingName = "vestranoTextBinding";

QString boxText(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
  if (auto* rich = qobject_cast<QTextEdit*>(box)) return rich->toPlainText();
  return {};
}

void setBoxText(QWidget* box, const QString& text) {
  // An unchanged text is not set again, so no textChanged is emitted.
  if (boxText(box) == text) return;
  if (auto* line = qobject_cast<QLineEdit*>(box))
    line->setText(text);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
    plain->setPlainText(text);
  else if (auto* rich = qobject_cast<QTextEdit*>(box))
    rich->setPlainText(text);
}

bool isTextBox(QWidget* box) {
  return qobject_cast<QLineEdit*>(box) || qobject_cast<QPlainTextEdit*>(box) || qobject_cast<QTextEdit*>(box);
}

}  // namespace

// For example, "a\r\nb" becomes "a\nb".
QString toBoxText(QString display) { return display.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QString fromBoxText(const QString& box) {
  QString display = box;
  display.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Collapsing CR LF first keeps existing pairs from doubling: "a\r\nb\nc" becomes "a\r\nb\r\nc".
  return display.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

vestrano::TextBinding* createTextBinding(QWidget* box, vestrano::GenericProperties& model,
                                         const QString& property) {
  // A labeled box owns the binding; its inner text box carries the text.
  auto* labeled = qobject_cast<JTextBox*>(box);
  QWidget* owner = box;
  QWidget* text = labeled ? labeled->TextBox() : box;
  if (!isTextBox(text)) {
    unitlink::trace("GenericProperties::createTextBinding exception:%s\n",
                    "the control has no Text property");
    return nullptr;
  }
  if (auto* old =
          owner->findChild<vestrano::TextBinding*>(QLatin1String(kBindingName), Qt::FindDirectChildrenOnly))
    delete old;
  std::unique_ptr<vestrano::TextBinding> made = model.createTextBinding(property);
  // The earlier binding is already deleted at this point, so a property the model cannot bind
  // leaves the box unbound.
  if (!made) return nullptr;
  // From here on the binding is owned by the JTextBox or by its Qt parent.
  vestrano::TextBinding* binding = made.release();
  binding->setObjectName(QLatin1String(kBindingName));
  if (labeled)
    labeled->addDataBinding(binding);
  else
    binding->setParent(owner);

  // Text put into the box from the model is not written back: the display form does not always
  // convert back to the very same text form (a stored "\x0D\x0A" shows as one line break).
  auto pushing = std::make_shared<bool>(false);
  const auto show = [text, pushing](const QString& display) {
    *pushing = true;
    setBoxText(text, toBoxText(display));
    *pushing = false;
  };
  show(binding->displayText());
  // The box is the context, so the connection ends when the box is destroyed.
  QObject::connect(binding, &vestrano::TextBinding::displayTextChanged, text, show);
  const auto write = [text, binding, pushing] {
    if (!*pushing) binding->setDisplayText(fromBoxText(boxText(text)));
  };
  // These connections use the binding as their context, so deleting the binding on a rebind stops
  // its writes.
  if (auto* line = qobject_cast<QLineEdit*>(text))
    QObject::connect(line, &QLineEdit::textChanged, binding, write);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(text))
    QObject::connect(plain, &QPlainTextEdit::textChanged, binding, write);
  else if (auto* rich = qobject_cast<QTextEdit*>(text))
    QObject::connect(rich, &QTextEdit::textChanged, binding, write);
  return binding;
}
