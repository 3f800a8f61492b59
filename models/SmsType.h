// Kinds of report. 0x20..0x60 equal the type codes of the unit's event-log entries.
#pragma once

#include <cstdint>

namespace vestrano {

enum class SMS_TYPE : int32_t {
  UNKNOWN = 0,
  SIGNAL_LOSS = 0x20,
  SIGNAL_BACK = 0x30,
  TP_PROBLEM = 0x40,
  TP_RECOVER = 0x50,
  MONITORING = 0x60,
  POWER_UP = 0x100,
};

}  // namespace vestrano
