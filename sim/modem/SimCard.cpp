/*
 * Keeps the card's PIN and PUK rules as a small state machine. Each operation checks the state and
 * compares the code it is given. A match moves the state and refills the counters; a mismatch
 * spends a try. Running out of PIN tries moves the card to NeedPuk, and running out of PUK tries
 * blocks it. A correct PUK sets a new PIN and restores both counters.
 */
#include "sim/modem/SimCard.h"

#include <algorithm>

namespace sim {

namespace {
bool isPinText(const std::string& s) {
  return s.size() >= 4 && s.size() <= 8 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

void SimCard::powerUp() {
  // The state is derived from the counters in priority order: spent PUK tries, then spent PIN
  // tries, then the lock.
  if (pukTriesLeft == 0)
    m_state = SimState::Blocked;
  else if (pinTriesLeft == 0)
    m_state = SimState::NeedPuk;
  else
    m_state = lockEnabled ? SimState::NeedPin : SimState::Ready;
}

const char* SimCard::cpinText() const {
  switch (m_state) {
    case SimState::Ready: return "READY";
    case SimState::NeedPin: return "SIM PIN";
    case SimState::NeedPuk: return "SIM PUK";
    case SimState::NeedPin2: return "SIM PIN2";
    case SimState::NeedPuk2: return "SIM PUK2";
    case SimState::Blocked: return "";
  }
  return "";
}

int SimCard::readyError() const {
  switch (m_state) {
    case SimState::Ready: return CmeOk;
    case SimState::NeedPin: return CmePinRequired;
    case SimState::NeedPuk: return CmePukRequired;
    case SimState::NeedPin2: return CmePin2Required;
    case SimState::NeedPuk2: return CmePuk2Required;
    case SimState::Blocked: return CmeSimFailure;
  }
  return CmeSimFailure;
}

int SimCard::wrongPin() {
  // With one try left the counter drops to 0 and the card needs its PUK; the clamp keeps it from
  // going below 0.
  if (--pinTriesLeft <= 0) {
    pinTriesLeft = 0;
    m_state = SimState::NeedPuk;
  }
  return CmeWrongPassword;
}

int SimCard::enterPin(const std::string& value) {
  if (m_state == SimState::NeedPuk) return CmePukRequired;
  // Ready, PIN2 and PUK2 states refuse with "not allowed".
  if (m_state != SimState::NeedPin) return m_state == SimState::Blocked ? CmeSimFailure : CmeNotAllowed;
  if (value != pin) return wrongPin();
  pinTriesLeft = kPinTries;
  m_state = SimState::Ready;
  return CmeOk;
}

int SimCard::enterPuk(const std::string& value, const std::string& newPin) {
  if (m_state != SimState::NeedPuk) return m_state == SimState::Blocked ? CmeSimFailure : CmeNotAllowed;
  // The new PIN is checked before the PUK, so a malformed new PIN spends no PUK try.
  if (!isPinText(newPin)) return CmeNotAllowed;
  if (value != puk) {
    if (--pukTriesLeft <= 0) {
      pukTriesLeft = 0;
      m_state = SimState::Blocked;
    }
    return CmeWrongPassword;
  }
  pin = newPin;
  pinTriesLeft = kPinTries;
  pukTriesLeft = kPukTries;
  m_state = SimState::Ready;
  return CmeOk;
}

int SimCard::changePin(const std::string& oldPin, const std::string& newPin) {
  // Only a Ready card gets this far. A wrong old PIN still spends a PIN try and can move it to
  // NeedPuk.
  if (int error = readyError()) return error;
  if (!isPinText(newPin)) return CmeNotAllowed;
  if (oldPin != pin) return wrongPin();
  pinTriesLeft = kPinTries;
  pin = newPin;
  return CmeOk;
}

int SimCard::setLock(bool enable, const std::string& value) {
  if (int error = readyError()) return error;
  if (value != pin) return wrongPin();
  pinTriesLeft = kPinTries;
  lockEnabled = enable;
  return CmeOk;
}

}  // namespace sim
