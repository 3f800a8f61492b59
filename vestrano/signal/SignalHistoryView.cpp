#include "SignalHistoryView.h"

#include <QBuffer>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cerrno>

#include "SignalChartView.h"
#include "unitlink/codecs/AtomicFile.h"

using vestrano::LogMsg;
using vestrano::SignalHistory;

namespace {

// Marker groups: kinds shown with one shape and colour.
struct MarkerGroup {
  const char* name;
  LogMsg::TYPE first;
  LogMsg::TYPE second;
  QColor colour;
  QScatterSeries::MarkerShape shape;
};
const MarkerGroup kMarkerGroups[] = {
    {"Power-up", LogMsg::RESET, LogMsg::RESET, QColor(0x55, 0x55, 0x55),
     QScatterSeries::MarkerShapeRectangle},
    {"Signal lost / back", LogMsg::SIGNAL_LOSS, LogMsg::SIGNAL_BACK, QColor(0xC6, 0x28, 0x28),
     QScatterSeries::MarkerShapeTriangle},
    {"Transponder failure / recovery", LogMsg::TP_PROBLEM, LogMsg::TP_RECOVER, QColor(0xEF, 0x6C, 0x00),
     QScatterSeries::MarkerShapeStar},
    {"SMS command", LogMsg::SMS_PROC, LogMsg::SMS_PROC, QColor(0x15, 0x65, 0xC0),
     QScatterSeries::MarkerShapeCircle},
};

bool save(const QString& path, const QByteArray& content, QString* error) {
  const std::string target = QFile::encodeName(path).toStdString();
  if (unitlink::codecs::writeFileAtomically(
          target, std::string_view(content.constData(), std::size_t(content.size()))))
    return true;
  if (error) *error = QString::fromLocal8Bit(unitlink::codecs::writeFailure(target, errno));
  return false;
}

QString timeText(qint64 msecs) {
  return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("dd.MM HH:mm"));
}

}  // namespace

SignalHistoryView::SignalHistoryView(QWidget* parent) : QWidget(parent) {
  auto* merChart = new QChart;
  auto* levelChart = new QChart;
  for (QChart* c : {merChart, levelChart}) c->setMargins(QMargins(4, 4, 4, 4));
  // One legend above both charts keeps their time axes the same width; it toggles both.
  merChart->legend()->setAlignment(Qt::AlignTop);
  levelChart->legend()->hide();
  merChart->setTitle(QStringLiteral("MER (dB)"));
  levelChart->setTitle(QStringLiteral("Level (dBµV)"));
  m_merView = new SignalChartView(merChart, this);
  m_levelView = new SignalChartView(levelChart, this);
  m_merView->linkTo(m_levelView);

  m_note = new QLabel(this);
  m_note->setWordWrap(true);
  m_saveImage = new QPushButton(QStringLiteral("Save image…"), this);
  m_exportCsv = new QPushButton(QStringLiteral("Export CSV…"), this);
  connect(m_saveImage, &QPushButton::clicked, this, [this] {
    saveAs(QStringLiteral("Save image"), QStringLiteral("signal-history.png"),
           QStringLiteral("PNG image (*.png)"), &SignalHistoryView::saveImage);
  });
  connect(m_exportCsv, &QPushButton::clicked, this, [this] {
    saveAs(QStringLiteral("Export CSV"), QStringLiteral("signal-history.csv"),
           QStringLiteral("CSV file (*.csv)"), &SignalHistoryView::exportCsv);
  });

  auto* bar = new QHBoxLayout;
  bar->addWidget(m_note, 1);
  bar->addWidget(m_saveImage);
  bar->addWidget(m_exportCsv);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(bar);
  layout->addWidget(m_merView, 1);
  layout->addWidget(m_levelView, 1);
  setHistory({});
}

QChart* SignalHistoryView::merChart() const { return m_merView->chart(); }
QChart* SignalHistoryView::levelChart() const { return m_levelView->chart(); }

void SignalHistoryView::setHistory(SignalHistory history) {
  m_history = std::move(history);
  fillChart(merChart(), true);
  fillChart(levelChart(), false);
  const qint64 from = m_history.firstMsecs(), to = m_history.lastMsecs();
  m_merView->setFullRange(from, to);
  m_levelView->setFullRange(from, to);
  QString note;
  if (m_history.empty())
    note = QStringLiteral("Read the log to see the signal history.");
  else
    note = QStringLiteral("%1 transponders, %2 to %3. Wheel: zoom, drag: pan, right click: all.")
               .arg(m_history.series.size())
               .arg(timeText(from), timeText(to));
  if (m_history.undated > 0) note += QStringLiteral(" %1 undated records left out.").arg(m_history.undated);
  m_note->setText(note);
  // Empty charts would only show axes around the epoch.
  m_merView->setVisible(!m_history.empty());
  m_levelView->setVisible(!m_history.empty());
  m_saveImage->setEnabled(!m_history.empty());
  m_exportCsv->setEnabled(!m_history.series.isEmpty());
}

void SignalHistoryView::fillChart(QChart* chart, bool mer) {
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
  auto* timeAxis = new QDateTimeAxis;
  timeAxis->setFormat(QStringLiteral("dd.MM HH:mm"));
  timeAxis->setTickCount(8);
  auto* valueAxis = new QValueAxis;
  valueAxis->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(timeAxis, Qt::AlignBottom);
  chart->addAxis(valueAxis, Qt::AlignLeft);

  double low = 0, high = 1;
  bool any = false;
  auto widen = [&](double v) {
    low = any ? std::min(low, v) : v;
    high = any ? std::max(high, v) : v;
    any = true;
  };
  const qint64 from = m_history.firstMsecs(), to = std::max(m_history.lastMsecs(), from + 60000);
  for (int i = 0; i < m_history.series.size(); ++i) {
    const vestrano::SignalSeries& s = m_history.series[i];
    auto* line = new QLineSeries;
    line->setName(s.name);
    QList<QPointF> points;
    points.reserve(s.points.size());
    for (const vestrano::SignalPoint& p : s.points) {
      const double v = mer ? p.mer : p.level;
      points.append(QPointF(double(p.msecs), v));
      widen(v);
    }
    line->replace(points);
    chart->addSeries(line);
    line->attachAxis(timeAxis);
    line->attachAxis(valueAxis);
    connect(line, &QLineSeries::hovered, this, [name = s.name, mer](const QPointF& point, bool state) {
      if (!state) return;
      QToolTip::showText(QCursor::pos(), QStringLiteral("%1\n%2\n%3 %4")
                                             .arg(name, timeText(qint64(point.x())))
                                             .arg(point.y(), 0, 'f', 1)
                                             .arg(mer ? QStringLiteral("dB") : QStringLiteral("dBµV")));
    });
    const std::optional<float> minimum = mer ? s.minMer : s.minLevel;
    if (minimum && *minimum > 0) {
      auto* threshold = new QLineSeries;
      threshold->setName(s.name + QStringLiteral(" minimum"));
      threshold->append(double(from), double(*minimum));
      threshold->append(double(to), double(*minimum));
      QPen pen(line->color());
      pen.setStyle(Qt::DashLine);
      pen.setWidthF(1.0);
      chart->addSeries(threshold);
      threshold->setPen(pen);
      threshold->attachAxis(timeAxis);
      threshold->attachAxis(valueAxis);
      widen(*minimum);
      for (QLegendMarker* m : chart->legend()->markers(threshold)) m->setVisible(false);
    }
  }
  const double margin = std::max((high - low) * 0.08, 1.0);
  valueAxis->setRange(std::floor(low - 2 * margin), std::ceil(high + margin));

  // Events sit along the bottom of the MER chart.
  if (mer) {
    for (const MarkerGroup& group : kMarkerGroups) {
      auto* scatter = new QScatterSeries;
      scatter->setName(QString::fromUtf8(group.name));
      scatter->setMarkerShape(group.shape);
      scatter->setMarkerSize(9);
      scatter->setColor(group.colour);
      scatter->setBorderColor(group.colour.darker(130));
      QStringList labels;
      for (const vestrano::SignalMarker& m : m_history.markers)
        if (m.type == group.first || m.type == group.second) {
          scatter->append(double(m.msecs), valueAxis->min() + margin);
          labels << timeText(m.msecs) + QStringLiteral("  ") + m.label;
        }
      if (scatter->count() == 0) {
        delete scatter;
        continue;
      }
      chart->addSeries(scatter);
      scatter->attachAxis(timeAxis);
      scatter->attachAxis(valueAxis);
      connect(scatter, &QScatterSeries::hovered, this, [scatter, labels](const QPointF& point, bool state) {
        if (!state) return;
        for (int i = 0; i < scatter->count(); ++i)
          if (scatter->at(i) == point) QToolTip::showText(QCursor::pos(), labels.value(i));
      });
    }
  }

  // A click on a transponder in the legend hides or shows it in both charts.
  for (int i = 0; i < m_history.series.size(); ++i) {
    const auto markers = chart->legend()->markers();
    for (QLegendMarker* marker : markers)
      if (marker->label() == m_history.series[i].name)
        connect(marker, &QLegendMarker::clicked, this, [this, i] { toggleSeries(i); });
  }
}

void SignalHistoryView::toggleSeries(int seriesIndex) {
  const QString name = m_history.series.value(seriesIndex).name;
  for (QChart* chart : {merChart(), levelChart()})
    for (QAbstractSeries* series : chart->series())
      if (series->name() == name || series->name() == name + QStringLiteral(" minimum")) {
        series->setVisible(!series->isVisible());
        for (QLegendMarker* m : chart->legend()->markers(series)) {
          if (series->name() != name) {
            m->setVisible(false);
            continue;
          }
          m->setVisible(true);
          QFont font = m->font();
          font.setStrikeOut(!series->isVisible());
          m->setFont(font);
        }
      }
}

bool SignalHistoryView::saveImage(const QString& path, QString* error) const {
  QWidget* self = const_cast<SignalHistoryView*>(this);
  const QPixmap picture = self->grab();
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
    if (error) *error = QStringLiteral("the picture could not be made");
    return false;
  }
  return save(path, png, error);
}

bool SignalHistoryView::exportCsv(const QString& path, QString* error) const {
  return save(path, m_history.toCsv(), error);
}

void SignalHistoryView::saveAs(const QString& title, const QString& name, const QString& filter,
                               bool (SignalHistoryView::*write)(const QString&, QString*) const) {
  QString path = QFileDialog::getSaveFileName(this, title, name, filter);
  if (path.isEmpty()) return;
  const QString suffix = name.mid(name.lastIndexOf(QLatin1Char('.')));
  if (!path.endsWith(suffix, Qt::CaseInsensitive)) path += suffix;
  QString error;
  if (!(this->*write)(path, &error)) QMessageBox::critical(this, QStringLiteral("Error"), error);
}
