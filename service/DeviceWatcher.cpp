/*
 * Turns udev events for hidraw devices into deviceArrived and deviceRemoved signals for the unit.
 * The constructor opens a netlink monitor filtered to hidraw and records the unit's nodes already
 * present. It then hands the monitor's descriptor to a QSocketNotifier, so onMonitorReadable runs
 * on the owner's event loop. Arrivals are recognised by the parent HID id; removals only by the
 * sys paths remembered in m_present. plug() and unplug() emit the same signals with no udev at
 * all.
 */
#include "service/DeviceWatcher.h"

#include <QSocketNotifier>

#include <libudev.h>

#include <cstring>

namespace vestrano {

namespace {

constexpr const char* kSubsystem = "hidraw";

// Prefers the device node and falls back to the sys path when the device has no node.
QString nameOf(udev_device* device) {
  const char* node = udev_device_get_devnode(device);
  return QString::fromLocal8Bit(node ? node : udev_device_get_syspath(device));
}

}  // namespace

// Each early return leaves m_monitor null, so isWatching() reports false while plug() and unplug()
// still work.
DeviceWatcher::DeviceWatcher(QObject* parent, bool watchUdev) : QObject(parent) {
  if (!watchUdev) return;
  m_udev = udev_new();
  if (!m_udev) return;
  m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
  if (!m_monitor) return;
  if (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, kSubsystem, nullptr) < 0 ||
      udev_monitor_enable_receiving(m_monitor) < 0) {
    udev_monitor_unref(m_monitor);
    m_monitor = nullptr;
    return;
  }
  // Without this scan, a unit already plugged in at start would be missing from m_present, and its
  // later removal would raise no signal.
  rememberPresentUnits();
  m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
  QObject::connect(m_notifier, &QSocketNotifier::activated, this, &DeviceWatcher::onMonitorReadable);
}

DeviceWatcher::~DeviceWatcher() {
  // The notifier goes before the monitor is released, so it never watches a descriptor that is
  // gone.
  delete m_notifier;
  if (m_monitor) udev_monitor_unref(m_monitor);
  if (m_udev) udev_unref(m_udev);
}

bool DeviceWatcher::isUnit(udev_device* hidraw) {
  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
  if (!hid) return false;  // owned by the child
  const char* id = udev_device_get_property_value(hid, "HID_ID");
  // Compared ignoring case, so lowercase hex digits in the id still match kHidId.
  return id && strcasecmp(id, kHidId) == 0;
}

void DeviceWatcher::rememberPresentUnits() {
  udev_enumerate* enumerate = udev_enumerate_new(m_udev);
  if (!enumerate) return;
  udev_enumerate_add_match_subsystem(enumerate, kSubsystem);
  udev_enumerate_scan_devices(enumerate);
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
    const char* path = udev_list_entry_get_name(entry);
    udev_device* device = udev_device_new_from_syspath(m_udev, path);
    if (!device) continue;
    if (isUnit(device)) m_present.insert(QString::fromLocal8Bit(path));
    udev_device_unref(device);
  }
  udev_enumerate_unref(enumerate);
}

void DeviceWatcher::onMonitorReadable() {
  udev_device* device = udev_monitor_receive_device(m_monitor);
  if (!device) return;
  const char* action = udev_device_get_action(device);
  const QString path = QString::fromLocal8Bit(udev_device_get_syspath(device));
  if (action && std::strcmp(action, "add") == 0 && isUnit(device)) {
    m_present.insert(path);
    emit deviceArrived(nameOf(device));
  } else if (action && std::strcmp(action, "remove") == 0 && m_present.remove(path)) {
    emit deviceRemoved(nameOf(device));
  }
  udev_device_unref(device);
}

void DeviceWatcher::plug(const QString& deviceName) { emit deviceArrived(deviceName); }

void DeviceWatcher::unplug(const QString& deviceName) { emit deviceRemoved(deviceName); }

}  // namespace vestrano
