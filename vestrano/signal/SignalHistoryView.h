// "Signal history": MER and level of each transponder over the log's dates, one series per
// transponder (the legend toggles it), the configured minimums as dashed lines, events as
// markers along the time axis. Zoom with the wheel, pan by dragging, right click for all.
#pragma once

#include <QWidget>

#include "SignalHistory.h"

class QChart;
class QLabel;
class QPushButton;
class SignalChartView;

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
  QLabel* noteLabel() const { return m_note; }

 private:
  // Asks for a file name (the default's extension added when missing) and writes it.
  void saveAs(const QString& title, const QString& name, const QString& filter,
              bool (SignalHistoryView::*write)(const QString&, QString*) const);
  void fillChart(QChart* chart, bool mer);
  void toggleSeries(int seriesIndex);

  vestrano::SignalHistory m_history;
  SignalChartView* m_merView;
  SignalChartView* m_levelView;
  QLabel* m_note;
  QPushButton* m_saveImage;
  QPushButton* m_exportCsv;
};
