/*
 * Treats the chart's first horizontal value axis as a time axis in milliseconds since the epoch
 * and changes only its range. Every change goes through setTimeRange, which emits
 * timeRangeChanged. Linked views set each other's range from that signal; m_syncing is true while
 * a view sets its own range and emits, so when the partner's echo comes back it is ignored and the
 * two views do not loop.
 */
#include "SignalChartView.h"

#include <QMouseEvent>
#include <QValueAxis>
#include <QWheelEvent>

namespace {

// The time axis: milliseconds since the epoch on a value axis (its labels are the owner's).
QValueAxis* timeAxis(QChart* chart) {
  const auto axes = chart->axes(Qt::Horizontal);
  return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.front());
}

}  // namespace

SignalChartView::SignalChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
  setRenderHint(QPainter::Antialiasing);
  setMouseTracking(true);
  setRubberBand(QChartView::NoRubberBand);
}

// The full range is at least a minute: from 0 and to 10000 gives 0..60000.
void SignalChartView::setFullRange(qint64 fromMsecs, qint64 toMsecs) {
  m_fullFrom = fromMsecs;
  m_fullTo = std::max(toMsecs, fromMsecs + 60000);
  resetZoom();
}

void SignalChartView::resetZoom() { setTimeRange(m_fullFrom, m_fullTo); }

void SignalChartView::linkTo(SignalChartView* other) {
  connect(this, &SignalChartView::timeRangeChanged, other, [other](qint64 from, qint64 to) {
    if (!other->m_syncing) other->setTimeRange(from, to);
  });
  connect(other, &SignalChartView::timeRangeChanged, this, [this](qint64 from, qint64 to) {
    if (!m_syncing) setTimeRange(from, to);
  });
}

void SignalChartView::setTimeRange(qint64 from, qint64 to) {
  QValueAxis* axis = timeAxis(chart());
  // Without a time axis, or for an empty or reversed range, nothing changes and nothing is
  // emitted.
  if (!axis || to <= from) return;
  m_syncing = true;
  axis->setRange(double(from), double(to));
  emit timeRangeChanged(from, to);
  m_syncing = false;
}

// Zooms so the time under the pointer stays put. Example: range 0..100000, pointer a quarter
// across, wheel up: span 80000, pivot 25000, new range 5000..85000. Zooming in stops at a
// one-minute span.
void SignalChartView::wheelEvent(QWheelEvent* event) {
  QValueAxis* axis = timeAxis(chart());
  const QRectF plot = chart()->plotArea();
  if (!axis || plot.width() <= 0) return;
  const auto from = qint64(axis->min()), to = qint64(axis->max());
  const double share = std::clamp((event->position().x() - plot.left()) / plot.width(), 0.0, 1.0);
  const double factor = event->angleDelta().y() > 0 ? 0.8 : 1.25;
  const double span = std::max((to - from) * factor, 60000.0);  // no closer than a minute
  const double pivot = from + share * (to - from);
  setTimeRange(qint64(pivot - share * span), qint64(pivot + (1 - share) * span));
  event->accept();
}

// A left press starts a pan; a right press resets the zoom.
void SignalChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
    return;
  }
  if (event->button() == Qt::RightButton) {
    resetZoom();
    event->accept();
    return;
  }
  QChartView::mousePressEvent(event);
}

// The shift is the pointer's move as a share of the plot width times the span: dragging right by a
// quarter of the width moves the range a quarter span earlier. m_dragFrom is updated on every
// move, so each shift counts only the latest step.
void SignalChartView::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragFrom) {
    QValueAxis* axis = timeAxis(chart());
    const QRectF plot = chart()->plotArea();
    if (axis && plot.width() > 0) {
      const auto from = qint64(axis->min()), to = qint64(axis->max());
      const auto shift = qint64((m_dragFrom->x() - event->position().x()) / plot.width() * double(to - from));
      setTimeRange(from + shift, to + shift);
    }
    m_dragFrom = event->position();
    event->accept();
    return;
  }
  QChartView::mouseMoveEvent(event);
}

// Only the left button that started the pan ends it.
void SignalChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (m_dragFrom && event->button() == Qt::LeftButton) {
    m_dragFrom.reset();
    unsetCursor();
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

void SignalChartView::mouseDoubleClickEvent(QMouseEvent* event) {
  resetZoom();
  event->accept();
}
