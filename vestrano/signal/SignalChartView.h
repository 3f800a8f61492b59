// A chart view for time series: the wheel zooms the time axis around the pointer, dragging with
// the left button pans it, a right click or a double click shows everything again. Views that
// are linked keep the same time range.
#pragma once

#include <QChartView>

class SignalChartView : public QChartView {
  Q_OBJECT
 public:
  explicit SignalChartView(QChart* chart, QWidget* parent = nullptr);

  // Range of the whole data, shown on reset.
  void setFullRange(qint64 fromMsecs, qint64 toMsecs);
  void resetZoom();
  void linkTo(SignalChartView* other);
  // The time range shown.
  void setTimeRange(qint64 from, qint64 to);

 signals:
  void timeRangeChanged(qint64 fromMsecs, qint64 toMsecs);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  qint64 m_fullFrom = 0;
  qint64 m_fullTo = 0;
  std::optional<QPointF> m_dragFrom;
  bool m_syncing = false;
};
