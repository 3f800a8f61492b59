// Whether the unit is plugged in even though it could not be opened (no access to its hidraw
// node), so the user can be pointed at the udev rule instead of being told nothing is there.
#pragma once

#include <QString>

namespace vestrano {

// The unit's hidraw node ("/dev/hidrawN") when the kernel lists one and the library talks to real
// hardware; empty otherwise.
QString findUnitNode();

}  // namespace vestrano
