// The installer's alignment meter: pick a configured transponder (or a factory test
// transponder), start, and watch lock and level while turning the dish: a large level bar with
// the transponder's minimum, and the last 60 seconds as a trend line. Polling stops when the
// meter is hidden or the unit goes away, and yields to every other device job.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QWidget>

#include "models/Transponder.h"

class QChart;
class QComboBox;
class QLabel;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QValueAxis;

namespace vestrano {
class SignalPoller;
class Worker;
}  // namespace vestrano

class AlignmentMeter : public QWidget {
  Q_OBJECT
 public:
  explicit AlignmentMeter(vestrano::Worker& worker, QWidget* parent = nullptr);

  // The configured transponders in use, offered before the two test transponders.
  void setTransponders(const QList<vestrano::Transponder>& list);
  void setConnected(bool connected);
  void start();
  void stop();

  vestrano::SignalPoller* poller() const { return m_poller; }
  QComboBox* transponderBox() const { return m_choice; }
  QPushButton* startButton() const { return m_start; }
  QProgressBar* levelBar() const { return m_level; }
  QLabel* lockLabel() const { return m_lock; }
  QLabel* levelText() const { return m_levelText; }
  QLineSeries* trend() const { return m_trend; }

  // Threshold of a configured level minimum (dBµV at 75 Ω) in dBm.
  static constexpr double kDbmToDbuv = 108.75;
  static double dbuvToDbm(double dbuv) { return dbuv - kDbmToDbuv; }

 protected:
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void onReading(bool locked, float levelDbm);
  void showLock(bool locked, bool known);
  void applyPalette();
  void updateButtons();
  vestrano::Transponder chosen() const;

  QList<vestrano::Transponder> m_choices;
  vestrano::SignalPoller* m_poller;
  QComboBox* m_choice;
  QPushButton* m_start;
  QLabel* m_lock;
  QProgressBar* m_level;
  QLabel* m_levelText;
  QLabel* m_threshold;
  QChart* m_chart = nullptr;
  QLineSeries* m_trend;
  QLineSeries* m_trendMinimum = nullptr;
  QValueAxis* m_timeAxis;
  QElapsedTimer m_since;
  QList<QPointF> m_samples;  // seconds since start, dBm
  bool m_connected = false;
  bool m_locked = false;     // the last reading, shown again in a new palette
  bool m_lockKnown = false;
};
