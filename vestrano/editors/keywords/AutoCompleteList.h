// Keyword completion for a template text box: typing "%" (or Ctrl+Space) opens a list of the
// catalogue's keywords under the caret, typing narrows it, Enter or a double click inserts the
// chosen placeholder. The list sits in a borderless window that never takes the focus, so the
// text box keeps it while the user picks.
#pragma once

#include <QPointer>
#include <QTableWidget>

class QFrame;
class QKeyEvent;
class QTextEdit;

class AutoCompleteList : public QTableWidget {
  Q_OBJECT
 public:
  // Builds the list of the transponder keywords (tpKeys) or the general keywords for the text
  // box and attaches it; the list lives as long as the box.
  static AutoCompleteList* createAutoComplete(QTextEdit* rtbox, bool tpKeys);
  // The list attached to a text box, or null.
  static AutoCompleteList* of(const QTextEdit* rtbox);

  void Show();
  void Hide();
  // Selects and shows the item; an index outside the list does nothing.
  void selectItem(int index);
  // The selected item's index, -1 unless exactly one is selected.
  int SelectedIndex() const;
  // Places the popup just under the caret (above it when the screen ends below).
  void updateLocation();
  // Extends, shortens (backspace) or restarts ("%") the typed keyword and selects the first item
  // that begins with it.
  void updateKeyword(QChar ch);
  // Replaces the typed placeholder by the selected item's text.
  void pasteSelectedKeyword();

  bool listShow() const { return m_listShow; }
  const QString& keyword() const { return m_keyword; }
  int count() const { return m_count; }
  QWidget* popup() const;
  QStringList itemTexts() const;

  static constexpr QChar startKey = u'%';

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  AutoCompleteList(QTextEdit* rtbox, QFrame* popup);
  void fill(bool tpKeys);
  bool keyDown(QKeyEvent* event);
  bool keyPress(QKeyEvent* event);
  void openAtCaret();

  QString m_keyword = QStringLiteral("%");
  bool m_listShow = false;
  int m_count = 0;
  int m_lastSelectionStart = 0;
  QPointer<QTextEdit> rtbox;
  QFrame* m_popup;
};
