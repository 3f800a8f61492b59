// The library's public calls against a unit whose every reply comes from the input (see
// FuzzedUnit.h): the device query, memory reads, the serial number, I2C, ADC, the UART bridge,
// the write sequence and the modem start. The first two input bytes choose the calls; each call
// must end, stay inside the caller's buffers and give results within their ranges.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CUnitLink.h"
#include "FuzzSupport.h"
#include "FuzzedUnit.h"
#include "unitlink/Platform.h"

namespace {

struct Harness {
  std::shared_ptr<fuzz::VirtualClock> clock = std::make_shared<fuzz::VirtualClock>();
  std::shared_ptr<fuzz::FuzzedUnit> unit = std::make_shared<fuzz::FuzzedUnit>(clock);
};

Harness& harness() {
  static Harness h;
  return h;
}

void queryCalls(CUnitLink& link) {
  UnitDescription description;
  if (link.describeUnit(description)) FUZZ_CHECK(description.regions.size() <= 6);  // one per region record
  (void)link.bootloaderVersion();
  (void)link.firmwareVersion();
}

void memoryCalls(CUnitLink& link, uint8_t pick) {
  std::vector<unsigned char> sector(1024, 0);
  (void)link.readBinary(0xE000 + (pick & 0x3F), unsigned(sector.size()), sector);
  std::string serial;
  if (link.readSerialNumber(serial)) FUZZ_CHECK(serial.size() == 16);
}

void busCalls(CUnitLink& link, uint8_t pick) {
  std::array<unsigned char, 16> registers{};
  const unsigned char wanted = pick % (registers.size() + 1);
  (void)link.i2cGetReg(0xD0, pick, registers.data(), wanted, pick >> 4);
  float strength = 0;
  (void)link.signalStatus(&strength);
  (void)link.makeTest(TEST_VOLTAGES);
}

void uartCalls(CUnitLink& link, uint8_t pick) {
  std::vector<char> rx(58 + pick % 4 * 100);
  const int n = link.uartWriteRead("AT\r", 3, rx.data(), unsigned(rx.size()));
  FUZZ_CHECK(n >= 0 && std::size_t(n) <= rx.size());
  std::string answer;
  if (link.rcvATCmd(answer, 2)) FUZZ_CHECK(!answer.empty() && answer.size() <= 1023);
}

void writeCalls(CUnitLink& link, uint8_t pick) {
  std::vector<unsigned char> image(pick % 2 == 0 ? 1024 : 1000, 0x5A);
  (void)link.writeBinary(image, 0xE000);
}

void modemCalls(CUnitLink& link) {
  const SimStatus status = link.getSimStatus();
  FUZZ_CHECK(status >= SIM_UNKNOWN && status <= SIM_NEED_PUK2);
}

void logCalls(CUnitLink& link) {
  std::vector<unsigned char> ring(2048, 0);
  (void)link.readLog(ring);
}

void testCalls(CUnitLink& link, uint8_t pick) {
  (void)link.makeTest(pick % 2 == 0 ? TEST_FIRMWARES : TEST_USB_CONN);
  (void)link.makeTest(TEST_TUNER_COMM);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unitlink::setTraceSink([](const char*) {});
  Harness& h = harness();
  unitlink::setHidBackend(std::make_shared<fuzz::FuzzedBackend>(h.unit));
  unitlink::setClock(h.clock);
  CUnitLink::getInstance().setModemCallback(fuzz::touchTraffic);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  CUnitLink& link = CUnitLink::getInstance();
  const uint8_t calls = data[0];
  const uint8_t pick = data[1];
  Harness& h = harness();
  h.unit->feed(data + 2, size - 2);

  link.disconnect();
  if (!link.connect(false)) return 0;
  if (calls & 0x01) queryCalls(link);
  if (calls & 0x02) memoryCalls(link, pick);
  if (calls & 0x04) busCalls(link, pick);
  if (calls & 0x08) uartCalls(link, pick);
  if (calls & 0x10) writeCalls(link, pick);
  if (calls & 0x20) modemCalls(link);
  if (calls & 0x40) logCalls(link);
  if (calls & 0x80) testCalls(link, pick);
  return 0;
}
