// The device watcher's signals.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "service/DeviceWatcher.h"

using namespace vestrano;

// plug() and unplug() stand in for a device; each raises its signal once, and deviceRemoved
// carries the name given to unplug.
TEST(DeviceWatcher, SimulatedPlugAndUnplugRaiseTheSameSignals) {
  DeviceWatcher watcher;
  QSignalSpy arrived(&watcher, &DeviceWatcher::deviceArrived);
  QSignalSpy removed(&watcher, &DeviceWatcher::deviceRemoved);
  watcher.plug();
  watcher.unplug("sim0");
  ASSERT_EQ(arrived.size(), 1);
  ASSERT_EQ(removed.size(), 1);
  EXPECT_EQ(removed.at(0).at(0).toString(), "sim0");
}
