// "Signal history": MER and level of each transponder over the log's dates, one series per
// transponder, the configured minimums as dash-dot lines, events as markers along the time axis.
// Each line holds what its pixels can show (lowest and highest value per two pixel columns, made
// again on every zoom, pan and resize); a line that dense is drawn thin and without smoothing. The legend above both charts wraps to the width and shows or
// hides what it names. Zoom with the wheel, pan by dragging, right click for all. The charts
// follow the window's palette.
#pragma once

#include <QList>
#include <QWidget>

#include "SignalHistory.h"

class QAbstractSeries;
class QCategoryAxis;
class QChart;
class QLabel;
class QLineSeries;
class QPushButton;
class SignalChartView;
class SignalLegend;

class SignalHistoryView : public QWidget {
  Q_OBJECT
 public:
  explicit SignalHistoryView(QWidget* parent = nullptr);

  void setHistory(vestrano::SignalHistory history);
  const vestrano::SignalHistory& history() const { return m_history; }

  // What the buttons do after asking for a file; false with the reason in `error`.
  bool saveImage(const QString& path, QString* error) const;
  bool exportCsv(const QString& path, QString* error) const;

  QChart* merChart() const;
  QChart* levelChart() const;
  SignalChartView* merView() const { return m_merView; }
  SignalLegend* legend() const { return m_legend; }
  QLabel* noteLabel() const { return m_note; }
  QPushButton* saveImageButton() const { return m_saveImage; }
  QPushButton* exportCsvButton() const { return m_exportCsv; }
  // The line of a series (position in history().series) in one chart.
  QLineSeries* line(int seriesPosition, bool mer) const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  struct Line {
    QLineSeries* series;
    int position;  // in m_history.series
    bool mer;
    // What its points were made for: a zoom, pan or resize makes them again.
    qint64 from = 0, to = 0;
    int columns = -1;
  };

  // Asks for a file name (the default's extension added when missing) and writes it.
  void saveAs(const QString& title, const QString& name, const QString& filter,
              bool (SignalHistoryView::*write)(const QString&, QString*) const);
  void fillChart(QChart* chart, bool mer);
  void fillLegend();
  // The time axis labels and the lines of a chart for the range it shows and its plot width.
  void refresh(SignalChartView* view);
  void applyPalette();

  vestrano::SignalHistory m_history;
  SignalChartView* m_merView = nullptr;
  SignalChartView* m_levelView = nullptr;
  SignalLegend* m_legend = nullptr;
  QLabel* m_note = nullptr;
  QPushButton* m_saveImage = nullptr;
  QPushButton* m_exportCsv = nullptr;
  QList<Line> m_lines;
  // Per legend entry: the series it shows or hides in both charts.
  QList<QList<QAbstractSeries*>> m_entrySeries;
  bool m_refreshing = false;
};
