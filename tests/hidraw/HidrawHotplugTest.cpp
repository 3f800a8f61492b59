// The desktop program's device watcher (libudev) against the emulated hidraw node: udev "add"
// and "remove" events for the unit's node raise the arrival and removal signals, other HID
// devices raise nothing, and an arrival leads to a working connection through hidapi.
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

#include "CUnitLink.h"
#include "HidrawUnit.h"
#include "unitlink/Platform.h"
#include "service/DeviceWatcher.h"

using hidraw::HidrawNode;
using hidraw::HidrawUnit;
using vestrano::DeviceWatcher;

namespace {

constexpr int kSignalWaitMs = 5000;  // generous: udev events are delivered in microseconds

bool waitFor(QSignalSpy& spy, qsizetype count) {
  for (int waited = 0; spy.size() < count && waited < kSignalWaitMs; waited += 10) spy.wait(10);
  return spy.size() >= count;
}

// A keyboard receiver at another port: a HID device that is not the unit.
hidraw::UsbHidIdentity otherDevice() {
  return {0x046D, 0xC52B, 0x1211, "Other Maker", "Receiver", "", {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xC0}};
}

class HidrawHotplug : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "hidraw_hotplug_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) application = new QCoreApplication(argc, argv);
  }

  static void TearDownTestSuite() {
    delete application;
    application = nullptr;
  }

  void SetUp() override {
    unitlink::setHidBackend(unitlink::hidapiBackend());
    unitlink::setClock(unitlink::systemClock());
  }

  void TearDown() override {
    CUnitLink::getInstance().disconnect();
    unitlink::setHidBackend(nullptr);
    unitlink::setClock(nullptr);
  }

  static QCoreApplication* application;
  HidrawUnit unit;
};

QCoreApplication* HidrawHotplug::application = nullptr;

TEST_F(HidrawHotplug, UnitArrivesIsConnectedAndLeaves) {
  DeviceWatcher watcher;
  ASSERT_TRUE(watcher.isWatching());
  QSignalSpy arrived(&watcher, &DeviceWatcher::deviceArrived);
  QSignalSpy removed(&watcher, &DeviceWatcher::deviceRemoved);

  ASSERT_TRUE(unit.plug());
  unit.node().announce("add");
  ASSERT_TRUE(waitFor(arrived, 1));
  EXPECT_EQ(arrived.at(0).at(0).toString().toStdString(), unit.node().devNode());
  EXPECT_TRUE(CUnitLink::getInstance().connect(false));
  EXPECT_EQ(CUnitLink::getInstance().firmwareVersion(), 0x0207);

  unit.node().announce("remove");
  unit.unplug();
  ASSERT_TRUE(waitFor(removed, 1));
  EXPECT_EQ(removed.at(0).at(0).toString().toStdString(), unit.node().devNode());
  EXPECT_EQ(arrived.size(), 1);
  std::vector<unsigned char> sector(64, 0);
  EXPECT_FALSE(CUnitLink::getInstance().readBinary(0xE000, 64, sector));
}

TEST_F(HidrawHotplug, OtherHidDevicesRaiseNothing) {
  DeviceWatcher watcher;
  ASSERT_TRUE(watcher.isWatching());
  QSignalSpy arrived(&watcher, &DeviceWatcher::deviceArrived);
  QSignalSpy removed(&watcher, &DeviceWatcher::deviceRemoved);

  HidrawNode other(otherDevice(), {"1-2"}, [](const unsigned char*) { return true; });
  ASSERT_TRUE(other.plug());
  other.announce("add");
  ASSERT_TRUE(unit.plug());
  unit.node().announce("add");
  ASSERT_TRUE(waitFor(arrived, 1));  // events come in order: the other device's came first
  EXPECT_EQ(arrived.size(), 1);
  EXPECT_EQ(arrived.at(0).at(0).toString().toStdString(), unit.node().devNode());

  other.announce("remove");
  other.unplug();
  unit.node().announce("remove");
  ASSERT_TRUE(waitFor(removed, 1));
  EXPECT_EQ(removed.size(), 1);
  EXPECT_EQ(removed.at(0).at(0).toString().toStdString(), unit.node().devNode());
}

// A unit plugged in before the program started is known at start, so its removal is seen.
TEST_F(HidrawHotplug, UnitPresentAtStartIsSeenLeaving) {
  ASSERT_TRUE(unit.plug());
  DeviceWatcher watcher;
  ASSERT_TRUE(watcher.isWatching());
  QSignalSpy removed(&watcher, &DeviceWatcher::deviceRemoved);
  unit.node().announce("remove");
  unit.unplug();
  ASSERT_TRUE(waitFor(removed, 1));
  EXPECT_EQ(removed.at(0).at(0).toString().toStdString(), unit.node().devNode());
}

}  // namespace
