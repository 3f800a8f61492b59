// What the four report editor pages share: labeled template boxes with keyword completion,
// read-only preview boxes, the binding of a template that regenerates its preview and marks the
// configuration changed on every real edit, and the hours-and-minutes pickers.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "models/GenericProperties.h"

class JTextBox;
class QSpinBox;
class QLabel;
class QTimeEdit;

class ReportView : public QWidget {
  Q_OBJECT
 public:
  explicit ReportView(QWidget* parent = nullptr);

  vestrano::GenericProperties* genProp() const { return m_genProp; }

 signals:
  // A value typed on the page was not taken; the text names the field, the value and what is
  // allowed.
  void valueRefused(const QString& reason);

 protected:
  // An editable template box completing general keywords or transponder keywords (tpKeys).
  JTextBox* makeTemplateBox(const QString& name, const QString& label, bool tpKeys);
  JTextBox* makePreviewBox(const QString& name, const QString& label);
  // Lets a box ask for the height its caption, a few lines of text and its description (wrapped
  // at the box's width) need, and no more; a page gives the rest to the boxes it stretches.
  static void fitHeightToText(JTextBox* box);
  // Binds the box to a text property of m_genProp; after every edit that changes the stored text,
  // regenerate() runs and the configuration is marked changed. A text the unit could not store
  // (an unknown %keyword, ...) is marked on the box while it stays. Throws when the box cannot be
  // bound.
  void bindTemplate(JTextBox* box, const char* property, std::function<void()> regenerate);
  // Shows the value gate's reason in the box's description line, in a warning colour, and as the
  // text's tool tip; an empty reason brings the description back.
  static void markRefusal(JTextBox* box, const QString& description, const QString& reason);
  // Binds a number box to a number property of m_genProp; a refused number is said through
  // valueRefused. False when the property is unknown.
  bool bindNumber(QSpinBox* box, const char* property);
  // Shows a report in display form.
  static void showPreview(JTextBox* preview, const QString& textForm);
  // The time the previews are made for: now, local time.
  static QDateTime previewTime() { return QDateTime::currentDateTime(); }

  // A picker of hours and minutes ("HH:mm" within the given format) with a note beside it for
  // stored values the picker cannot show.
  static QTimeEdit* makeTimePicker(const QString& format, QWidget* parent);
  static QLabel* makeOutOfRangeNote(QWidget* parent);
  // Shows minutes after midnight: values below 0 as 00:00, values of a day or more as 23:59 with
  // the stored value in the note. Nothing is stored.
  static void showMinutes(QTimeEdit* picker, QLabel* note, int minutes);
  static int pickedMinutes(const QTimeEdit* picker);

  QPointer<vestrano::GenericProperties> m_genProp;
};
