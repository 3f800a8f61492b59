// SIM, SMS and certificate services: short, fixed AT exchanges over the command engine.
// Arguments that come from users are checked before anything is sent, so that a PIN, a phone
// number or a message text can never change what a command does.
#include <Poco/Mutex.h>

#include <array>
#include <string>

#include "CUnitLink.h"
#include "unitlink/Platform.h"
#include "unitlink/link/Guard.h"
#include "unitlink/link/UnitDevice.h"
#include "unitlink/modem/ModemText.h"
#include "unitlink/modem/PemBase64.h"

using namespace unitlink;
using namespace unitlink::modem;

namespace {

constexpr int kSimStatusPolls = 2;
constexpr int kPukTimeout = 10;
constexpr int kPinTimeout = 3;
constexpr int kLockPolls = 2;
constexpr int kSmsPromptPolls = 5;
constexpr int kSmsTextTimeout = 25;
constexpr int kCertChunkPolls = 10;

constexpr std::size_t kNewPinLength = 4;       // a new PIN rides along with the PUK only at this length
constexpr std::size_t kMaxCertBase64 = 10240;  // 0x2800
constexpr std::size_t kCertChunk = 1024;
constexpr int kProgressDone = 1000;
constexpr int kCertUploadFailed = -912213;     // 0xFFF214AB

// Store-slot fields of AT^SSLMNG by CertType; other values add none.
constexpr std::array<const char*, 3> kCertFields{
    "0,0,\"cert.pem\",",
    "1,0,\"cacert.pem\",",
    "2,0,\"key.pem\",",
};

std::string quoted(const std::string& value) { return "\"" + value + "\""; }

}  // namespace

SimStatus CUnitLink::getSimStatus() {
  return guarded(*lock, SIM_UNKNOWN, [&] {
    if (!sendATCmd("AT+CPIN?", 0)) return SIM_UNKNOWN;
    std::string answer;
    if (!rcvATCmd(answer, kSimStatusPolls)) return SIM_UNKNOWN;
    return classifySimAnswer(trimmed(answer));
  });
}

// With a 4-digit newPin: PUK unblock and new PIN. Otherwise a plain PIN entry of puk.
bool CUnitLink::unlockSimSetNewPin(const std::string& puk, const std::string& newPin) {
  return guarded(*lock, false, [&] {
    bool withNewPin = newPin.size() == kNewPinLength;
    if (!isPinOrPuk(puk) || (withNewPin && !isPinOrPuk(newPin))) return false;
    std::string command = "AT+CPIN=" + quoted(puk);
    if (withNewPin) command += "," + quoted(newPin);
    return sendATCmd(command, kPukTimeout);
  });
}

bool CUnitLink::setNewPin(const std::string& oldPin, const std::string& newPin) {
  return guarded(*lock, false, [&] {
    if (!isPinOrPuk(oldPin) || !isPinOrPuk(newPin)) return false;
    return sendATCmd("AT+CPWD=\"SC\"," + quoted(oldPin) + "," + quoted(newPin), kPinTimeout);
  });
}

bool CUnitLink::getPinChecking() {
  return guarded(*lock, false, [&] {
    if (!sendATCmd("AT+CLCK=\"SC\",2", 0)) return false;
    std::string answer;
    if (!rcvATCmd(answer, kLockPolls)) return false;
    return answer.find("CLCK:") != std::string::npos && answer.find('1') != std::string::npos;
  });
}

bool CUnitLink::setPinChecking(const std::string& pin, bool enable) {
  return guarded(*lock, false, [&] {
    if (!isPinOrPuk(pin)) return false;
    return sendATCmd(std::string("AT+CLCK=\"SC\",") + (enable ? "1" : "0") + "," + quoted(pin), kPinTimeout);
  });
}

bool CUnitLink::sendSms(const std::string& number, const std::string& text) {
  return guarded(*lock, false, [&] {
    bool sent = false;
    if (isPhoneNumber(number) && isSmsText(text)) {
      bool written = sendATCmd("AT+CMGS=" + quoted(number), 0);
      std::string prompt;
      bool answered = rcvATCmd(prompt, kSmsPromptPolls);
      if (written && answered && prompt.find('>') != std::string::npos) {
        sent = sendATCmd(text, kSmsTextTimeout);
      } else {
        // The text will not follow: the next command must not be closed with Ctrl-Z.
        ctrlZPending = false;
      }
    }
    if (sent)
      trace("SMS was send succesfully\n");
    else
      trace("SMS sending failed !\n");
    return sent;
  });
}

bool CUnitLink::sslStoreCertificate(const std::string& path, CertType type) {
  return guarded(*lock, false, [&] {
    auto report = [&](int value) { callbacks->progress(value); };

    std::string base64;
    try {
      base64 = firstPemBlockBase64(path);
    } catch (...) {
      report(kCertUploadFailed);
      return false;
    }
    if (base64.size() > kMaxCertBase64) return false;

    std::string prefix = "AT^SSLMNG=1,";
    if (type >= 0 && std::size_t(type) < kCertFields.size()) prefix += kCertFields[std::size_t(type)];

    report(0);
    const unsigned chunks = unsigned((base64.size() + kCertChunk - 1) / kCertChunk);
    bool ok = true;
    for (unsigned k = 1; k <= chunks && ok; ++k) {
      std::string chunk = base64.substr((k - 1) * kCertChunk, kCertChunk);
      sendATCmd(prefix + std::to_string(k) + "," + std::to_string(chunks) + "," + quoted(chunk), 0);
      std::string answer;
      if (!rcvATCmd(answer, kCertChunkPolls)) {
        ok = false;
        break;
      }
      report(int(k * kProgressDone / chunks));
      ok = answer.find("OK") != std::string::npos;
    }
    report(ok ? kProgressDone : kCertUploadFailed);
    return ok;
  });
}
