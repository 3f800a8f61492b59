/*
 * Turns request types and report statuses into text for traces and busy messages: each table is
 * indexed by the enum's value, so its entries must stay in the enum's order, and a value past the
 * end falls back to a fixed text instead of reading out of bounds.
 */
#include "service/WorkerTypes.h"

namespace vestrano {

const char* msgTypeName(MsgType type) {
  static const char* const kNames[] = {"CONNECT",    "DISCONNECT",  "GET_FW_VERSION",  "GET_SIM_STATUS",
                                       "INIT_MODEM", "RESET_MODEM", "SEND_AT_CMD",     "RECV_AT_CMD",
                                       "READ_LOG",   "CLEAR_LOG",   "UPDATE_FIRMWARE", "SSL_STORE_CERT",
                                       "RECONNECT",  "DEVICE_CALL"};
  const auto index = std::size_t(type);
  return index < std::size(kNames) ? kNames[index] : "UNKNOWN";
}

const char* msgTypeLabel(MsgType type) {
  static const char* const kLabels[] = {
      "Connect",         "Disconnect",         "Firmware version", "SIM status", "Modem setup",
      "Modem reset",     "AT command",         "Modem output",     "Read log",   "Clear log",
      "Update firmware", "Certificate upload", "Reconnect",        "Device call"};
  const auto index = std::size_t(type);
  // A type without its own label still gets the generic "Device call" text, so a busy message is
  // never empty.
  return index < std::size(kLabels) ? kLabels[index] : "Device call";
}

const char* State::statusName(Status status) {
  static const char* const kNames[] = {"CONNECTED",  "DISCONNECTED", "MODEM_READY",  "SIM_STATUS",
                                       "FW_VERSION", "MODEM_AT_CMD", "MODEM_ANSWER", "PROGRESS"};
  const auto index = std::size_t(status);
  return index < std::size(kNames) ? kNames[index] : "UNKNOWN";
}

QString State::toString() const {
  QString text = QString::fromLatin1(statusName(state));
  // Only a null text is left out: an empty but non-null text still gives "NAME: ".
  if (!strData.isNull()) text += QStringLiteral(": ") + strData;
  return text;
}

}  // namespace vestrano
