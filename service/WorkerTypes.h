// The worker's requests (Msg) and status reports (State).
#pragma once

#include <QMetaType>
#include <QString>
#include <cstdint>
#include <functional>

#include "unitlink/CUnitLink.h"

namespace vestrano {

class UnitLink;

enum MsgType : int32_t {
  CONNECT = 0,
  DISCONNECT = 1,
  GET_FW_VERSION = 2,
  GET_SIM_STATUS = 3,
  INIT_MODEM = 4,
  RESET_MODEM = 5,
  SEND_AT_CMD = 6,
  RECV_AT_CMD = 7,
  READ_LOG = 8,
  CLEAR_LOG = 9,
  UPDATE_FIRMWARE = 10,
  SSL_STORE_CERT = 11,
  // Our own: leaving factory-test mode (drop the connection, then connect again), and any other
  // device call that must not run on the window thread.
  RECONNECT = 12,
  DEVICE_CALL = 13,
};

const char* msgTypeName(MsgType type);
// What the user calls a request's work (for busy messages).
const char* msgTypeLabel(MsgType type);

struct Msg {
  MsgType msgType = INIT_MODEM;
  QString strData;
  int32_t intData = 0;
  std::function<void(UnitLink&)> call;  // DEVICE_CALL only
  QString label;                        // what the user calls it ("Update firmware"); may be empty
};

struct State {
  enum Status : int32_t {
    CONNECTED = 0,
    DISCONNECTED = 1,
    MODEM_READY = 2,
    SIM_STATUS = 3,
    FW_VERSION = 4,
    MODEM_AT_CMD = 5,
    MODEM_ANSWER = 6,
    PROGRESS = 7,
  };

  Status state = CONNECTED;
  SimStatus simStatus = SIM_UNKNOWN;
  QString strData;  // null when the report carries no text

  static const char* statusName(Status status);
  // "NAME" or "NAME: text".
  QString toString() const;
};

}  // namespace vestrano

Q_DECLARE_METATYPE(vestrano::State)
