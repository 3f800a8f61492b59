/*
 * Shows the kept configurations in a tree. Each entry gets one row tagged with its index, followed
 * by disabled rows for files that could not be read. When the current row changes,
 * onCurrentChanged resolves it to an entry through chosenEntry, enables Restore only for a valid
 * entry and refreshes the differences text. The constructor chooses the first entry when there is
 * one, so the dialog opens with a comparison already shown.
 */
#include "ConfigHistoryDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using vestrano::ConfigHistory;
using vestrano::HistoryEntry;

namespace {
constexpr int kEntryRole = Qt::UserRole + 1;  // index into the listing; -1 for a skipped file
}

ConfigHistoryDialog::ConfigHistoryDialog(const QString& serial, vestrano::HistoryListing listing,
                                         QByteArray currentGeneral, QByteArray currentTransponders,
                                         QString currentProblem, QWidget* parent)
    : QDialog(parent),
      m_listing(std::move(listing)),
      m_currentGeneral(std::move(currentGeneral)),
      m_currentTransponders(std::move(currentTransponders)),
      m_currentProblem(std::move(currentProblem)) {
  setWindowTitle(tr("Configuration history"));
  auto* layout = new QVBoxLayout(this);

  const QString unit = serial.isEmpty() ? tr("the unit (no serial number)")
                                        : tr("unit %1").arg(serial);
  // The intro differs for an empty listing. With entries, it quotes ConfigHistory::kKeptPerUnit as
  // the number kept.
  auto* intro = new QLabel(
      m_listing.entries.isEmpty()
          ? tr("No configuration of %1 has been kept yet: one is kept before every write.").arg(unit)
          : tr("What %1 held before each write over its configuration (the newest %2 are kept):")
                .arg(unit)
                .arg(ConfigHistory::kKeptPerUnit),
      this);
  intro->setWordWrap(true);
  layout->addWidget(intro);

  m_list = new QTreeWidget(this);
  m_list->setRootIsDecorated(false);
  m_list->setHeaderLabels({tr("Date"), tr("Written over by"),
                           tr("What that write changed")});
  for (int i = 0; i < m_listing.entries.size(); ++i) {
    const HistoryEntry& e = m_listing.entries[i];
    auto* item = new QTreeWidgetItem(m_list, {dateText(e.when), e.writer, e.summary});
    // The index is stored on the item, and chosenEntry reads it back rather than trusting the row
    // position.
    item->setData(0, kEntryRole, i);
  }
  // A file that cannot be read is shown, never used.
  for (const QString& problem : m_listing.problems) {
    auto* item = new QTreeWidgetItem(m_list, {tr("(skipped)"), QString(), problem});
    // Skipped rows carry -1, which chosenEntry turns into null.
    item->setData(0, kEntryRole, -1);
    // With no flags the row is neither enabled nor selectable, so clicking cannot make it the
    // chosen entry.
    item->setFlags(Qt::NoItemFlags);
    item->setToolTip(2, problem);
  }
  m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  layout->addWidget(m_list, 1);

  layout->addWidget(new QLabel(tr("Differences to the configuration in the window:"), this));
  m_differences = new QPlainTextEdit(this);
  m_differences->setReadOnly(true);
  // Caps the differences box at about five text lines so that the list keeps most of the height.
  m_differences->setMaximumHeight(fontMetrics().lineSpacing() * 5);
  layout->addWidget(m_differences);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  m_restore = buttons->addButton(tr("Restore…"), QDialogButtonBox::AcceptRole);
  // Stays disabled until a valid entry becomes current.
  m_restore->setEnabled(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Connected before choose(0), so that first choice already runs onCurrentChanged and fills the
  // differences box.
  connect(m_list, &QTreeWidget::currentItemChanged, this, &ConfigHistoryDialog::onCurrentChanged);
  if (!m_listing.entries.isEmpty()) choose(0);
  resize(760, 420);
}

QString ConfigHistoryDialog::dateText(const QDateTime& when) {
  return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool ConfigHistoryDialog::choose(int entry) {
  if (entry < 0 || entry >= m_listing.entries.size()) return false;
  // Entries are added first and in listing order, so entry i is top-level item i.
  m_list->setCurrentItem(m_list->topLevelItem(entry));
  return true;
}

const HistoryEntry* ConfigHistoryDialog::chosenEntry() const {
  const QTreeWidgetItem* item = m_list->currentItem();
  if (!item) return nullptr;
  const int i = item->data(0, kEntryRole).toInt();
  // A skipped row (-1), or any index outside the listing, yields null.
  return i >= 0 && i < m_listing.entries.size() ? &m_listing.entries[i] : nullptr;
}

QString ConfigHistoryDialog::differencesText() const {
  const HistoryEntry* e = chosenEntry();
  if (!e) return {};
  // When the window's configuration could not be encoded, the problem text replaces any
  // comparison.
  if (!m_currentProblem.isEmpty())
    return tr("Cannot compare: the configuration in the window %1.").arg(m_currentProblem);
  return ConfigHistory::differences(e->general, e->transponders, m_currentGeneral, m_currentTransponders);
}

void ConfigHistoryDialog::onCurrentChanged() {
  const HistoryEntry* e = chosenEntry();
  // An entry that exists but is not valid still shows its differences but cannot be restored.
  m_restore->setEnabled(e != nullptr && e->valid());
  m_differences->setPlainText(differencesText());
}
