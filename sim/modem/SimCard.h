// The SIM card in the simulated modem: PIN and PUK with their retry counters, the PIN lock,
// and the state that AT+CPIN? reports. Results are 0 for success or a +CME ERROR code.
#pragma once

#include <string>

namespace sim {

enum class SimState { Ready, NeedPin, NeedPuk, NeedPin2, NeedPuk2, Blocked };

// +CME ERROR codes the card gives.
enum CmeError : int {
  CmeOk = 0,
  CmeNotAllowed = 3,
  CmeNotInserted = 10,
  CmePinRequired = 11,
  CmePukRequired = 12,
  CmeSimFailure = 13,
  CmeWrongPassword = 16,
  CmePin2Required = 17,
  CmePuk2Required = 18,
};

class SimCard {
 public:
  static constexpr int kPinTries = 3;
  static constexpr int kPukTries = 10;

  // The modem powered up: a locked card asks for its PIN again.
  void powerUp();

  SimState state() const { return m_state; }
  void setState(SimState state) { m_state = state; }
  // Text of the +CPIN: line, or empty for a blocked card.
  const char* cpinText() const;

  int enterPin(const std::string& pin);
  int enterPuk(const std::string& puk, const std::string& newPin);
  int changePin(const std::string& oldPin, const std::string& newPin);
  int setLock(bool enable, const std::string& pin);
  // Error that keeps a ready-only operation from running, or 0.
  int readyError() const;

  // Test set-up and inspection.
  std::string pin = "1234";
  std::string puk = "12345678";
  bool lockEnabled = true;
  int pinTriesLeft = kPinTries;
  int pukTriesLeft = kPukTries;

 private:
  int wrongPin();

  SimState m_state = SimState::NeedPin;
};

}  // namespace sim
