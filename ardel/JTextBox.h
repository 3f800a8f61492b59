// A labeled text box: a bordered panel stacking a caption, a multi-line text box and an optional
// description line. The panel takes a highlight colour while the focus is inside it.
#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include "ArdelExport.h"

class QLabel;
class QTextEdit;
class QVBoxLayout;

class ARDEL_API JTextBox : public QFrame {
  Q_OBJECT
  Q_PROPERTY(QString Text READ Text WRITE setText NOTIFY TextChanged)
  Q_PROPERTY(QString LabelText READ LabelText WRITE setLabelText)
  Q_PROPERTY(QString DescText READ DescText WRITE setDescText)
  Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)

 public:
  explicit JTextBox(QWidget* parent = nullptr);
  ~JTextBox() override;

  // The editable text (plain text; line breaks as the box shows them).
  QString Text() const;
  void setText(const QString& text);

  QTextEdit* TextBox() const { return m_richTextBox; }
  QLabel* LabelBox() const { return m_label; }
  // The box stands in wherever its inner text box is wanted.
  operator QTextEdit*() const { return m_richTextBox; }

  QString LabelText() const;
  void setLabelText(const QString& text);

  // A non-empty text shows the description line right under the text box; an empty one hides it.
  QString DescText() const;
  void setDescText(const QString& text);
  bool descriptionShown() const;

  // Read-only also takes the box out of the tab order (it can still be selected with the mouse).
  bool ReadOnly() const;
  void setReadOnly(bool readOnly);

  // Data bindings of the box. The box owns them; adding one whose "description" property holds a
  // text shows that text as the description line. Removing bindings changes nothing.
  void addDataBinding(QObject* binding);
  void clearDataBindings();
  QList<QObject*> dataBindings() const;

  // Space around the text box inside its cell: left, top, right, bottom.
  QMargins textBoxMargins() const;
  // The panel colour with and without the focus inside, from the palette's highlight.
  static QColor activeCaptionColor(const QPalette& palette);
  static QColor inactiveCaptionColor(const QPalette& palette);
  QColor currentBackground() const;

  QSize sizeHint() const override;

 signals:
  // Every change of the editable text, typed or set.
  void TextChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QVBoxLayout* m_cellLayout;  // holds the text box with its margins
  QLabel* m_label;
  QTextEdit* m_richTextBox;
  QLabel* m_description;
  QList<QPointer<QObject>> m_bindings;
  bool m_focused = false;
};
