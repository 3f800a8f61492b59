// The factory test station's checks, shared by the Test view and unitctl so that a check gives
// the same verdict in both: the six self-test jobs in the station's order, the tuning check on
// the two reference transponders, and the LED check's patterns and questions.
#pragma once

#include <QString>
#include <array>

#include "models/Transponder.h"
#include "service/UnitLink.h"

namespace vestrano::station {

struct SelfTest {
  const char* name;     // unitctl's job name
  const char* caption;  // the station's row caption
  TestJob job;
  bool (UnitLink::*run)();
};

// usb, firmwares, flash, modem, tuner, voltages: the order in which the station runs them.
const std::array<SelfTest, 6>& selfTests();

// 11953 MHz horizontal, 27500 kS/s, DVB-S and 10817 MHz vertical, 22000 kS/s, DVB-S2, with the
// intermediate frequency of the band switch in force when they are built.
std::array<Transponder, 2> referenceTransponders();

// The LED check: three patterns, each with the question the operator answers by looking at the
// unit, in the order the station asks them.
struct LedQuestion {
  LedState led1, led2;
  const char* picture;  // the station's picture of the pattern
  const char* question;
};
const std::array<LedQuestion, 3>& ledQuestions();

// The tuning check runs in two steps: tune (locked within 2 s), then read the signal. Its verdict
// is the lock that the signal reading reports.
struct SignalReading {
  bool locked = false;
  float levelDbm = 0;
};
bool tuneStep(UnitLink& link, const Transponder& tp);
SignalReading signalStep(UnitLink& link);

struct TuneCheck {
  bool tuned = false;
  SignalReading signal;
  bool passed() const { return signal.locked; }
};
// Both steps at once.
TuneCheck runTuneCheck(UnitLink& link, const Transponder& tp);

// The SMS check: "Test sms." to the operator's number. A message that was not sent comes with the
// reason, read from the SIM after the attempt so that the sending sequence stays as it is.
inline constexpr const char* kTestSmsText = "Test sms.";
struct SmsCheck {
  bool sent = false;
  QString reason;               // empty when sent
  SimStatus sim = SIM_UNKNOWN;  // the SIM's state read after a failed send
  // The SIM held the message back for a code (PIN, PUK, PIN2 or PUK2) that the operator can give.
  bool simWantsCode() const { return !sent && sim >= SIM_NEED_PIN && sim <= SIM_NEED_PUK2; }
};
SmsCheck runSmsCheck(UnitLink& link, const QString& number);

// "Tune 11953 HORIZONTAL" before the check; "Tuned 11953 HORIZONTAL, signal -42.5 dbm" once it
// locked, the level in the user's number format.
QString tuneCaption(const Transponder& tp);
QString tunedCaption(const Transponder& tp, float levelDbm);

}  // namespace vestrano::station
