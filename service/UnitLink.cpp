/*
 * Implements UnitLink as a process-wide wrapper over the library object behind lib(). It converts
 * between QString and the library's 8-bit strings through TextConv and maps raw codes to the
 * program's enums and messages. Progress and modem traffic come through two delegates made once in
 * the constructor. They raise progressEvent and modemTransEvent only when a handler is attached.
 * connect, disconnect and chooseUnit each notify ConfigWrite first; the modem callback is attached
 * on connect and removed on disconnect.
 */
#include "service/UnitLink.h"

#include <QCoreApplication>
#include <cstdio>

namespace vestrano {

// In the window's language when it loaded a translation; unitctl loads none and keeps English.
QString errorMessage(UnitLinkErrors err) {
  switch (err) {
    case ERR_WRONG_PARAMS: return QCoreApplication::translate("vestrano::UnitLink", "Wrong keys or parameters.");
    case ERR_WRITE_FAILED: return QCoreApplication::translate("vestrano::UnitLink", "Write to device failed.");
    case ERR_NONE: break;
  }
  // ERR_NONE, and any value not named in the switch, gives a null string.
  return QString();
}

QString partialWriteMessage() {
  return errorMessage(ERR_WRITE_FAILED) +
         QCoreApplication::translate("vestrano::UnitLink",
                                     "\nThe unit may now hold part of the new configuration; write it again.");
}

UnitLink& UnitLink::getInstance() {
  static UnitLink* instance = new UnitLink();  // lives as long as the library object behind it
  return *instance;
}

UnitLink::UnitLink()
    : progressDelegate(std::make_shared<const ProgressDelegate>([this](int value) {
        // The delegate lambdas capture this, which stays valid because the instance is never
        // deleted.
        if (progressEvent.hasHandlers()) progressEvent.raise(value);
      })),
      modemTransDelegate(std::make_shared<const ModemTransDelegate>([this](bool rd, const QString& data) {
        if (modemTransEvent.hasHandlers()) modemTransEvent.raise(rd, data);
      })) {}

// ---- connection and versions ----

bool UnitLink::connect(bool initModem) {
  ConfigWrite::connectionChanged();
  lib().setModemCallback(makeStdFun(modemTransDelegate));
  return lib().connect(initModem);
}

bool UnitLink::disconnect() {
  ConfigWrite::connectionChanged();
  lib().setModemCallback({});
  return lib().disconnect();
}

bool UnitLink::chooseUnit(const QString& unit) {
  ConfigWrite::connectionChanged();
  return lib().chooseUnit(unit.toStdString());
}

// A bootloader version of 0 is taken to mean that no unit answers.
bool UnitLink::isConnected() { return lib().bootloaderVersion() != 0; }

QString UnitLink::versionText(uint16_t version) {
  // The high byte is the major number and the low byte the minor: 0x0203 gives "2.3", 0x010A gives
  // "1.10".
  return QStringLiteral("%1.%2").arg(version >> 8).arg(version & 0xFF);
}

QString UnitLink::getFirmware() {
  m_firmwareVersion = lib().firmwareVersion();
  return versionText(m_firmwareVersion);
}

QString UnitLink::getBootloaderVersion() { return versionText(lib().bootloaderVersion()); }

// ---- firmware and database image ----

// loadFile: UnitLinkHistory.cpp (a file that overwrites the configuration keeps it first).

// loadBinaryDB: UnitLinkHistory.cpp (it keeps what the unit held first).

// ---- serial number ----

QString UnitLink::readSerialNumber() {
  std::string sn;
  sn.reserve(20);
  // A failed read gives a null string, which callers can tell apart from a value that was read.
  if (!lib().readSerialNumber(sn)) return QString();
  return fromCodePage(sn.data(), sn.size());
}

bool UnitLink::writeSerialNumber(const QString& sn) { return lib().writeSerialNumber(toStdString(sn)); }

// ---- modem and SIM ----

int UnitLink::initModem(int step) {
  // A step returns the next step on success and 0 on failure, so a caller goes 0, 1, 2; any other
  // step gives 0.
  switch (step) {
    case 0: return lib().modemInit1() ? 1 : 0;
    case 1: return lib().modemInit2(false) ? 2 : 0;
    default: return 0;
  }
}

bool UnitLink::resetModem() { return lib().resetModem(); }

SimStatus UnitLink::getSimStatus() {
  const int status = lib().getSimStatus();
  // Codes outside SIM_NOT_INSERTED..SIM_NEED_PUK2 become SIM_UNKNOWN.
  return status >= SIM_NOT_INSERTED && status <= SIM_NEED_PUK2 ? SimStatus(status) : SIM_UNKNOWN;
}

QString UnitLink::getSimStatusString(SimStatus st) {
  // The window shows them translated (QCoreApplication::translate with this context).
  static const char* const kTexts[] = {
      QT_TRANSLATE_NOOP("vestrano::UnitLink", "Unknown"), QT_TRANSLATE_NOOP("vestrano::UnitLink", "Not inserted"), QT_TRANSLATE_NOOP("vestrano::UnitLink", "Ready"), QT_TRANSLATE_NOOP("vestrano::UnitLink", "Need PIN"),
      QT_TRANSLATE_NOOP("vestrano::UnitLink", "Need PUK"), QT_TRANSLATE_NOOP("vestrano::UnitLink", "Need PIN2"), QT_TRANSLATE_NOOP("vestrano::UnitLink", "Need PUK2")};
  // The enum value indexes kTexts directly, so the array's order must follow SimStatus; anything
  // out of range shows as "Unknown".
  const int index = st >= SIM_NOT_INSERTED && st <= SIM_NEED_PUK2 ? int(st) : 0;
  return QString::fromLatin1(kTexts[index]);
}

bool UnitLink::unlockSimSetNewPin(const QString& puk, const QString& pin) {
  // A 4-character first text is the current PIN: a PIN change, not an unlock with the PUK.
  if (puk.length() == 4 && !pin.isNull()) return lib().setNewPin(toStdString(puk), toStdString(pin));
  return lib().unlockSimSetNewPin(toStdString(puk), toStdString(pin));
}

bool UnitLink::getPinChecking() { return lib().getPinChecking(); }

bool UnitLink::setPinChecking(const QString& pin, bool enabled) {
  return lib().setPinChecking(toStdString(pin), enabled);
}

bool UnitLink::sendATCmd(const QString& cmd) { return lib().sendATCmd(toStdString(cmd), 0); }

bool UnitLink::sendATCmdWaitOK(const QString& cmd, int timeout100ms) {
  return lib().sendATCmd(toStdString(cmd), timeout100ms);
}

QString UnitLink::receive(int polls) {
  std::string answer;
  answer.reserve(1024);
  if (!lib().rcvATCmd(answer, polls)) return QString();
  return fromAscii(answer);
}

// recvATCmd passes 2 polls and recvProcessATCmd 0; both give a null string when the library read
// fails.
QString UnitLink::recvATCmd() { return receive(2); }

QString UnitLink::recvProcessATCmd() { return receive(0); }

bool UnitLink::sendSms(const QString& phoneNumber, const QString& msg) {
  // ATE0 turns command echo off and AT+CMGF=1 selects SMS text mode. Their results are ignored,
  // and their waits, in the tenths of a second of timeout100ms, are 2.1 s and 0.3 s.
  lib().sendATCmd("ATE0", 21);
  lib().sendATCmd("AT+CMGF=1", 3);
  return lib().sendSms(toStdString(phoneNumber), toStdString(msg));
}

bool UnitLink::sslStoreCertificate(const QString& fileName, CertType type) {
  AutoProgress progress(lib(), makeStdFun(progressDelegate));
  // toFileName gives the path in the locale's encoding, so names outside ASCII still reach the
  // file.
  return lib().sslStoreCertificate(toFileName(fileName), type);
}

// ---- LEDs ----

bool UnitLink::updateLeds(LedState led1, LedState led2) {
  const auto pass = [](LedState s) {
    // Green, red and unchanged pass as they are; any other state is sent as off.
    return s == LED_GREEN || s == LED_RED || s == LED_UNCHANGED ? s : LED_OFF;
  };
  return lib().updateLeds(pass(led1), pass(led2));
}

}  // namespace vestrano
