// The microcode image streamed into the demodulator at every initialisation: the placeholder
// until the chip's real image is named, by CUnitLink::loadDemodMicrocode or by the environment
// variable UNITLINK_DEMOD_MICROCODE (an explicit load wins). Called under the unit lock.
#pragma once

#include <string>

#include "unitlink/tuner/PlaceholderMicrocode.h"

namespace unitlink::demod {

inline constexpr const char* kMicrocodeEnvVar = "UNITLINK_DEMOD_MICROCODE";

const MicrocodeImage& activeMicrocode();
// Replaces the active image by the file's 12288 bytes; any other size is refused with a trace
// line and the active image stays.
bool loadMicrocodeFile(const std::string& path);

}  // namespace unitlink::demod
