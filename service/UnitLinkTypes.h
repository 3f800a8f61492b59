// Enumerations shared by the wrapper and its callers. SimStatus, LedState, CertType and TestJob
// keep the library's own values (CUnitLink.h).
#pragma once

#include <QString>

#include <cstdint>

#include "unitlink/CUnitLink.h"

namespace vestrano {

enum UnitLinkErrors : int32_t {
  ERR_NONE = 0,
  ERR_WRONG_PARAMS = 1,
  ERR_WRITE_FAILED = 2,
};

// Text the window shows for an error; empty for ERR_NONE.
QString errorMessage(UnitLinkErrors err);
// A configuration write that failed after it began: the sectors and copies are written one by
// one, so the unit may hold some of the new ones beside old ones.
QString partialWriteMessage();

// Flash areas of the unit.
namespace flash {
inline constexpr unsigned kSectorSize = 1024;
inline constexpr unsigned kGeneral1 = 0xE000;
inline constexpr unsigned kTransponders1 = 0xE400;
inline constexpr unsigned kGeneral2 = 0xE800;
inline constexpr unsigned kTransponders2 = 0xEC00;
inline constexpr unsigned kLogAddress = 0x13000;
inline constexpr unsigned kLogSize = 0xC000;
}  // namespace flash

}  // namespace vestrano
