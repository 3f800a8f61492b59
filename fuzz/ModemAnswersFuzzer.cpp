// The AT engine and the SIM, SMS and certificate services on modem answers taken from the
// input. A simulated unit answers the bootloader; its UART bridge answers every poll with the
// next piece of input: one count byte (reply byte 5, any value, even one the frame cannot hold)
// and up to 58 data bytes. The first input byte chooses the services called.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "CUnitLink.h"
#include "FuzzSupport.h"
#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"
#include "unitlink/Platform.h"
#include "unitlink/link/Commands.h"

namespace {

// Stands in for the unit's UART bridge. It claims both UART commands, so a write is taken without
// any reply and each read queues exactly one reply built from the input.
class FuzzedUart final : public sim::SimPeripheral {
 public:
  void feed(const uint8_t* data, std::size_t size) { m_input = fuzz::ByteStream(data, size); }

  bool accepts(uint8_t command) const override {
    return command == unitlink::CmdUartWrite || command == unitlink::CmdUartRead;
  }

  void handle(const unitlink::Request& request, sim::SimUnit& unit) override {
    if (request[unitlink::kReqCommand] != unitlink::CmdUartRead) return;
    unitlink::Reply reply{};
    reply[unitlink::kRepCommand] = unitlink::CmdUartRead;
    // The count byte is taken raw. Only as many data bytes as the data area holds are read, yet
    // the size byte keeps the raw value, so a count of 200 queues a full data area and reports
    // 200.
    const uint8_t count = m_input.next();
    const std::vector<uint8_t> bytes = m_input.take(std::min<std::size_t>(count, unitlink::kDataAreaSize));
    std::copy(bytes.begin(), bytes.end(), reply.begin() + unitlink::kRepData);
    reply[unitlink::kRepSize] = count;
    unit.queueReply(reply);
  }

 private:
  fuzz::ByteStream m_input{nullptr, 0};
};

const char kCertificate[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBszCCAVmgAwIBAgIUQ2VydGlmaWNhdGVGb3JGdXp6aW5nMAoGCCqGSM49BAMC\n"
    "-----END CERTIFICATE-----\n";

// One harness per process holds the scratch directory, the bootloader unit with this UART
// attached, and the last value the progress callback reported.
struct Harness {
  fuzz::ScratchDir scratch;
  std::string certificate = scratch.path("cert.pem");
  std::shared_ptr<sim::SimUnit> unit = sim::makeBootloaderUnit();
  std::shared_ptr<FuzzedUart> uart = std::make_shared<FuzzedUart>();
  int lastProgress = 0;
};

Harness& harness() {
  static Harness h;
  return h;
}

// True only for non-empty text whose first character is one of the six ASCII whitespace
// characters.
bool startsWithBlank(const std::string& text) {
  return !text.empty() && std::string_view(" \t\n\v\f\r").find(text.front()) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unitlink::setTraceSink([](const char*) {});
  Harness& h = harness();
  h.unit->attach(h.uart);
  // sizeof minus one leaves out the array's terminating NUL.
  fuzz::writeFile(h.certificate, reinterpret_cast<const uint8_t*>(kCertificate), sizeof kCertificate - 1);
  // The backend and clock are installed before connect, which reaches the unit through them.
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(h.unit));
  unitlink::setClock(h.unit->sharedClock());
  CUnitLink& link = CUnitLink::getInstance();
  link.setModemCallback(fuzz::touchTraffic);
  link.setProgressCallback([](int value) { harness().lastProgress = value; });
  FUZZ_CHECK(link.connect(false));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  CUnitLink& link = CUnitLink::getInstance();
  Harness& h = harness();
  const uint8_t calls = data[0];
  // The first byte picks the services and the rest feeds the UART replies, so every service called
  // in one run draws from the same stream in call order.
  h.uart->feed(data + 1, size - 1);
  // Reports recorded for earlier inputs are dropped before this one runs.
  h.unit->clearReports();
  // A fresh modem: no Ctrl-Z terminator left armed by the previous input.
  FUZZ_CHECK(link.resetModem());

  if (calls & 0x01) {
    const SimStatus status = link.getSimStatus();
    FUZZ_CHECK(status >= SIM_UNKNOWN && status <= SIM_NEED_PUK2);
  }
  if (calls & 0x02) (void)link.getPinChecking();
  if (calls & 0x04) (void)link.sendATCmd("AT+CSQ", 3);
  if (calls & 0x08) {
    std::string answer = "previous";
    if (link.rcvATCmd(answer, 2))
      FUZZ_CHECK(!answer.empty() && answer.size() <= 1023 && !startsWithBlank(answer));
  }
  if (calls & 0x10) (void)link.sendSms("+15550100", "fuzz");
  if (calls & 0x20) {
    (void)link.unlockSimSetNewPin("12345678", "1234");
    (void)link.setNewPin("1234", "4321");
    (void)link.setPinChecking("1234", true);
  }
  if (calls & 0x40) {
    char rx[200];
    // This branch runs only with bit 0x40 set, and calls % 3 picks 58, 128 or 198, all within rx's
    // 200 bytes; e.g. calls 0x40 is 64, 64 % 3 = 1, so the capacity is 128.
    const unsigned capacity = 58 + calls % 3 * 70;
    // Nothing is sent, so the call only polls the UART for input-driven replies and must report no
    // more than the capacity.
    const int n = link.uartWriteRead(nullptr, 0, rx, capacity);
    FUZZ_CHECK(n >= 0 && unsigned(n) <= capacity);
  }
  if (calls & 0x80) {
    const bool stored = link.sslStoreCertificate(h.certificate, CACERT_PEM);
    // The progress callback's last value must be 1000 after a successful store and the fixed
    // failure value otherwise.
    FUZZ_CHECK(h.lastProgress == (stored ? 1000 : -912213));
  }
  return 0;
}
