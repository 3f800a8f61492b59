/*
 * Shows the library's keyword catalogue in its own window, which is deleted when closed. The
 * window holds a tree with a group for general keywords and a group for transponder keywords, and
 * below it a read-only box describing the selected keyword. The constructor builds both panes,
 * fill reads the catalogue through CUnitLink, the tree's selection drives showSelection, and
 * fitOnScreen sizes the window and places it within the screen. selectKeyword lets a caller jump
 * to an entry by its exact keyword.
 */
#include "KeywordsForm.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <vector>

#include "unitlink/CUnitLink.h"
#include "service/UnitLink.h"

namespace {

// Only a capacity reserved up front; getKeysList fills the vector itself.
constexpr std::size_t kCatalogueRoom = 128;
constexpr int kColumns = 4;

// Catalogue texts are in the library's 8-bit code page.
QString libraryText(const char* text) {
  // A null text gives an empty QString; bytes are read up to the terminating zero.
  return text ? QString::fromLatin1(text, qsizetype(std::strlen(text))) : QString();
}

}  // namespace

// Qt::Window makes a top-level window even with a parent, and WA_DeleteOnClose frees it when it is
// closed.
KeywordsForm::KeywordsForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("List of keywords"));
  if (parent) setWindowIcon(parent->windowIcon());

  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("keywordsList"));
  m_list->setColumnCount(kColumns);
  m_list->setHeaderLabels({tr("Keyword"), tr("Key id"), tr("Type"),
                           tr("Description")});
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setRootIsDecorated(false);
  m_list->setUniformRowHeights(true);
  m_list->setAllColumnsShowFocus(true);
  m_list->setAlternatingRowColors(true);

  m_selection = new QTextEdit(this);
  m_selection->setObjectName(QStringLiteral("selectionBox"));
  m_selection->setReadOnly(true);
  m_selection->setPlainText(QStringLiteral(" "));
  // Three lines of text; fitOnScreen also uses this height for the lower splitter pane.
  m_selection->setMinimumHeight(m_selection->fontMetrics().lineSpacing() * 3 + 12);

  m_splitter = new QSplitter(Qt::Vertical, this);
  QSplitter* splitter = m_splitter;
  splitter->addWidget(m_list);
  splitter->addWidget(m_selection);
  // The list takes all growth of the window, and the description box keeps its size.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  splitter->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(splitter);

  fill();
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, &KeywordsForm::showSelection);
  fitOnScreen();
}

void KeywordsForm::fill() {
  std::vector<KeywordInfo> catalogue;
  catalogue.reserve(kCatalogueRoom);
  CUnitLink::getInstance().getKeysList(catalogue);

  QFont bold = m_list->font();
  bold.setBold(true);
  QTreeWidgetItem* groups[2];
  const char* titles[2] = {QT_TR_NOOP("General keywords"), QT_TR_NOOP("Transponder keywords")};
  for (int g = 0; g < 2; ++g) {
    groups[g] = new QTreeWidgetItem(m_list, {tr(titles[g])});
    groups[g]->setFirstColumnSpanned(true);
    // Enabled but not selectable, so a group header never becomes the selection.
    groups[g]->setFlags(Qt::ItemIsEnabled);
    groups[g]->setFont(kKeywordColumn, bold);
  }
  for (const KeywordInfo& info : catalogue) {
    // Entries that isTransponderKey accepts go to the second group, all others to the first.
    QTreeWidgetItem* group = groups[vestrano::UnitLink::isTransponderKey(info.keyId) ? 1 : 0];
    auto* item = new QTreeWidgetItem(group, {libraryText(info.keyword), QString::number(info.keyId),
                                             libraryText(info.type), libraryText(info.description)});
    item->setTextAlignment(kKeyIdColumn, Qt::AlignRight | Qt::AlignVCenter);
  }
  // The groups are expanded first, so the column fit below measures the child rows too.
  m_list->expandAll();
  for (int c = 0; c < kColumns; ++c) m_list->resizeColumnToContents(c);
}

void KeywordsForm::showSelection() {
  const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
  // Anything other than one selected child, such as an empty selection, keeps the previous text.
  if (selected.size() != 1 || selected.first()->parent() == nullptr) return;
  const QTreeWidgetItem* item = selected.first();
  // The placeholder in bold, its description on the next line.
  m_selection->setHtml(
      QStringLiteral("<p><b>%%1</b></p><p>%2</p>")
          .arg(item->text(kKeywordColumn).toHtmlEscaped(), item->text(kDescriptionColumn).toHtmlEscaped()));
}

bool KeywordsForm::selectKeyword(const QString& keyword) {
  for (int g = 0; g < m_list->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = m_list->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) {
      // The match is exact and case-sensitive; the first hit in group order wins.
      if (group->child(i)->text(kKeywordColumn) != keyword) continue;
      m_list->setCurrentItem(group->child(i));
      m_list->scrollToItem(group->child(i));
      return true;
    }
  }
  return false;
}

void KeywordsForm::fitOnScreen() {
  int width = 0;
  for (int c = 0; c < kColumns; ++c) width += m_list->columnWidth(c);
  // Besides the columns, the width counts both frame sides, a vertical scroll bar and 40 pixels of
  // margin.
  width += m_list->frameWidth() * 2 + m_list->verticalScrollBar()->sizeHint().width() + 16 + 24;
  const int rows = 24;
  const int height = m_list->header()->sizeHint().height() + rows * (m_list->fontMetrics().height() + 6) +
                     m_selection->minimumHeight() + 40;
  QSize size(width, height);
  // A null screen leaves the window at its computed size, without placing it.
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    resize(size);
    return;
  }
  // The frame around the window takes a little room of its own.
  const QRect room = screen->availableGeometry().adjusted(8, 32, -8, -8);
  // Example: on a 1920 pixel wide screen the room is 1904 pixels, so a computed width of 2100 is
  // cut to 1904.
  size = size.boundedTo(room.size());
  resize(size);
  // The list takes all but a few lines for the selected keyword.
  const int selectionHeight = m_selection->minimumHeight();
  // 24 pixels are left for the splitter handle and spacing.
  m_splitter->setSizes({std::max(0, size.height() - selectionHeight - 24), selectionHeight});
  QRect placed(QPoint(0, 0), size);
  placed.moveCenter(parentWidget() ? parentWidget()->geometry().center() : room.center());
  // Because the size was bounded to the room, the clamp's upper bound is never below its lower
  // one.
  placed.moveLeft(std::clamp(placed.left(), room.left(), room.right() + 1 - placed.width()));
  placed.moveTop(std::clamp(placed.top(), room.top(), room.bottom() + 1 - placed.height()));
  move(placed.topLeft());
}
