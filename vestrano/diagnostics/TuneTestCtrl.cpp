/*
 * Runs the tuning check as two steps on the worker: tune, then read the signal. testIndex counts
 * the steps, so the page calls MakeTest twice before TestFinished holds.
 */
#include "TuneTestCtrl.h"

#include "service/StationChecks.h"

namespace station = vestrano::station;

TuneTestCtrl::TuneTestCtrl(QWidget* parent) : TestStatusCtrl(tr("Tuner test"), {}, parent) {}

void TuneTestCtrl::SetTransponder(const vestrano::Transponder& tp) {
  m_transponder = tp;
  m_hasTransponder = true;
  SetName(station::tuneCaption(tp));
}

void TuneTestCtrl::SetStatus(enTestStatus status) {
  TestStatusCtrl::SetStatus(status);
  if (status != TS_PENDING) return;
  // A reset rewinds the row to the tuning step.
  testIndex = 0;
  // The level found on the previous unit must not stand beside this unit's lamp.
  if (m_hasTransponder) SetName(station::tuneCaption(m_transponder));
}

void TuneTestCtrl::step(Verdict verdict) {
  bool posted = false;
  switch (testIndex) {
    case 0:
      // The index moves on before posting. After the first answer TestFinished is still false, so
      // the page runs this row again.
      testIndex = 1;
      posted = onDevice<bool>(
          [tp = m_transponder](vestrano::UnitLink& link) { return station::tuneStep(link, tp); }, verdict);
      break;
    case 1:
      testIndex = 2;
      posted = onDevice<station::SignalReading>(
          station::signalStep, [this, verdict](station::SignalReading reading) {
            // Only a lock puts the level into the caption; without a lock the caption stays as it
            // was.
            if (reading.locked) SetName(station::tunedCaption(m_transponder, reading.levelDbm));
            verdict(reading.locked);
          });
      break;
    // Any further call fails at once.
    default:
      break;
  }
  // A step that could not be posted, because there is no worker, fails the row.
  if (!posted) verdict(false);
}
