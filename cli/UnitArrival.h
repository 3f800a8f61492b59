// Waiting for a real unit to be plugged in or pulled out, for the production line: the desktop
// program's device watcher (udev events), or, where udev cannot be reached, the kernel's hidraw
// list looked at four times a second.
#pragma once

#include <csignal>
#include <string>

namespace unitctl {

// `place`: a hidraw node or USB port path that the unit must be in; empty: anywhere.
// True once a unit is present (at once when one already is); false when `stop` came first.
bool waitForUnitArrival(const volatile std::sig_atomic_t& stop, const std::string& place = {});
bool unitPresent(const std::string& place = {});
// Returns once no unit is present, or `stop` was raised.
void waitForUnitRemoval(const volatile std::sig_atomic_t& stop, const std::string& place = {});

}  // namespace unitctl
