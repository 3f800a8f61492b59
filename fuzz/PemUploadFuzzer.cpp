// sslStoreCertificate on arbitrary file content, uploaded to the simulated modem. A reference
// reading of the file (the first block from its "-----BEGIN " line up to and including its
// "-----END " line, each line followed by one LF) must be what the modem's store holds after
// a successful upload; an upload whose Base64 text would pass 10240 characters must fail.
#include <cstdint>
#include <memory>
#include <string>

#include "CUnitLink.h"
#include "FuzzSupport.h"
#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"
#include "sim/modem/SimModem.h"
#include "unitlink/Platform.h"

namespace {

constexpr std::size_t kMaxBase64 = 10240;

// The simulated modem keeps every command it executed, so a new unit takes over now and then.
constexpr unsigned kUploadsPerUnit = 256;

struct Harness {
  fuzz::ScratchDir scratch;
  std::string path = scratch.path("upload.pem");
  std::shared_ptr<sim::SimUnit> unit;
  std::shared_ptr<sim::SimModem> modem;
  unsigned uploads = 0;
  int lastProgress = 0;
};

Harness& harness() {
  static Harness h;
  return h;
}

std::string firstBlock(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string block;
  bool inside = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!inside && line.rfind("-----BEGIN ", 0) == 0) inside = true;
    if (!inside) continue;
    block += line + "\n";
    if (line.rfind("-----END ", 0) == 0) break;
  }
  return block;
}

std::size_t base64Length(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

const char* storeName(CertType type) {
  switch (type) {
    case CERT_PEM:
      return "cert.pem";
    case CACERT_PEM:
      return "cacert.pem";
    default:
      return "key.pem";
  }
}

void useNewUnit(Harness& h) {
  CUnitLink& link = CUnitLink::getInstance();
  link.disconnect();
  h.unit = sim::makeBootloaderUnit();
  h.modem = std::make_shared<sim::SimModem>();
  h.unit->attach(h.modem);
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(h.unit));
  unitlink::setClock(h.unit->sharedClock());
  FUZZ_CHECK(link.connect(true));
  // The modem's SIM notice comes once after start-up; take it before any upload waits for "OK".
  std::string notice;
  FUZZ_CHECK(link.rcvATCmd(notice, 40));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unitlink::setTraceSink([](const char*) {});
  CUnitLink::getInstance().setProgressCallback([](int value) { harness().lastProgress = value; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Harness& h = harness();
  CUnitLink& link = CUnitLink::getInstance();
  if (h.uploads++ % kUploadsPerUnit == 0) useNewUnit(h);
  fuzz::writeFile(h.path, data, size);
  h.unit->clearReports();

  const CertType type = static_cast<CertType>(size % 3);
  const std::string expected = firstBlock(data, size);
  const bool stored = link.sslStoreCertificate(h.path, type);

  FUZZ_CHECK(h.lastProgress == (stored ? 1000 : -912213));
  if (base64Length(expected.size()) > kMaxBase64) FUZZ_CHECK(!stored);
  if (stored && !expected.empty()) {
    const auto& store = h.modem->certStore();
    const auto entry = store.find(storeName(type));
    FUZZ_CHECK(entry != store.end() && entry->second.data == expected);
  }
  return 0;
}
