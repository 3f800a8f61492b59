// Arrival and removal of the unit (HID vendor 04D8, product 003C) on the hidraw subsystem, as
// signals on the thread that owns the watcher. The simulated unit raises the same signals
// through plug() and unplug().
#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;
struct udev_device;

namespace vestrano {

class DeviceWatcher : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kHidId = "0003:000004D8:0000003C";  // bus USB, vendor, product

  // watchUdev = false: only plug() and unplug() raise the signals (the simulated unit), so a real
  // unit plugged in meanwhile is not mistaken for it.
  explicit DeviceWatcher(QObject* parent = nullptr, bool watchUdev = true);
  ~DeviceWatcher() override;

  // False when udev could not be reached; plug() and unplug() work either way.
  bool isWatching() const { return m_monitor != nullptr; }

  void plug(const QString& deviceName = QStringLiteral("simulated unit"));
  void unplug(const QString& deviceName = QStringLiteral("simulated unit"));

  // True when a hidraw device belongs to the unit (its parent HID device's id).
  static bool isUnit(udev_device* hidraw);

 signals:
  void deviceArrived(const QString& deviceName);
  void deviceRemoved(const QString& deviceName);

 private:
  void onMonitorReadable();
  void rememberPresentUnits();

  udev* m_udev = nullptr;
  udev_monitor* m_monitor = nullptr;
  QSocketNotifier* m_notifier = nullptr;
  QSet<QString> m_present;  // sys paths of the unit's hidraw nodes; removal can't read the parent
};

}  // namespace vestrano
