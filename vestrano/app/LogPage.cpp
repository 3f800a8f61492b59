/*
 * Lays out the log tab. On the left is a model-backed table of log messages. On the right, a
 * vertical splitter holds a measurements table and a read-only SMS box. Selecting exactly one log
 * row emits rowSelected with its row number. The right side is filled only through setMeasurements
 * and setSmsText, and it is emptied by clearDetails and setList.
 */
#include "LogPage.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "service/log/LogTableModel.h"

namespace {

// The look of both lists: details rows, grid lines, whole rows selected one at a time.
void styleList(QTableView* list) {
  list->verticalHeader()->setVisible(false);
  list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Every row gets a fixed height of one font line plus 6 pixels, so rows are never sized to their
  // content.
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
  list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  list->horizontalHeader()->setStretchLastSection(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setShowGrid(true);
  list->setWordWrap(false);
}

// Builds a plain item table with one column per header and the shared styling.
QTableWidget* makeList(const QStringList& headers, QWidget* parent) {
  auto* list = new QTableWidget(0, int(headers.size()), parent);
  list->setHorizontalHeaderLabels(headers);
  styleList(list);
  return list;
}

void fill(QTableWidget* list, const QList<QStringList>& rows) {
  // clearContents deletes the old items but keeps the row count, so setRowCount then resizes to
  // the new rows.
  list->clearContents();
  list->setRowCount(int(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    // Cells beyond the column count are dropped; short rows leave their remaining cells empty.
    for (int c = 0; c < rows[r].size() && c < list->columnCount(); ++c) {
      auto* item = new QTableWidgetItem(rows[r][c]);
      list->setItem(r, c, item);
    }
  }
}

}  // namespace

LogPage::LogPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("logTabPage"));
  m_logModel = new vestrano::LogTableModel(this);
  m_logList = new QTableView(this);
  m_logList->setModel(m_logModel);
  styleList(m_logList);
  // Every row is one line high: the view never measures the rows of a long log.
  m_logList->verticalHeader()->setMinimumSectionSize(1);
  m_logList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  m_logList->setObjectName(QStringLiteral("logListView"));
  const QFontMetrics fm = fontMetrics();
  // The first three column widths come from sample texts measured in the current font plus
  // padding, so they follow the font.
  m_logList->setColumnWidth(0, fm.horizontalAdvance(QStringLiteral("USB_CONNECTED")) + 24);
  m_logList->setColumnWidth(1, fm.horizontalAdvance(QStringLiteral("00.00 / 00:00")) + 24);
  m_logList->setColumnWidth(2, fm.horizontalAdvance(tr("Offset time [min]")) + 24);
  // Keep the selection visible while another control has the focus.
  QPalette palette = m_logList->palette();
  palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                   palette.brush(QPalette::Active, QPalette::Highlight));
  palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                   palette.brush(QPalette::Active, QPalette::HighlightedText));
  m_logList->setPalette(palette);

  m_tpsList = makeList(
      {tr("Transponder"), tr("MER [db]"), tr("Signal Power [dbµV]")},
      this);
  m_tpsList->setObjectName(QStringLiteral("logTpsListView"));
  // The measurements table never takes the focus, so clicking it leaves the focus on the log list.
  m_tpsList->setFocusPolicy(Qt::NoFocus);
  m_tpsList->setColumnWidth(0, fm.horizontalAdvance(tr("Transponder")) + 24);
  m_tpsList->setColumnWidth(1, fm.horizontalAdvance(tr("MER [db]")) + 32);

  auto* smsPanel = new QWidget(this);
  auto* smsLayout = new QVBoxLayout(smsPanel);
  smsLayout->setContentsMargins(0, 0, 0, 0);
  smsLayout->setSpacing(3);
  auto* smsLabel = new QLabel(tr("SMS"), smsPanel);
  m_smsText = new QPlainTextEdit(smsPanel);
  m_smsText->setObjectName(QStringLiteral("smsTextBox"));
  m_smsText->setReadOnly(true);
  smsLabel->setBuddy(m_smsText);
  smsLayout->addWidget(smsLabel);
  smsLayout->addWidget(m_smsText, 1);

  auto* right = new QSplitter(Qt::Vertical, this);
  right->addWidget(m_tpsList);
  right->addWidget(smsPanel);
  // Neither pane can be dragged down to nothing.
  right->setChildrenCollapsible(false);
  right->setSizes({260, 200});

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(m_logList);
  split->addWidget(right);
  split->setChildrenCollapsible(false);
  // On resize, the log list gets three fifths of any extra width and the right side two fifths.
  // setSizes only sets the starting 480/320 split.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  split->setSizes({480, 320});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(split);

  // Only a single selected row emits. A cleared selection, such as the one setList causes, emits
  // nothing.
  connect(m_logList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const QModelIndexList rows = m_logList->selectionModel()->selectedRows();
    if (rows.size() == 1) emit rowSelected(rows.constFirst().row());
  });
}

void LogPage::setList(const QList<vestrano::LogMsg>& list) {
  // Clearing the selection before loading means no rowSelected fires for an index into the old
  // list. The details are also empty before the new messages arrive.
  m_logList->clearSelection();
  clearDetails();
  m_logModel->setList(list);
}

// With single selection this replaces the current selection, so the handler above emits
// rowSelected for the row.
void LogPage::selectRow(int row) { m_logList->selectRow(row); }

void LogPage::setMeasurements(const QList<QStringList>& rows) { fill(m_tpsList, rows); }

void LogPage::setSmsText(const QString& text) { m_smsText->setPlainText(text); }

void LogPage::clearDetails() {
  // The same emptying that fill does for an empty row list, plus the SMS text.
  m_tpsList->clearContents();
  m_tpsList->setRowCount(0);
  m_smsText->clear();
}
