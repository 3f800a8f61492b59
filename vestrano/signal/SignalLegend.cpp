/*
 * Lays the legend's checkable tool buttons out by hand, in rows that wrap to the widget's width.
 * arrange does both the placing and the measuring. heightForWidth, the size hints and resizeEvent
 * use it, so the layout gives the legend the height its rows need. Each button's toggled signal is
 * passed on as entryToggled with the button's index.
 */
#include "SignalLegend.h"

#include <QResizeEvent>
#include <QToolButton>

namespace {
constexpr int kSpacing = 2;
}

SignalLegend::SignalLegend(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void SignalLegend::clear() {
  qDeleteAll(m_entries);
  m_entries.clear();
  updateGeometry();
}

QToolButton* SignalLegend::addEntry(const QString& name, const QPixmap& swatch) {
  auto* entry = new QToolButton(this);
  entry->setText(name);
  entry->setIcon(QIcon(swatch));
  entry->setIconSize(swatch.size());
  entry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  entry->setAutoRaise(true);
  entry->setCheckable(true);
  entry->setChecked(true);
  entry->setToolTip(tr("Show or hide %1").arg(name));
  // The index is the entry's position when it was added, so entries added after clear are numbered
  // in the order they were added.
  const int index = int(m_entries.size());
  connect(entry, &QToolButton::toggled, this, [this, entry, index](bool shown) {
    QFont font = entry->font();
    font.setStrikeOut(!shown);
    entry->setFont(font);
    emit entryToggled(index, shown);
  });
  m_entries.append(entry);
  entry->show();
  updateGeometry();
  arrange(width(), true);
  return entry;
}

int SignalLegend::arrange(int width, bool move) const {
  int x = 0, y = 0, rowHeight = 0;
  for (QToolButton* entry : m_entries) {
    const QSize size = entry->sizeHint();
    // An entry wraps only when it is not first in its row, so one wider than width still gets a
    // row of its own. E.g. at width 300 with three 120 px entries, two fit (x reaches 244) and the
    // third starts a new row.
    if (x > 0 && x + size.width() > width) {
      x = 0;
      y += rowHeight + kSpacing;
      rowHeight = 0;
    }
    if (move) entry->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + kSpacing;
    rowHeight = std::max(rowHeight, size.height());
  }
  return m_entries.isEmpty() ? 0 : y + rowHeight;
}

int SignalLegend::heightForWidth(int width) const { return arrange(width, false); }

QSize SignalLegend::sizeHint() const {
  int width = 0;
  for (QToolButton* entry : m_entries) width += entry->sizeHint().width() + kSpacing;
  return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize SignalLegend::minimumSizeHint() const {
  int widest = 0;
  for (QToolButton* entry : m_entries) widest = std::max(widest, entry->sizeHint().width());
  return {widest, heightForWidth(this->width() > 0 ? this->width() : widest)};
}

void SignalLegend::resizeEvent(QResizeEvent* event) {
  const int before = heightForWidth(event->oldSize().width());
  arrange(event->size().width(), true);
  // updateGeometry is called only when the new width changes the height, so the layout is asked
  // again just then.
  if (heightForWidth(event->size().width()) != before) updateGeometry();
  QWidget::resizeEvent(event);
}
