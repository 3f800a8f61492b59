/*
 * Answers the bootloader commands for a SimUnit from its profile and flash. handle switches on the
 * command byte. The query answers build replies from profile fields and queue them on the unit.
 * erase, program, read and sign turn bootloader addresses into flash byte offsets through
 * bytesPerAddress, and they drop or clip what reaches past SimFlash::kSize. Writes go through
 * programFlash, so the unit's fault range applies to them.
 */
#include "sim/bootloader/SimBootloader.h"

#include <algorithm>

namespace sim {

using namespace unitlink;

namespace {

// The query reply has room for six records: 3 + 6 × 9 = 57, ending just before the extended flag.
constexpr std::size_t kMaxRegions = 6;
constexpr std::size_t kRegionRecordSize = 9;
constexpr std::size_t kExtendedFlagAt = 57;
constexpr unsigned char kExtendedQuerySupported = 0xA5;

constexpr uint8_t kBootloaderCommands[] = {CmdQuery,      CmdConfigLock,  CmdErase, CmdProgram,
                                           CmdProgramEnd, CmdReadMemory, CmdSign,  CmdExtendedQuery};

}  // namespace

// Family 2 counts two flash bytes per address, and any other family counts one.
uint32_t bytesPerAddress(const SimProfile& profile) { return profile.family == 2 ? 2 : 1; }

bool SimBootloader::accepts(uint8_t command) const {
  return std::find(std::begin(kBootloaderCommands), std::end(kBootloaderCommands), command) !=
         std::end(kBootloaderCommands);
}

void SimBootloader::handle(const Request& request, SimUnit& unit) {
  switch (request[kReqCommand]) {
    case CmdQuery: answerQuery(unit); break;
    case CmdExtendedQuery: answerExtendedQuery(unit); break;
    case CmdErase: erase(request, unit); break;
    case CmdProgram: program(request, unit); break;
    case CmdReadMemory: answerRead(request, unit); break;
    case CmdSign: sign(unit); break;
    default: break;  // config lock and program end need no answer
  }
}

// [0]=0x02 [1]=bytes per packet [2]=family [3..56]=region records [57]=0xA5 when extended
//   record: [0] type (0xFF ends the list) [1..4] u32 LE address [5..8] u32 LE size
void SimBootloader::answerQuery(SimUnit& unit) {
  const SimProfile& profile = unit.profile();
  Reply reply{};
  reply[0] = CmdQuery;
  reply[1] = static_cast<unsigned char>(profile.bytesPerPacket);
  reply[2] = static_cast<unsigned char>(profile.family);
  std::size_t count = std::min(profile.regions.size(), kMaxRegions);
  for (std::size_t k = 0; k < count; ++k) {
    unsigned char* record = &reply[3 + kRegionRecordSize * k];
    record[0] = profile.regions[k].type;
    putU32(record + 1, profile.regions[k].address);
    putU32(record + 5, profile.regions[k].size);
  }
  // The end marker is written only for fewer than six regions; six records fill the table up to
  // the flag byte.
  if (count < kMaxRegions) reply[3 + kRegionRecordSize * count] = 0xFF;
  if (profile.extendedQuery) reply[kExtendedFlagAt] = kExtendedQuerySupported;
  unit.queueReply(reply);
}

// [0]=0x0C [1..2] bootloader version [3..4] firmware version [5..8] signature address
// [9..10] signature value [11..14] erase page size [15..30] 0
void SimBootloader::answerExtendedQuery(SimUnit& unit) {
  const SimProfile& profile = unit.profile();
  // No reply is queued, so the host's read finds nothing.
  if (!profile.extendedQuery) return;  // an older bootloader ignores it
  unsigned char info[kExtendedInfoSize] = {};
  info[0] = CmdExtendedQuery;
  info[1] = static_cast<unsigned char>(profile.bootloaderVersion);
  info[2] = static_cast<unsigned char>(profile.bootloaderVersion >> 8);
  info[3] = static_cast<unsigned char>(profile.firmwareVersion);
  info[4] = static_cast<unsigned char>(profile.firmwareVersion >> 8);
  putU32(&info[5], profile.signatureAddress);
  info[9] = profile.signatureValue[0];
  info[10] = profile.signatureValue[1];
  putU32(&info[11], profile.erasePageSize);
  // Only kExtendedInfoSize bytes are passed, and queueReply zero-pads the rest.
  unit.queueReply(info, sizeof info);
}

// [2]=first erase page [3]=number of pages
void SimBootloader::erase(const Request& request, SimUnit& unit) {
  const SimProfile& profile = unit.profile();
  // The page size counts addresses: for family 2 with 1024, a page is 2048 bytes, so page 3 starts
  // at byte 6144.
  uint64_t pageBytes = uint64_t(profile.erasePageSize) * bytesPerAddress(profile);
  // A zero page size leaves the flash untouched.
  if (pageBytes == 0) return;
  uint64_t from = request[2] * pageBytes;
  uint64_t length = request[3] * pageBytes;
  // An erase that starts past the flash is dropped, and one that runs past its end is clipped to
  // it.
  if (from >= SimFlash::kSize) return;
  unit.flash().erase(uint32_t(from), uint32_t(std::min<uint64_t>(length, SimFlash::kSize - from)));
}

// [2..5]=address [6]=n, payload right-aligned in [65-n..64]
void SimBootloader::program(const Request& request, SimUnit& unit) {
  // The length byte is capped at the data area.
  std::size_t n = std::min<std::size_t>(request[kReqSize], kDataAreaSize);
  uint64_t at = uint64_t(getU32(&request[kReqValue])) * bytesPerAddress(unit.profile());
  if (n == 0 || at >= SimFlash::kSize) return;
  // The payload is right-aligned, so the n bytes are taken from the end of the request.
  unit.programFlash(uint32_t(at), request.data() + kRequestSize - n, uint32_t(n));
}

// Reply: [0]=0x07 [1..4]=address [5]=n, data right-aligned in [64-n..63]
void SimBootloader::answerRead(const Request& request, SimUnit& unit) {
  std::size_t n = std::min<std::size_t>(request[kReqSize], kDataAreaSize);
  uint32_t address = getU32(&request[kReqValue]);
  uint64_t at = uint64_t(address) * bytesPerAddress(unit.profile());
  Reply reply{};
  reply[0] = CmdReadMemory;
  putU32(&reply[1], address);
  reply[kRepSize] = static_cast<unsigned char>(n);
  for (std::size_t i = 0; i < n; ++i)
    reply[kReplySize - n + i] = at + i < SimFlash::kSize ? unit.flash().read(uint32_t(at + i)) : 0xFF;
  unit.queueReply(reply);
}

// Marks the image as valid: the signature value goes to the signature address.
void SimBootloader::sign(SimUnit& unit) {
  const SimProfile& profile = unit.profile();
  uint64_t at = uint64_t(profile.signatureAddress) * bytesPerAddress(profile);
  // Nothing is written unless both signature bytes fit in the flash.
  if (at + 2 > SimFlash::kSize) return;
  unit.programFlash(uint32_t(at), profile.signatureValue.data(), 2);
}

std::shared_ptr<SimUnit> makeBootloaderUnit(SimProfile profile, std::shared_ptr<VirtualClock> clock) {
  auto unit = std::make_shared<SimUnit>(std::move(profile), std::move(clock));
  unit->attach(std::make_shared<SimBootloader>());
  return unit;
}

}  // namespace sim
