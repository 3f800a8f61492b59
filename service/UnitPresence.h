// Whether the unit is plugged in even though it could not be opened (no access to its hidraw
// node), so the user can be pointed at the udev rule instead of being told nothing is there.
#pragma once

#include <QList>
#include <QString>

namespace vestrano {

// The unit's hidraw node ("/dev/hidrawN") when the kernel lists one and the library talks to real
// hardware; empty otherwise.
QString findUnitNode();

// One unit the kernel lists, whichever backend the library uses.
struct UnitNode {
  QString node;       // "/dev/hidraw3"
  QString port;       // its USB port path, "1-2.3"; empty when the kernel does not tell
  QString hidDevice;  // its HID device, numbered afresh at every plug: "0003:04D8:003C.0005"
  QString problem;    // why this user cannot open it; empty when it can
};

// Every unit plugged in, in the order of their node numbers.
QList<UnitNode> listUnitNodes();

}  // namespace vestrano
