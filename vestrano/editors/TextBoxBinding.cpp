#include "TextBoxBinding.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cstdio>

#include "vestrano/config/GenericProperties.h"
#include "vestrano/config/TextBinding.h"

namespace {

constexpr const char* kBindingName = "vestranoTextBinding";

// Qt boxes break lines with a bare LF; the display form breaks them with CR LF.
QString toBoxText(QString display) { return display.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString fromBoxText(const QString& box) {
  QString display = box;
  display.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return display.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString boxText(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
  if (auto* rich = qobject_cast<QTextEdit*>(box)) return rich->toPlainText();
  return {};
}

void setBoxText(QWidget* box, const QString& text) {
  if (boxText(box) == text) return;
  if (auto* line = qobject_cast<QLineEdit*>(box)) line->setText(text);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->setPlainText(text);
  else if (auto* rich = qobject_cast<QTextEdit*>(box)) rich->setPlainText(text);
}

}  // namespace

vestrano::TextBinding* createTextBinding(QWidget* box, vestrano::GenericProperties& model, const QString& property) {
  const bool textBox = qobject_cast<QLineEdit*>(box) || qobject_cast<QPlainTextEdit*>(box) || qobject_cast<QTextEdit*>(box);
  if (!textBox) {
    std::printf("GenericProperties::createTextBinding exception:%s\n", "the control has no Text property");
    std::fflush(stdout);
    return nullptr;
  }
  if (auto* old = box->findChild<vestrano::TextBinding*>(QLatin1String(kBindingName), Qt::FindDirectChildrenOnly)) {
    delete old;
  }
  std::unique_ptr<vestrano::TextBinding> made = model.createTextBinding(property);
  if (!made) return nullptr;
  vestrano::TextBinding* binding = made.release();
  binding->setParent(box);
  binding->setObjectName(QLatin1String(kBindingName));

  setBoxText(box, toBoxText(binding->displayText()));
  QObject::connect(binding, &vestrano::TextBinding::displayTextChanged, box,
                   [box](const QString& text) { setBoxText(box, toBoxText(text)); });
  const auto write = [box, binding] { binding->setDisplayText(fromBoxText(boxText(box))); };
  if (auto* line = qobject_cast<QLineEdit*>(box)) QObject::connect(line, &QLineEdit::textChanged, binding, write);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) QObject::connect(plain, &QPlainTextEdit::textChanged, binding, write);
  else if (auto* rich = qobject_cast<QTextEdit*>(box)) QObject::connect(rich, &QTextEdit::textChanged, binding, write);
  return binding;
}
