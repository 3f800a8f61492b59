/*
 * Shows a SignalHistory as two charts, MER above level, under a note, two save buttons and a
 * shared legend. setHistory rebuilds both charts through fillChart, then the legend through
 * fillLegend, which finds the series by their names. m_lines records each line series with its
 * series position and chart. fillChart leaves the lines without points: refresh runs when a view's
 * time range or plot area changes, fills each line from columnExtremes for the shown range and
 * width, and relabels the time axis from timeTicks. Palette and style changes recolour the charts
 * and redraw the legend swatches, keeping hidden entries unchecked.
 */
#include "SignalHistoryView.h"

#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QScatterSeries>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cerrno>
#include <cmath>

#include "SignalChartView.h"
#include "SignalLegend.h"
#include "SignalStyle.h"
#include "unitlink/codecs/AtomicFile.h"

using vestrano::LogMsg;
using vestrano::SignalHistory;

namespace {

// Marker groups: kinds shown with one shape and colour.
struct MarkerGroup {
  // Untranslated name, marked with QT_TRANSLATE_NOOP under the SignalHistoryView context so that
  // tr() in fillChart finds its translation.
  const char* name;
  // A group takes markers of type first or second; a group of a single kind repeats the same type
  // in both.
  LogMsg::TYPE first;
  LogMsg::TYPE second;
  QColor colour;
  QScatterSeries::MarkerShape shape;
};
// fillChart makes one scatter series per group in this order, and fillLegend adds their entries in
// the same order; a group with no markers gets neither.
const MarkerGroup kMarkerGroups[] = {
    {QT_TRANSLATE_NOOP("SignalHistoryView", "Power-up"), LogMsg::RESET, LogMsg::RESET, QColor(0x90, 0x90, 0x90), QScatterSeries::MarkerShapeRectangle},
    {QT_TRANSLATE_NOOP("SignalHistoryView", "Signal lost / back"), LogMsg::SIGNAL_LOSS, LogMsg::SIGNAL_BACK, QColor(0xC6, 0x28, 0x28),
     QScatterSeries::MarkerShapeTriangle},
    {QT_TRANSLATE_NOOP("SignalHistoryView", "Transponder failure / recovery"), LogMsg::TP_PROBLEM, LogMsg::TP_RECOVER, QColor(0xEF, 0x6C, 0x00),
     QScatterSeries::MarkerShapeStar},
    {QT_TRANSLATE_NOOP("SignalHistoryView", "SMS command"), LogMsg::SMS_PROC, LogMsg::SMS_PROC, QColor(0x15, 0x65, 0xC0), QScatterSeries::MarkerShapeCircle},
};

// Room per time label: its text and a gap.
constexpr int kLabelGap = 24;
// The widest the note grows before it wraps.
constexpr int kNoteWidth = 560;
// Pixel columns per bucket of a line: its lowest and highest point are drawn.
constexpr int kBucketPixels = 2;
// A line with at least one point per this many pixel columns is drawn one pixel wide.
constexpr int kDenseColumnsPerPoint = 4;

// Writes content to path through writeFileAtomically, with the path in the local 8-bit file name
// encoding. On failure errno is read at once, before another call can change it, and
// writeFailure's text for it goes to error when one is given.
bool save(const QString& path, const QByteArray& content, QString* error) {
  const std::string target = QFile::encodeName(path).toStdString();
  if (unitlink::codecs::writeFileAtomically(
          target, std::string_view(content.constData(), std::size_t(content.size()))))
    return true;
  if (error) *error = QString::fromLocal8Bit(unitlink::codecs::writeFailure(target, errno));
  return false;
}

// The chart's first horizontal axis as the QCategoryAxis that fillChart adds; null when the chart
// has no horizontal axis or it is of another kind.
QCategoryAxis* timeAxisOf(QChart* chart) {
  const auto axes = chart->axes(Qt::Horizontal);
  return axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis*>(axes.front());
}

}  // namespace

// Builds both charts without their own legends, links the two views and wires each view's range
// and plot area changes to refresh; setHistory({}) at the end puts the widget in its empty state.
SignalHistoryView::SignalHistoryView(QWidget* parent) : QWidget(parent) {
  auto* merChart = new QChart;
  auto* levelChart = new QChart;
  for (QChart* c : {merChart, levelChart}) {
    c->setMargins(QMargins(4, 4, 4, 4));
    c->legend()->hide();  // the legend above both charts keeps their time axes the same width
  }
  merChart->setTitle(tr("MER (dB)"));
  levelChart->setTitle(tr("Level (dBµV)"));
  m_merView = new SignalChartView(merChart, this);
  m_levelView = new SignalChartView(levelChart, this);
  m_merView->linkTo(m_levelView);
  for (SignalChartView* view : {m_merView, m_levelView}) {
    // Either signal means the shown range or the pixel width changed, so the time labels and the
    // line points must be made again.
    connect(view, &SignalChartView::timeRangeChanged, this, [this, view] { refresh(view); });
    connect(view->chart(), &QChart::plotAreaChanged, this, [this, view] { refresh(view); });
  }

  m_legend = new SignalLegend(this);
  connect(m_legend, &SignalLegend::entryToggled, this, [this](int entry, bool shown) {
    // The entry index selects the series list that fillLegend stored for it; an index past the
    // list gives an empty list and changes nothing.
    for (QAbstractSeries* series : m_entrySeries.value(entry)) series->setVisible(shown);
  });

  m_note = new QLabel(this);
  m_note->setWordWrap(true);
  m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_saveImage = new QPushButton(tr("Save image…"), this);
  m_exportCsv = new QPushButton(tr("Export CSV…"), this);
  connect(m_saveImage, &QPushButton::clicked, this, [this] {
    saveAs(tr("Save image"), QStringLiteral("signal-history.png"),
           tr("PNG image (*.png)"), &SignalHistoryView::saveImage);
  });
  connect(m_exportCsv, &QPushButton::clicked, this, [this] {
    saveAs(tr("Export CSV"), QStringLiteral("signal-history.csv"),
           tr("CSV file (*.csv)"), &SignalHistoryView::exportCsv);
  });

  // The note with its buttons right after it, at the top; the charts below take the height.
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(6, 6, 6, 0);
  bar->addWidget(m_note, 0);
  bar->addSpacing(12);
  bar->addWidget(m_saveImage);
  bar->addWidget(m_exportCsv);
  bar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(bar);
  layout->addWidget(m_legend);
  layout->addWidget(m_merView, 1);
  layout->addWidget(m_levelView, 1);
  layout->addStretch(0);  // takes the height while the charts are hidden
  applyPalette();
  setHistory({});
}

QChart* SignalHistoryView::merChart() const { return m_merView->chart(); }
QChart* SignalHistoryView::levelChart() const { return m_levelView->chart(); }

// Linear search over m_lines; null when no line matches, e.g. when the history has fewer series
// than seriesPosition.
QLineSeries* SignalHistoryView::line(int seriesPosition, bool mer) const {
  for (const Line& l : m_lines)
    if (l.position == seriesPosition && l.mer == mer) return l.series;
  return nullptr;
}

// Replaces the history and rebuilds everything from it. m_lines is cleared before fillChart,
// because its entries point at series that removeAllSeries deletes.
void SignalHistoryView::setHistory(SignalHistory history) {
  m_history = std::move(history);
  m_lines.clear();
  fillChart(merChart(), true);
  fillChart(levelChart(), false);
  fillLegend();
  const qint64 from = m_history.firstMsecs(), to = m_history.lastMsecs();
  QString note;
  if (m_history.empty()) {
    note = tr("Read the log to see the signal history.");
  } else {
    // The note writes the year only when the first and last times fall in different years, read as
    // UTC like the points.
    const bool years = QDateTime::fromMSecsSinceEpoch(from, Qt::UTC).date().year() !=
                       QDateTime::fromMSecsSinceEpoch(to, Qt::UTC).date().year();
    note = tr("%1 transponders, %2 to %3. Wheel: zoom, drag: pan, right click: all.")
               .arg(m_history.series.size())
               .arg(vestrano::signalTimeText(from, years), vestrano::signalTimeText(to, years));
  }
  // Appended in both cases, so undated records are reported even when nothing dated was left.
  if (m_history.undated > 0) note += tr(" %1 undated records left out.").arg(m_history.undated);
  m_note->setText(note);
  // On one line while it fits beside the buttons; wrapped only in a narrow window.
  m_note->setMinimumWidth(std::min(m_note->fontMetrics().horizontalAdvance(note) + 8, kNoteWidth));
  // Empty charts would only show axes around the epoch.
  m_merView->setVisible(!m_history.empty());
  m_levelView->setVisible(!m_history.empty());
  m_legend->setVisible(!m_history.empty());
  m_saveImage->setEnabled(!m_history.empty());
  // Only series and points go into the CSV, so a history holding markers alone has nothing to
  // export, though its image can still be saved.
  m_exportCsv->setEnabled(!m_history.series.isEmpty());
  m_merView->setFullRange(from, to);
  m_levelView->setFullRange(from, to);
}

// Clears the chart of series and axes, then adds a category time axis, a value axis, one line per
// transponder and, where the transponder has a positive minimum, a flat threshold line. The value
// range spans every point and every drawn minimum. On the MER chart one scatter series follows for
// each marker group that has events.
void SignalHistoryView::fillChart(QChart* chart, bool mer) {
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
  auto* timeAxis = new QCategoryAxis;
  timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  auto* valueAxis = new QValueAxis;
  valueAxis->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(timeAxis, Qt::AlignBottom);
  chart->addAxis(valueAxis, Qt::AlignLeft);

  // low and high hold 0..1 until the first value replaces both; with no values the axis ends as
  // -2..2 (margin 1).
  double low = 0, high = 1;
  bool any = false;
  auto widen = [&](double v) {
    low = any ? std::min(low, v) : v;
    high = any ? std::max(high, v) : v;
    any = true;
  };
  // The threshold lines run from the first to the last time and are at least one minute long, so a
  // history whose points share a single time still draws them.
  const qint64 from = m_history.firstMsecs(), to = std::max(m_history.lastMsecs(), from + 60000);
  for (int i = 0; i < m_history.series.size(); ++i) {
    const vestrano::SignalSeries& s = m_history.series[i];
    auto* line = new QLineSeries;
    line->setName(s.name);
    for (const vestrano::SignalPoint& p : s.points) widen(mer ? p.mer : p.level);
    chart->addSeries(line);
    line->attachAxis(timeAxis);
    line->attachAxis(valueAxis);
    line->setPen(vestrano::seriesPen(i, false));
    // Its from, to and columns keep their defaults, so the first refresh always fills the line.
    m_lines.append({line, i, mer});
    // The tooltip shows the series name, the point's time, and its value with one decimal and the
    // chart's unit.
    connect(line, &QLineSeries::hovered, this, [name = s.name, mer](const QPointF& point, bool state) {
      if (!state) return;
      QToolTip::showText(QCursor::pos(), QStringLiteral("%1\n%2\n%3 %4")
                                             .arg(name, vestrano::signalTimeText(qint64(point.x())))
                                             .arg(point.y(), 0, 'f', 1)
                                             .arg(mer ? QStringLiteral("dB") : QStringLiteral("dBµV")));
    });
    const std::optional<float> minimum = mer ? s.minMer : s.minLevel;
    // A missing, zero or negative minimum draws no line and does not widen the value range.
    if (minimum && *minimum > 0) {
      auto* threshold = new QLineSeries;
      threshold->setName(tr("%1 minimum").arg(s.name));
      threshold->append(double(from), double(*minimum));
      threshold->append(double(to), double(*minimum));
      chart->addSeries(threshold);
      threshold->setPen(vestrano::minimumPen(i));
      threshold->attachAxis(timeAxis);
      threshold->attachAxis(valueAxis);
      widen(*minimum);
    }
  }
  // Padding of 8% of the span, at least 1, above the values and twice that below, which leaves a
  // band for the markers. E.g. MER from 8 to 12: margin max(0.32, 1) = 1, range floor(6) to
  // ceil(13), so 6..13, with markers at 7.
  const double margin = std::max((high - low) * 0.08, 1.0);
  valueAxis->setRange(std::floor(low - 2 * margin), std::ceil(high + margin));

  // Events sit along the bottom of the MER chart.
  if (mer) {
    for (const MarkerGroup& group : kMarkerGroups) {
      auto* scatter = new QScatterSeries;
      scatter->setName(tr(group.name));
      scatter->setMarkerShape(group.shape);
      scatter->setMarkerSize(9);
      scatter->setColor(group.colour);
      scatter->setBorderColor(group.colour.darker(130));
      QStringList labels;
      for (const vestrano::SignalMarker& m : m_history.markers)
        if (m.type == group.first || m.type == group.second) {
          // One margin above the axis bottom, inside the band kept below the lowest value.
          scatter->append(double(m.msecs), valueAxis->min() + margin);
          // labels is filled in the same order as the scatter's points, so the hover handler finds
          // a point's label by its index.
          labels << vestrano::signalTimeText(m.msecs) + QStringLiteral("  ") + m.label;
        }
      if (scatter->count() == 0) {
        delete scatter;
        continue;
      }
      chart->addSeries(scatter);
      scatter->attachAxis(timeAxis);
      scatter->attachAxis(valueAxis);
      // Looks the hovered point up among the scatter's points and shows the label at that index.
      connect(scatter, &QScatterSeries::hovered, this, [scatter, labels](const QPointF& point, bool state) {
        if (!state) return;
        for (int i = 0; i < scatter->count(); ++i)
          if (scatter->at(i) == point) QToolTip::showText(QCursor::pos(), labels.value(i));
      });
    }
  }
  // Colours the new axes, which did not exist when the palette was last applied.
  applyPalette();
}

// One entry per transponder (its line and minimum in both charts), then one per kind of event.
void SignalHistoryView::fillLegend() {
  // Entries and m_entrySeries are rebuilt together, so entry i shows or hides m_entrySeries[i].
  m_legend->clear();
  m_entrySeries.clear();
  const QColor background = palette().color(QPalette::Window);
  for (int i = 0; i < m_history.series.size(); ++i) {
    const QString& name = m_history.series[i].name;
    QList<QAbstractSeries*> shown;
    for (QChart* chart : {merChart(), levelChart()})
      for (QAbstractSeries* series : chart->series())
        if (series->name() == name || series->name() == tr("%1 minimum").arg(name)) shown << series;
    m_legend->addEntry(name, vestrano::lineSwatch(vestrano::seriesPen(i, false), background));
    m_entrySeries.append(shown);
  }
  // Only the MER chart carries scatter series, one per marker group that has events.
  for (QAbstractSeries* series : merChart()->series()) {
    if (series->type() != QAbstractSeries::SeriesTypeScatter) continue;
    auto* scatter = static_cast<QScatterSeries*>(series);
    m_legend->addEntry(scatter->name(),
                       vestrano::markerSwatch(scatter->color(), scatter->markerShape(), background));
    m_entrySeries.append({scatter});
  }
}

// Brings one chart up to date with the range its time axis shows and its plot width. It replaces
// the axis labels when timeTicks gives different ones, and remakes the points of each line of that
// chart whose range or width changed since they were last made.
void SignalHistoryView::refresh(SignalChartView* view) {
  // Changing labels or points can raise the signals that call refresh; the flag makes such nested
  // calls return at once.
  if (m_refreshing) return;
  m_refreshing = true;
  QChart* chart = view->chart();
  QCategoryAxis* axis = timeAxisOf(chart);
  // The plot width in pixels; zero or less, e.g. before the chart is laid out, leaves the chart as
  // it is.
  const int columns = int(std::lround(chart->plotArea().width()));
  if (axis && columns > 0) {
    const auto from = qint64(axis->min()), to = qint64(axis->max());
    const bool years = QDateTime::fromMSecsSinceEpoch(from, Qt::UTC).date().year() !=
                       QDateTime::fromMSecsSinceEpoch(to, Qt::UTC).date().year();
    // Label width is measured on the label of the range's start, plus kLabelGap. E.g. a plot 800
    // px wide with 76 px labels allows 800 / (76 + 24) = 8 labels.
    const int labelWidth =
        QFontMetrics(axis->labelsFont()).horizontalAdvance(vestrano::signalTimeText(from, years)) + kLabelGap;
    const QList<vestrano::TimeTick> ticks = vestrano::timeTicks(from, to, std::max(1, columns / labelWidth));
    QStringList labels;
    for (const vestrano::TimeTick& tick : ticks) labels << tick.label;
    if (labels != axis->categoriesLabels()) {
      // Old categories are removed by label and the new ones appended at their tick times,
      // starting from the axis minimum, so each label sits on its time.
      for (const QString& label : axis->categoriesLabels()) axis->remove(label);
      axis->setStartValue(axis->min());
      for (const vestrano::TimeTick& tick : ticks) axis->append(tick.label, double(tick.msecs));
    }
    // E.g. 800 px gives 400 buckets, each reduced to its lowest and highest value.
    const int buckets = std::max(1, columns / kBucketPixels);
    bool anyDense = false;
    for (Line& line : m_lines) {
      if ((line.mer ? merChart() : levelChart()) != chart) continue;
      if (line.from == from && line.to == to && line.columns == columns) {
        // An unchanged line keeps its pen; a width below 1.5 is how seriesPen marks a dense line
        // (1 against 2).
        anyDense = anyDense || line.series->pen().widthF() < 1.5;
        continue;
      }
      line.from = from;
      line.to = to;
      line.columns = columns;
      const QList<QPointF> points =
          vestrano::columnExtremes(m_history.series[line.position].points, line.mer, from, to, buckets);
      // Dense when the points number more than a quarter of the columns: at 800 px, more than 200
      // points.
      const bool dense = qsizetype(columns) < points.size() * kDenseColumnsPerPoint;
      anyDense = anyDense || dense;
      QPen pen = vestrano::seriesPen(line.position, dense);
      if (line.series->pen() != pen) line.series->setPen(pen);
      line.series->replace(points);
    }
    // Lines as dense as the pixels gain nothing from smoothing, and cost a frame with it.
    view->setRenderHint(QPainter::Antialiasing, !anyDense);
  }
  m_refreshing = false;
}

void SignalHistoryView::applyPalette() {
  for (QChart* chart : {merChart(), levelChart()}) vestrano::applyChartPalette(chart, palette());
}

// m_legend is null until the constructor has created it, so palette or style events that arrive
// earlier are only passed on.
void SignalHistoryView::changeEvent(QEvent* event) {
  if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && m_legend) {
    applyPalette();
    fillLegend();  // swatches are drawn on the window colour
    // fillLegend makes every entry checked again. An entry whose first series is hidden is
    // unchecked, which strikes its name through and emits entryToggled, hiding the rest of its
    // series again.
    for (int entry = 0; entry < m_entrySeries.size(); ++entry)
      if (!m_entrySeries[entry].isEmpty() && !m_entrySeries[entry].front()->isVisible())
        m_legend->entries()[entry]->setChecked(false);
  }
  QWidget::changeEvent(event);
}

// Grabs the whole widget, note and buttons included, and encodes it as PNG in memory, so no file
// is written when encoding fails. grab() is not const, hence the cast.
bool SignalHistoryView::saveImage(const QString& path, QString* error) const {
  QWidget* self = const_cast<SignalHistoryView*>(this);
  const QPixmap picture = self->grab();
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
    if (error) *error = tr("the picture could not be made");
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
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  // The default name's extension, e.g. ".png" from "signal-history.png", is appended unless the
  // path already ends with it in any case: "plot" becomes "plot.png", and "plot.PNG" stays.
  const QString suffix = name.mid(name.lastIndexOf(QLatin1Char('.')));
  if (!path.endsWith(suffix, Qt::CaseInsensitive)) path += suffix;
  QString error;
  // Calls the chosen writer through the member pointer; its error text is shown as it is.
  if (!(this->*write)(path, &error)) QMessageBox::critical(this, tr("Error"), error);
}
