// The picture table and the device watcher's signals.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "vestrano/core/AppResManager.h"
#include "vestrano/core/DeviceWatcher.h"

using namespace vestrano;

TEST(AppResManager, PicturesByName) {
  AppResManager& res = AppResManager::getInstance();
  for (const char* name : {"Test Station 1", "Test Station 2", "green-red-LED", "red-green-LED", "off-LED", "Product"}) {
    const QByteArray picture = res.getPicture(name);
    EXPECT_TRUE(picture.startsWith("\x89PNG")) << name;
  }
  // Empty, unknown, case-changed and path-prefixed names must all give a null array, so a picture
  // is found only by its exact name.
  for (const char* name : {"", "Test Station 3", "green-red-led", "../green-red-LED", "/VestranoApp/off-LED"})
    EXPECT_TRUE(res.getPicture(name).isNull()) << name;
  // Repeated getInstance calls must return the same object.
  EXPECT_EQ(&res, &AppResManager::getInstance());
}

TEST(DeviceWatcher, SimulatedPlugAndUnplugRaiseTheSameSignals) {
  DeviceWatcher watcher;
  QSignalSpy arrived(&watcher, &DeviceWatcher::deviceArrived);
  QSignalSpy removed(&watcher, &DeviceWatcher::deviceRemoved);
  // plug takes no name, yet the single removal signal is expected to carry "sim0" as its first
  // argument.
  watcher.plug();
  watcher.unplug("sim0");
  ASSERT_EQ(arrived.size(), 1);
  ASSERT_EQ(removed.size(), 1);
  EXPECT_EQ(removed.at(0).at(0).toString(), "sim0");
}
