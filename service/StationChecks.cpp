/*
 * Holds the station's fixed check data and the check steps built on UnitLink. Self tests and LED
 * questions are function-local static arrays returned by reference. Their captions, questions and
 * SMS reasons are marked with QT_TRANSLATE_NOOP, so they stay English here and callers translate
 * them in the vestrano::station context. The tuning check chains tuneStep and signalStep; the SMS
 * check checks the number, sends, and reads the SIM status only on failure to pick a reason.
 */
#include "service/StationChecks.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

namespace vestrano::station {

const std::array<SelfTest, 6>& selfTests() {
  // Member pointers let callers run a test as (link.*test.run)(); the entries' order is the order
  // the station runs them.
  static const std::array<SelfTest, 6> tests{{
      {"usb", QT_TRANSLATE_NOOP("vestrano::station", "USB connection"), TEST_USB_CONN, &UnitLink::testUSBConn},
      {"firmwares", QT_TRANSLATE_NOOP("vestrano::station", "Bootloader and firmware versions"), TEST_FIRMWARES, &UnitLink::testFirmwares},
      {"flash", QT_TRANSLATE_NOOP("vestrano::station", "Flash write and read"), TEST_FLASH_WRITE_READ, &UnitLink::testFlashWriteRead},
      {"modem", QT_TRANSLATE_NOOP("vestrano::station", "Communication with 2G/3G"), TEST_MODEM_COMM, &UnitLink::testModem},
      {"tuner", QT_TRANSLATE_NOOP("vestrano::station", "Communication with tuner/demodulator"), TEST_TUNER_COMM, &UnitLink::testTunerComm},
      {"voltages", QT_TRANSLATE_NOOP("vestrano::station", "Voltage levels"), TEST_VOLTAGES, &UnitLink::testVoltages},
  }};
  return tests;
}

const std::array<LedQuestion, 3>& ledQuestions() {
  static const std::array<LedQuestion, 3> questions{{
      {LED_GREEN, LED_RED, "green-red-LED", QT_TRANSLATE_NOOP("vestrano::station", "Do you see green LED above red LED ?")},
      {LED_RED, LED_GREEN, "red-green-LED", QT_TRANSLATE_NOOP("vestrano::station", "Do you see red LED above green LED ?")},
      {LED_OFF, LED_OFF, "off-LED", QT_TRANSLATE_NOOP("vestrano::station", "Do you see both LEDs off ?")},
  }};
  return questions;
}

// Built anew on each call rather than kept static, so each call gets transponders constructed at
// that moment.
std::array<Transponder, 2> referenceTransponders() {
  return {Transponder(11953, POLARIZATION::HORIZONTAL, 27500, DVB_STD::DVB_S1),
          Transponder(10817, POLARIZATION::VERTICAL, 22000, DVB_STD::DVB_S2)};
}

bool tuneStep(UnitLink& link, const Transponder& tp) { return link.tune(tp); }

SignalReading signalStep(UnitLink& link) {
  SignalReading reading;
  // locked is signalLevel's return value; levelDbm is filled through the pointer.
  reading.locked = link.signalLevel(&reading.levelDbm);
  return reading;
}

TuneCheck runTuneCheck(UnitLink& link, const Transponder& tp) {
  TuneCheck check;
  check.tuned = tuneStep(link, tp);
  // The signal is read even when tuning failed, and passed() looks only at its lock.
  check.signal = signalStep(link);
  return check;
}

SmsCheck runSmsCheck(UnitLink& link, const QString& number) {
  SmsCheck check;
  // The library refuses such a number without a word; say so before anything is sent.
  static const QRegularExpression phoneNumber(QStringLiteral("^\\+?[0-9]{1,20}$"));
  // The empty case is checked first, so it gets its own reason rather than the format one.
  if (number.isEmpty()) {
    check.reason = QStringLiteral(QT_TRANSLATE_NOOP("vestrano::station", "no phone number"));
    return check;
  }
  // For example "+4915112345678" passes, while "0049 151" (a space) or a number of 21 digits
  // fails.
  if (!phoneNumber.match(number).hasMatch()) {
    check.reason = QStringLiteral(QT_TRANSLATE_NOOP("vestrano::station", "not a phone number (up to 20 digits, a leading + allowed)"));
    return check;
  }
  check.sent = link.sendSms(number, QString::fromLatin1(kTestSmsText));
  if (check.sent) return check;
  check.sim = link.getSimStatus();
  // SIM_READY means the SIM let the message through, so the reason names the modem. Any other
  // status, including SIM_UNKNOWN for codes out of range, reads as a modem that does not answer.
  switch (check.sim) {
    case SIM_NOT_INSERTED: check.reason = QStringLiteral(QT_TRANSLATE_NOOP("vestrano::station", "no SIM card in the unit")); break;
    case SIM_NEED_PIN: check.reason = QStringLiteral(QT_TRANSLATE_NOOP("vestrano::station", "the SIM needs its PIN (SIM menu)")); break;
    case SIM_NEED_PUK: check.reason = QStringLiteral(QT_TRANSLATE_NOOP("vestrano::station", "the SIM is blocked and needs its PUK")); break;
    case SIM_NEED_PIN2:
    case SIM_NEED_PUK2: check.reason = QStringLiteral(QT_TRANSLATE_NOOP("vestrano::station", "the SIM needs its PIN2 or PUK2")); break;
    case SIM_READY: check.reason = QStringLiteral(QT_TRANSLATE_NOOP("vestrano::station", "the modem did not confirm the SMS")); break;
    default: check.reason = QStringLiteral(QT_TRANSLATE_NOOP("vestrano::station", "the modem does not answer")); break;
  }
  return check;
}

// The tune string (frequency and polarisation name) is data and stays as it is.
QString tuneCaption(const Transponder& tp) {
  return QCoreApplication::translate("vestrano::station", "Tune %1").arg(tp.tuneString());
}

QString tunedCaption(const Transponder& tp, float levelDbm) {
  // QLocale() is the default locale, so -42.5 prints as "-42.5" in English and "-42,5" where a
  // comma is the decimal mark.
  return QCoreApplication::translate("vestrano::station", "Tuned %1, signal %2 dbm")
      .arg(tp.tuneString(), QLocale().toString(double(levelDbm), 'g', 7));
}

}  // namespace vestrano::station
