/*
 * Completes "%" placeholders in a QTextEdit from a table of keywords and descriptions. The table
 * lives in a frameless tooltip window that is a child of the text box, and it installs itself as
 * an event filter on that box. Each key press in the box goes first to keyDown, for control keys,
 * then to keyPress, for the typed character. m_keyword holds the typed text, m_count the number of
 * characters to replace, and m_lastSelectionStart the caret position when the list opened.
 * pasteSelectedKeyword replaces the m_count characters before the caret with the selected keyword
 * and closes the list.
 */
#include "AutoCompleteList.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "service/UnitLink.h"

namespace {

// The size of both the table and its popup window, which is fixed at this size.
constexpr QSize kListSize(450, 330);
constexpr int kKeywordColumnWidth = 70;
// Backspace travels as this character, so updateKeyword handles it like any other QChar.
constexpr QChar kBackspace = u'\b';

}  // namespace

AutoCompleteList::AutoCompleteList(QTextEdit* box, QFrame* popup)
    : QTableWidget(popup), rtbox(box), m_popup(popup) {
  // of() searches for this exact name under the box, so the name must be derived from the box's
  // name in the same way.
  setObjectName(box->objectName() + QStringLiteral(".keysListBox"));
  setColumnCount(2);
  horizontalHeader()->setVisible(false);
  verticalHeader()->setVisible(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  // With no focus, the text box keeps the caret and keeps receiving the keys while the list is
  // open.
  setFocusPolicy(Qt::NoFocus);
  setTabKeyNavigation(false);
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  // The selection stays in the highlight colours although the list never has the focus.
  QPalette colours = palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
  setPalette(colours);
  resize(kListSize);

  // A single click selects a row but hands the focus straight back to the text box.
  connect(this, &QTableWidget::cellClicked, this, [this] {
    if (rtbox) rtbox->setFocus();
  });
  connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row) {
    selectItem(row);
    pasteSelectedKeyword();
  });
}

AutoCompleteList* AutoCompleteList::createAutoComplete(QTextEdit* box, bool tpKeys) {
  if (box == nullptr) return nullptr;
  // Any earlier list of this box is deleted first, so of() finds exactly one.
  delete of(box);
  // A borderless, topmost window outside the task bar that does not take the focus when shown.
  auto* popup = new QFrame(
      box, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  popup->setAttribute(Qt::WA_ShowWithoutActivating);
  popup->setFocusPolicy(Qt::NoFocus);
  auto* list = new AutoCompleteList(box, popup);
  auto* layout = new QVBoxLayout(popup);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list);
  popup->setFixedSize(kListSize);
  list->fill(tpKeys);
  // From here on, the box's key presses and focus changes pass through eventFilter.
  box->installEventFilter(list);
  return list;
}

AutoCompleteList* AutoCompleteList::of(const QTextEdit* box) {
  if (box == nullptr) return nullptr;
  return box->findChild<AutoCompleteList*>(box->objectName() + QStringLiteral(".keysListBox"));
}

QWidget* AutoCompleteList::popup() const { return m_popup; }

void AutoCompleteList::fill(bool tpKeys) {
  QList<vestrano::KeyRow> rows = vestrano::UnitLink::getInstance().fillKeyList(tpKeys);
  // Sorts without regard to case and breaks ties by case, with "Freq" before "freq"; stable_sort
  // keeps the catalogue order of identical keywords.
  std::stable_sort(rows.begin(), rows.end(), [](const vestrano::KeyRow& a, const vestrano::KeyRow& b) {
    const int folded = QString::compare(a.keyword, b.keyword, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a.keyword, b.keyword) < 0;
  });
  setRowCount(int(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < 2; ++c) {
      auto* item = new QTableWidgetItem(c == 0 ? rows[r].keyword : rows[r].description);
      // Both cells carry the description as their tooltip.
      item->setToolTip(rows[r].description);
      setItem(r, c, item);
    }
  }
  resizeColumnToContents(0);
  // The keyword column fits its contents but is never narrower than 70 pixels; the description
  // column stretches over the rest.
  setColumnWidth(0, std::max(kKeywordColumnWidth, columnWidth(0)));
}

QStringList AutoCompleteList::itemTexts() const {
  QStringList texts;
  for (int r = 0; r < rowCount(); ++r) texts << item(r, 0)->text();
  return texts;
}

void AutoCompleteList::Show() {
  m_popup->show();  // a topmost window: no raise needed
  m_listShow = true;
}

void AutoCompleteList::Hide() {
  m_popup->hide();
  m_listShow = false;
}

void AutoCompleteList::selectItem(int index) {
  // Out-of-range indexes, including any index on an empty list, are ignored.
  if (index < 0 || index >= rowCount()) return;
  scrollToItem(item(index, 0));
  setCurrentCell(index, 0);
  selectRow(index);
}

int AutoCompleteList::SelectedIndex() const {
  // selectedRows counts only fully selected rows, which the SelectRows behaviour guarantees.
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.size() == 1 ? rows.first().row() : -1;
}

void AutoCompleteList::updateLocation() {
  if (!rtbox) return;
  const QRect caret = rtbox->cursorRect();
  // The popup starts one line height plus 3 pixels below the top of the caret.
  const int below = int(std::ceil(QFontMetricsF(rtbox->font()).height())) + 3;
  QPoint at = rtbox->viewport()->mapToGlobal(caret.topLeft() + QPoint(0, below));
  if (const QScreen* screen = rtbox->screen()) {
    const QRect room = screen->availableGeometry();
    // If the popup would end below the available screen area, it goes above the caret instead.
    // Example: with the screen ending at y 1079, a popup 330 high at y 900 would reach 1230, so it
    // moves up.
    if (at.y() + m_popup->height() > room.bottom() + 1)
      at.setY(rtbox->viewport()->mapToGlobal(caret.topLeft()).y() - m_popup->height());
    // The upper bound never drops below the left edge, so the clamp stays valid for a popup wider
    // than the screen.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - m_popup->width())));
    at.setY(std::max(at.y(), room.top()));
  }
  m_popup->move(at);
}

void AutoCompleteList::updateKeyword(QChar ch) {
  // A "%" restarts the keyword as "%" with one character to replace, and selects the first item.
  if (ch == startKey) {
    m_keyword = QString(startKey);
    m_count = 1;
    selectItem(0);
    return;
  }
  if (ch == kBackspace) {
    // A backspace never drives the count below 0 or chops an empty keyword.
    if (m_count > 0 && !m_keyword.isEmpty()) {
      --m_count;
      m_keyword.chop(1);
    }
  } else {
    m_keyword.append(ch);
    ++m_count;
  }
  // The first item that starts with the typed text, in any case, is selected; with no match the
  // selection stays where it was.
  for (int r = 0; r < rowCount(); ++r) {
    if (item(r, 0)->text().startsWith(m_keyword, Qt::CaseInsensitive)) {
      selectItem(r);
      return;
    }
  }
}

// Where the user left the text box in between (possible only if the list took the focus), the
// caret goes back to just after what was typed of the placeholder, so exactly that is replaced.
void AutoCompleteList::pasteSelectedKeyword() {
  const int selected = SelectedIndex();
  if (selected < 0 || !rtbox) return;
  const QString text = item(selected, 0)->text();
  QTextCursor cursor = rtbox->textCursor();
  if (!rtbox->hasFocus()) {
    rtbox->setFocus();
    // The caret is put back after the placeholder typed since opening. characterCount includes the
    // final paragraph separator, so count − 1 is the last valid position.
    cursor.setPosition(
        std::clamp(m_lastSelectionStart + m_count, 0, int(rtbox->document()->characterCount()) - 1));
  }
  const int end = cursor.position();
  // Example: with the caret at 12 and m_count 3, the text from 9 to 12 is replaced by the keyword.
  cursor.setPosition(std::max(0, end - m_count));
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.insertText(text);
  rtbox->setTextCursor(cursor);
  m_count = 0;
  Hide();
}

void AutoCompleteList::openAtCaret() {
  // The position is taken before the list opens. Because the filter sees the key before the box
  // inserts it, for "%" this is the position of the "%" itself.
  m_lastSelectionStart = rtbox->textCursor().selectionStart();
  Show();
  updateLocation();
}

bool AutoCompleteList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == rtbox) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // A true result stops the key from reaching the text box; keyPress runs only when keyDown
      // did not consume the key.
      return keyDown(key) || keyPress(key);
    }
    // Leaving the text box closes the list.
    if (event->type() == QEvent::FocusOut && m_listShow) Hide();  // leaving the text box
  }
  return QTableWidget::eventFilter(watched, event);
}

// The key itself, before any character is typed. True: consumed, nothing typed.
bool AutoCompleteList::keyDown(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    // Escape always resets the typed state, but it is consumed only when it actually closes the
    // list.
    m_count = 0;
    m_keyword = QString(startKey);
    if (!m_listShow) return false;
    Hide();
    return true;
  }
  if (key == Qt::Key_Space) {
    if (!m_listShow && event->modifiers().testFlag(Qt::ControlModifier)) {
      openAtCaret();
      // Nothing has been typed yet, so a paste right after Ctrl+Space only inserts the keyword.
      m_count = 0;
      selectItem(0);
      return true;
    }
    // The list closes; the space itself is typed as usual.
    m_count = 0;
    m_keyword = QString(startKey);
    if (m_listShow) Hide();
    return false;
  }
  if (!m_listShow) return false;
  switch (key) {
    case Qt::Key_Up:
      selectItem(std::max(0, SelectedIndex() - 1));
      return true;
    case Qt::Key_Down:
      // With no selection (-1), both Up and Down go to the first item.
      selectItem(std::min(rowCount() - 1, SelectedIndex() + 1));
      return true;
    case Qt::Key_Home:
      selectItem(0);
      return true;
    case Qt::Key_End:
      selectItem(rowCount() - 1);
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
      // These keys are swallowed so the caret does not move away from the typed placeholder that
      // the paste replaces.
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      pasteSelectedKeyword();
      return true;
    default:
      return false;
  }
}

// The character the key types. True: swallowed.
bool AutoCompleteList::keyPress(QKeyEvent* event) {
  QChar ch;
  // Only Backspace and a printable first character of the key's text take part; every other key
  // passes by.
  if (event->key() == Qt::Key_Backspace)
    ch = kBackspace;
  else if (!event->text().isEmpty() && event->text().at(0).isPrint())
    ch = event->text().at(0);
  else
    return false;
  if (m_listShow) {
    if (ch == u' ') return true;
    // The popup follows the caret before the character is typed. Returning false then lets the box
    // type the character, which keeps the box's text and m_keyword in step.
    updateLocation();
    updateKeyword(ch);
  }
  if (ch == startKey) {
    // Typing "%" opens the list at the caret, even when it is already open.
    openAtCaret();
    updateKeyword(startKey);
  }
  return false;
}

void AutoCompleteList::keyPressEvent(QKeyEvent* event) {
  // Reached only when the list itself receives keys; Escape closes it and returns the focus to the
  // text box.
  if (event->key() == Qt::Key_Escape) {
    Hide();
    if (rtbox) rtbox->setFocus();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    pasteSelectedKeyword();
    return;
  }
  QTableWidget::keyPressEvent(event);
}
