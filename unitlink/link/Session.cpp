// Session, memory access and serial number.
#include <Poco/Mutex.h>

#include <algorithm>
#include <array>

#include "CUnitLink.h"
#include "unitlink/link/Guard.h"
#include "unitlink/link/UnitDevice.h"

using namespace unitlink;

namespace {

// Output lines of the two front LEDs (bits 8, 9, 14, 15), as mask and level bytes of ports 0..3.
constexpr unsigned char kLedMask[4] = {0x00, 0xC3, 0x00, 0x00};
constexpr unsigned char kLedsConnected[4] = {0x00, 0x01, 0x00, 0x00};  // LED 1 red, LED 2 off
constexpr unsigned char kLedsOff[4] = {0x00, 0x00, 0x00, 0x00};

// readSerialNumber and writeSerialNumber both work on the kSerialSize bytes at kSerialAddress.
constexpr uint32_t kLogAddress = 0x13000;
constexpr uint32_t kSerialAddress = 0x1FFE0;
constexpr std::size_t kSerialSize = 16;

}  // namespace

// State is reset before anything can fail, so a failed open leaves the session unqueried; an
// existing handle is reused rather than reopened.
bool CUnitLink::connect(bool startModem) {
  return guarded(*lock, false, [&] {
    modemState = 0;
    demodInitPending = true;
    device->queried = false;
    if (!device->link.hasHandle() && !device->link.open()) return false;
    // A failed query does not fail connect: queried stays false, and the next ensureQueried tries
    // again.
    device->queried = device->query();
    setPIOs(kLedMask, kLedsConnected);
    // modemInit2 runs only after modemInit1 succeeds, and neither result changes what connect
    // returns.
    if (startModem && modemInit1()) modemInit2(true);
    return true;
  });
}

// The LEDs are set before the link closes; the state reset matches connect's, so the next connect
// queries again.
bool CUnitLink::disconnect() {
  return guarded(*lock, true, [&] {
    setPIOs(kLedMask, kLedsOff);
    device->link.close();
    device->queried = false;
    modemState = 0;
    demodInitPending = true;
    return true;
  });
}

// Names are checked before the lock is taken. Names over 255 characters, or with a space, a
// control character or DEL anywhere, are refused; an empty name passes and means the first unit
// found.
bool CUnitLink::chooseUnit(const std::string& unit) {
  constexpr std::size_t kMaxUnitName = 255;
  if (unit.size() > kMaxUnitName) return false;
  if (std::any_of(unit.begin(), unit.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; })) return false;
  return guarded(*lock, false, [&] {
    device->link.choose(unit);
    // Session state is reset only when choose left no handle. Choosing the unit that is already
    // open keeps the query and modem state.
    if (!device->link.hasHandle()) {
      device->queried = false;
      modemState = 0;
      demodInitPending = true;
    }
    return true;
  });
}

// A failed query is not reported; the version comes from whatever extendedInfo holds.
unsigned short CUnitLink::bootloaderVersion() {
  return guarded(*lock, static_cast<unsigned short>(0), [&] {
    device->ensureQueried();
    return static_cast<unsigned short>(device->extendedInfo.bootloaderVersion());
  });
}

unsigned short CUnitLink::firmwareVersion() {
  return guarded(*lock, static_cast<unsigned short>(0), [&] {
    device->ensureQueried();
    return static_cast<unsigned short>(device->extendedInfo.firmwareVersion());
  });
}

// The vector's size decides how much is read; the length argument is kept for callers only.
bool CUnitLink::readBinary(unsigned address, unsigned /*length*/, std::vector<unsigned char>& out) {
  return guarded(*lock, false, [&] { return device->readFlash(address, out.data(), out.size()); });
}

bool CUnitLink::readLog(std::vector<unsigned char>& out) {
  // The size of out decides the read length; an empty vector fails in readFlash.
  return guarded(*lock, false, [&] { return device->readFlash(kLogAddress, out.data(), out.size()); });
}

bool CUnitLink::readSerialNumber(std::string& out) {
  return guarded(*lock, false, [&] {
    // The buffer is filled with 0xFF first, so any byte the read leaves untouched counts as
    // erased.
    std::array<unsigned char, kSerialSize> sn;
    sn.fill(0xFF);
    if (!device->readFlash(kSerialAddress, sn.data(), sn.size())) return false;
    // Sixteen bytes of 0xFF are erased flash, so no serial number is stored and the result is
    // false.
    if (std::all_of(sn.begin(), sn.end(), [](unsigned char b) { return b == 0xFF; })) return false;
    out.assign(sn.begin(), sn.end());
    return true;
  });
}

// Written once, into erased flash: there is no erase here.
bool CUnitLink::writeSerialNumber(const std::string& sn) {
  return guarded(*lock, false, [&] {
    std::string stored;
    // A false from readSerialNumber, whether the flash is erased or the read failed, lets the
    // write go on.
    if (readSerialNumber(stored)) {
      trace("writeSerialNumber error - sn already exist %s !\n", stored.c_str());
      return false;
    }
    if (sn.size() != kSerialSize) {
      trace("writeSerialNumber error - sn wrong size %d, must be 16 ! \n", int(sn.size()));
      return false;
    }
    std::array<unsigned char, kSerialSize> bytes;
    std::copy(sn.begin(), sn.end(), bytes.begin());
    // The packet and width values come from the last successful query; ensureQueried queries only
    // if none has succeeded.
    device->ensureQueried();
    const DeviceInfo& info = device->info;
    // The window spans 16 addresses. Where an address holds more than one byte, the bytes beyond
    // the 16 given count as erased 0xFF.
    return device->link.programMemory(kSerialAddress, info.bytesPerPacket, info.bytesPerAddressFlash,
                                      info.bytesPerWordFlash, info.family, kSerialAddress + kSerialSize,
                                      bytes.data(), bytes.size()) == LinkOk;
  });
}
