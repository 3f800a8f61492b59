// Widget side of createTextBinding: a text box (QLineEdit, QPlainTextEdit, QTextEdit or a labeled
// JTextBox) shows a text property of the general properties in display form and writes every
// change back. A JTextBox also shows the property's description under its text.
#pragma once

#include <QString>

class QWidget;
namespace vestrano {
class GenericProperties;
class TextBinding;
}  // namespace vestrano

// Binds the box's text to the property, replacing an earlier binding of the same box. The
// binding lives as long as the box or until the box is bound again. Null (and the box left
// unbound) when the model cannot bind that property or the widget is no text box.
vestrano::TextBinding* createTextBinding(QWidget* box, vestrano::GenericProperties& model,
                                         const QString& property);

// Line breaks: Qt boxes break lines with a bare LF, the display form with CR LF.
QString toBoxText(QString display);
QString fromBoxText(const QString& box);
