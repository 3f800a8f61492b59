// "List of keywords": the whole placeholder catalogue in two groups (general and transponder
// keywords) with key id, type and description; the selected keyword shows below the list.
#pragma once

#include <QWidget>

class QSplitter;
class QTextEdit;
class QTreeWidget;

class KeywordsForm : public QWidget {
  Q_OBJECT
 public:
  // Reads the catalogue once. A window of its own, deleted when closed.
  explicit KeywordsForm(QWidget* parent = nullptr);

  QTreeWidget* keywordsList() const { return m_list; }
  QTextEdit* selectionBox() const { return m_selection; }
  // Selects a keyword's row (tests, scripted use); false when the catalogue has no such keyword.
  bool selectKeyword(const QString& keyword);
  // Sizes the window to its columns and places it fully on the screen it opens on.
  void fitOnScreen();

  static constexpr int kKeywordColumn = 0;
  static constexpr int kKeyIdColumn = 1;
  static constexpr int kTypeColumn = 2;
  static constexpr int kDescriptionColumn = 3;

 private:
  void fill();
  void showSelection();

  QTreeWidget* m_list;
  QTextEdit* m_selection;
  QSplitter* m_splitter;
};
