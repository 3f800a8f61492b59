/*
 * Lays out the alignment meter and drives a SignalPoller. start() converts the chosen transponder
 * to a tp_t record, clears the trend and the minimum line, and hands the record to the poller; the
 * poller's tuned and reading signals update the lock label, bar, level text and trend, and its
 * stopped signal refreshes the button. The combo box rows are kept parallel to m_choices, so a row
 * index picks the transponder. Changing the choice while polling restarts with the new
 * transponder, and hiding the widget or losing the connection stops it. m_locked and m_lockKnown
 * keep the last lock state so a palette change can redraw it.
 */
#include "AlignmentMeter.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "SignalPoller.h"
#include "SignalStyle.h"
#include "models/ConfigImage.h"
#include "service/StationChecks.h"
#include "service/Worker.h"

using vestrano::Transponder;

namespace {

// The trend keeps this many seconds of samples, and the time axis runs from -60 to 0 with the
// newest sample at 0.
constexpr int kTrendSeconds = 60;
// Range of both the bar and the chart's level axis.
constexpr double kBarLowDbm = -90, kBarHighDbm = -20;

}  // namespace

AlignmentMeter::AlignmentMeter(vestrano::Worker& worker, QWidget* parent)
    : QWidget(parent), m_poller(new vestrano::SignalPoller(worker, this)) {
  m_choice = new QComboBox(this);
  m_start = new QPushButton(tr("Start"), this);
  m_lock = new QLabel(this);
  m_level = new QProgressBar(this);
  // The bar counts tenths of a dBm (-900..-200) so that a 0.1 dB change moves it.
  m_level->setRange(int(kBarLowDbm * 10), int(kBarHighDbm * 10));
  m_level->setTextVisible(false);
  m_level->setMinimumHeight(36);
  m_levelText = new QLabel(this);
  QFont big = m_levelText->font();
  big.setPointSizeF(big.pointSizeF() * 2.2);
  big.setBold(true);
  m_levelText->setFont(big);
  m_lock->setFont(big);
  m_threshold = new QLabel(this);

  m_chart = new QChart;
  m_chart->legend()->hide();
  m_chart->setMargins(QMargins(2, 2, 2, 2));
  m_trend = new QLineSeries;
  m_trendMinimum = new QLineSeries;
  m_chart->addSeries(m_trend);
  m_chart->addSeries(m_trendMinimum);
  m_timeAxis = new QValueAxis;
  m_timeAxis->setRange(-kTrendSeconds, 0);
  m_timeAxis->setLabelFormat(QStringLiteral("%.0f s"));
  auto* levelAxis = new QValueAxis;
  levelAxis->setRange(kBarLowDbm, kBarHighDbm);
  levelAxis->setLabelFormat(QStringLiteral("%.0f dBm"));
  levelAxis->setTickCount(8);
  m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
  m_chart->addAxis(levelAxis, Qt::AlignLeft);
  // Both series share the same two axes, so the minimum line is drawn on the trend's scale.
  for (QLineSeries* s : {m_trend, m_trendMinimum}) {
    s->attachAxis(m_timeAxis);
    s->attachAxis(levelAxis);
  }
  auto* chartView = new QChartView(m_chart, this);
  chartView->setRenderHint(QPainter::Antialiasing);
  chartView->setMinimumHeight(180);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(tr("Transponder:"), this));
  top->addWidget(m_choice, 1);
  top->addWidget(m_start);
  auto* readout = new QHBoxLayout;
  readout->addWidget(m_lock);
  readout->addStretch(1);
  readout->addWidget(m_levelText);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(readout);
  layout->addWidget(m_level);
  layout->addWidget(m_threshold);
  layout->addWidget(chartView, 1);
  auto* note = new QLabel(tr("The unit reports lock and level while aligning; MER appears in the "
                                         "signal history of the log."),
                          this);
  note->setWordWrap(true);
  note->setEnabled(false);
  layout->addWidget(note);

  // One button toggles between start and stop, depending on whether the poller is running.
  connect(m_start, &QPushButton::clicked, this, [this] { m_poller->isRunning() ? stop() : start(); });
  // A new choice restarts polling only while it runs; when stopped, the choice simply waits for
  // the next start.
  connect(m_choice, &QComboBox::currentIndexChanged, this, [this] {
    if (m_poller->isRunning()) start();
  });
  connect(m_poller, &vestrano::SignalPoller::tuned, this, [this](bool locked) { showLock(locked, true); });
  connect(m_poller, &vestrano::SignalPoller::reading, this, &AlignmentMeter::onReading);
  connect(m_poller, &vestrano::SignalPoller::stopped, this, &AlignmentMeter::updateButtons);
  // With an empty list, only the test transponders are offered.
  setTransponders({});
  applyPalette();  // shows the lock as unknown
  updateButtons();
}

// The chart, the minimum's line and the lock's colour follow the palette, light or dark.
void AlignmentMeter::applyPalette() {
  vestrano::applyChartPalette(m_chart, palette());
  QPen dashed(vestrano::alarmColour(palette()));
  dashed.setStyle(Qt::DashLine);
  m_trendMinimum->setPen(dashed);
  showLock(m_locked, m_lockKnown);
}

void AlignmentMeter::changeEvent(QEvent* event) {
  // Not before the constructor has made the chart.
  if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && m_trendMinimum)
    applyPalette();
  QWidget::changeEvent(event);
}

// Signals are blocked while the box is cleared and refilled so the rebuild does not trigger a
// restart through currentIndexChanged; transponders with frequency 0 are skipped in both the box
// and m_choices, which keeps rows and entries aligned.
void AlignmentMeter::setTransponders(const QList<Transponder>& list) {
  const QString current = m_choice->currentText();
  m_choices.clear();
  m_choice->blockSignals(true);
  m_choice->clear();
  for (const Transponder& tp : list) {
    if (tp.Frequency() == 0) continue;
    m_choices.append(tp);
    const QString name = tp.NickName().isEmpty() ? QString() : tp.NickName() + QStringLiteral(" — ");
    m_choice->addItem(name + tp.tuneString() + QStringLiteral(" ") + QString::number(tp.SymbolRate()));
  }
  for (const Transponder& tp : vestrano::station::referenceTransponders()) {
    m_choices.append(tp);
    m_choice->addItem(tr("Test: %1 %2").arg(tp.tuneString(), QString::number(tp.SymbolRate())));
  }
  // The site's first configured transponder unless the user chose a configured one before; a
  // test transponder chosen while nothing was configured gives way to the site's own.
  const int configured = int(m_choices.size() - vestrano::station::referenceTransponders().size());
  // Example: 3 configured and 2 test entries give configured = 3; if the old text is found at row
  // 3 (a test entry) it is dropped and row 0 is chosen. With no configured entries, configured is
  // 0 and a previously chosen test entry stays. Rows are matched by their text, so of two equal
  // texts the first is taken.
  int again = m_choice->findText(current);
  if (again >= configured && configured > 0) again = -1;
  m_choice->setCurrentIndex(again >= 0 ? again : 0);
  m_choice->blockSignals(false);
}

void AlignmentMeter::setConnected(bool connected) {
  m_connected = connected;
  if (!connected) stop();
  updateButtons();
}

// QList::value gives a default-constructed Transponder when the index is -1, i.e. when the box is
// empty.
Transponder AlignmentMeter::chosen() const { return m_choices.value(m_choice->currentIndex()); }

// Also called while polling, when the choice changes: the trend is cleared and the poller gets the
// new record.
void AlignmentMeter::start() {
  if (!m_connected) return;
  const Transponder tp = chosen();
  tp_t record{};
  vestrano::convertTransponder(&tp, &record);
  m_trend->clear();
  m_samples.clear();
  m_trendMinimum->clear();
  // A MinLevel of 0 or less means no minimum. Example: 60 dBµV gives 60 - 108.75 = -48.75 dBm,
  // drawn as a dashed level line from -60 s to 0.
  const bool hasMinimum = tp.MinLevel() > 0;
  m_threshold->setText(hasMinimum ? tr("Minimum level: %1 dBm (%2 dBµV)")
                                        .arg(dbuvToDbm(tp.MinLevel()), 0, 'f', 1)
                                        .arg(double(tp.MinLevel()), 0, 'f', 1)
                                  : tr("No minimum level configured"));
  if (hasMinimum) {
    m_trendMinimum->append(-kTrendSeconds, dbuvToDbm(tp.MinLevel()));
    m_trendMinimum->append(0, dbuvToDbm(tp.MinLevel()));
  }
  // Sample times count from this start.
  m_since.start();
  // Lock shows as unknown until the poller first reports.
  showLock(false, false);
  m_poller->start(record);
  updateButtons();
}

void AlignmentMeter::stop() { m_poller->stop(); }

void AlignmentMeter::hideEvent(QHideEvent* event) {
  stop();
  QWidget::hideEvent(event);
}

// Example of the trend: with samples at 10, 40 and 75 s and now = 75, the one at 10 is older than
// 15 s and dropped, and the rest are drawn at -35 and 0. A level outside the bar range is clamped:
// -95.3 dBm gives -953, shown as -900.
void AlignmentMeter::onReading(bool locked, float levelDbm) {
  showLock(locked, true);
  // Clamped so an out-of-range reading pins the bar at its end rather than being refused.
  m_level->setValue(std::clamp(int(levelDbm * 10), m_level->minimum(), m_level->maximum()));
  // dBm as the unit reports it; dBµV as the grid, the log and the history show levels.
  m_levelText->setText(QStringLiteral("%1 dBm  (%2 dBµV)")
                           .arg(double(levelDbm), 0, 'f', 1)
                           .arg(double(levelDbm) + kDbmToDbuv, 0, 'f', 1));
  const double now = m_since.elapsed() / 1000.0;
  m_samples.append(QPointF(now, double(levelDbm)));
  while (!m_samples.isEmpty() && m_samples.front().x() < now - kTrendSeconds) m_samples.removeFirst();
  QList<QPointF> shown;
  shown.reserve(m_samples.size());
  for (const QPointF& p : m_samples) shown.append(QPointF(p.x() - now, p.y()));
  m_trend->replace(shown);
}

// An unknown lock is drawn in the palette's placeholder colour, a lock in the good colour and no
// lock in the alarm colour.
void AlignmentMeter::showLock(bool locked, bool known) {
  m_lock->setText(!known   ? QStringLiteral("○ —")
                  : locked ? tr("● Locked")
                           : tr("● No lock"));
  m_locked = locked;
  m_lockKnown = known;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, !known   ? palette().color(QPalette::PlaceholderText)
                                   : locked ? vestrano::goodColour(palette())
                                            : vestrano::alarmColour(palette()));
  m_lock->setPalette(p);
}

// The button and the choice are usable only while connected; the button's text follows whether the
// poller is running.
void AlignmentMeter::updateButtons() {
  m_start->setEnabled(m_connected);
  m_start->setText(m_poller->isRunning() ? tr("Stop") : tr("Start"));
  m_choice->setEnabled(m_connected);
}
