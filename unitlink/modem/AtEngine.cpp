// UART bridge and AT command engine: raw UART access, sending a command and waiting for "OK",
// collecting answers, and the modem start-up sequence on the output lines.
#include <Poco/Mutex.h>

#include <array>

#include "CUnitLink.h"
#include "unitlink/Platform.h"
#include "unitlink/link/Guard.h"
#include "unitlink/link/UnitDevice.h"
#include "unitlink/modem/ModemConstants.h"
#include "unitlink/modem/ModemText.h"
#include "unitlink/modem/SecretMask.h"
#include "unitlink/modem/UartBridge.h"

using namespace unitlink;
using namespace unitlink::modem;

namespace {

constexpr unsigned kQuietPollMs = 100;       // per quiet poll while waiting for "OK"
constexpr unsigned kCollectPollMs = 50;      // per quiet poll while collecting an answer
constexpr unsigned kCollectCapacity = 1023;  // of a 1024-byte buffer
constexpr int kCurcTimeout = 24;
constexpr int kEchoTimeout = 4;

// Output-line mask and value as setPIOs takes them: byte 0 holds bits 0-7.
std::array<unsigned char, 4> lineBytes(uint32_t bits) {
  return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
          static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

// One mask per direction of the traffic for as long as the modem is on, so that a command split
// across calls (a raw write and its rest, an echo collected in two calls) is still masked.
SecretMask& txTraffic() {
  static SecretMask mask;
  return mask;
}
SecretMask& rxTraffic() {
  static SecretMask mask;
  return mask;
}

bool beginsTextEntry(const std::string& command) {
  return command.rfind("AT+CMGS=", 0) == 0 || command.rfind("AT^EMSEND=", 0) == 0;
}

}  // namespace

bool CUnitLink::uartWrite(const char* data, unsigned length) {
  return guarded(*lock, false, [&] {
    return UartBridge(device->link, *callbacks).write(data, length, txTraffic());
  });
}

int CUnitLink::uartWriteRead(const char* tx, unsigned txLength, char* rx, unsigned rxCapacity) {
  return guarded(*lock, 0, [&] {
    return UartBridge(device->link, *callbacks).exchange(tx, txLength, rx, rxCapacity, txTraffic(), rxTraffic());
  });
}

bool CUnitLink::sendATCmd(std::string command, int timeout100ms) {
  return guarded(*lock, false, [&] {
    std::string working = trimmed(command);

    if (modemState == MODEM_OFF) modemInit1();
    if (modemState == MODEM_POWERED) modemInit2(true);

    // Judged on the command as passed in: a leading blank does not arm the terminator.
    if (beginsTextEntry(command)) {
      ctrlZPending = true;
    } else if (ctrlZPending) {
      working.push_back(kCtrlZ);
      ctrlZPending = false;
    }

    trace("uart wr:<%s>\n", SecretMask().apply(working).c_str());
    if (command != "+++") working.push_back(kCr);  // the escape from data mode goes out bare

    UartBridge bridge(device->link, *callbacks);
    SecretMask& txMask = txTraffic();
    SecretMask& rxMask = rxTraffic();
    if (timeout100ms <= 0) return bridge.write(working.data(), unsigned(working.size()), txMask);

    char rx[kUartFrameBytes];
    bool firstPass = true;
    for (int quietLeft = timeout100ms;;) {
      std::string shown;
      int n = firstPass ? bridge.exchange(working.data(), unsigned(working.size()), rx, sizeof rx, txMask,
                                          rxMask, &shown)
                        : bridge.exchange(nullptr, 0, rx, sizeof rx, txMask, rxMask, &shown);
      firstPass = false;
      if (n > 0) {
        // Only this pass is searched: an "OK" split across passes is not seen.
        trace("uart rd:<%s>\r\n", shown.c_str());
        if (contains(rx, unsigned(n), "OK")) return true;
        continue;
      }
      unitlink::clock().sleepMs(kQuietPollMs);
      if (--quietLeft <= 0) return false;
    }
  });
}

bool CUnitLink::rcvATCmd(std::string& answer, int polls) {
  return guarded(*lock, false, [&] {
    if (modemState == MODEM_OFF) modemInit1();
    if (modemState == MODEM_POWERED) modemInit2(true);

    UartBridge bridge(device->link, *callbacks);
    std::array<char, kCollectCapacity + 1> buffer{};
    for (;;) {
      int n = bridge.exchange(nullptr, 0, buffer.data(), kCollectCapacity, txTraffic(), rxTraffic());
      if (n > 0) {
        answer = trimmedFront(std::string_view(buffer.data(), unsigned(n)));
        if (!answer.empty()) return true;
        if (polls <= 0) return false;
        continue;  // blank text does not count as a quiet poll
      }
      if (polls <= 0) return false;
      unitlink::clock().sleepMs(kCollectPollMs);
      if (--polls <= 0) return false;
    }
  });
}

bool CUnitLink::modemInit1() {
  return guarded(*lock, false, [&] {
    if (modemState != MODEM_OFF) return false;
    trace("modemInit1\n");
    txTraffic().reset();  // a command cut off before the restart is not continued
    rxTraffic().reset();

    auto mask = lineBytes(kStartLine2 | kStartLine1 | kPowerLine);
    auto value = lineBytes(kStartLine1);  // lines 10 and 16 low, line 11 high
    if (!setPIOs(mask.data(), value.data())) return false;
    unitlink::clock().sleepMs(kStartPulseMs);

    mask = lineBytes(kStartLine1);
    value = lineBytes(0);
    if (!setPIOs(mask.data(), value.data())) return false;
    unitlink::clock().sleepMs(kAfterPulseMs);

    modemState = MODEM_POWERED;
    ctrlZPending = false;
    return true;
  });
}

bool CUnitLink::modemInit2(bool sendSetup) {
  return guarded(*lock, false, [&] {
    if (modemState != MODEM_POWERED) return false;
    trace("modemInit2\n");

    auto mask = lineBytes(kStartLine2);
    auto value = lineBytes(kStartLine2);
    if (!setPIOs(mask.data(), value.data())) return false;
    unitlink::clock().sleepMs(kBootHoldMs);

    const char cr = kCr;
    uartWrite(&cr, 1);

    value = lineBytes(0);
    if (!setPIOs(mask.data(), value.data())) return false;
    unitlink::clock().sleepMs(kAfterBootMs);

    modemState = MODEM_READY;
    if (sendSetup) {
      sendATCmd("AT^CURC=0", kCurcTimeout);  // no periodic unsolicited reports
      sendATCmd("ATE0", kEchoTimeout);       // no echo
    }
    return true;
  });
}

bool CUnitLink::resetModem() {
  return guarded(*lock, false, [&] {
    modemState = MODEM_OFF;
    bool ok = modemInit1();
    if (ok) ok = modemInit2(false);
    return ok;
  });
}
