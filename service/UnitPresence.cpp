#include "service/UnitPresence.h"

#include <QDir>
#include <QFile>

#include "unitlink/Platform.h"

namespace vestrano {

namespace {

// The kernel's HID id of the unit: bus USB (0003), vendor 04D8, product 003C.
constexpr const char* kUnitHidId = "HID_ID=0003:000004D8:0000003C";

}  // namespace

QString findUnitNode() {
  // Another backend (the simulated unit) has no node of its own.
  if (&unitlink::hidBackend() != unitlink::hidapiBackend().get()) return QString();
  const QDir hidraw(QStringLiteral("/sys/class/hidraw"));
  for (const QString& node : hidraw.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
    QFile uevent(hidraw.filePath(node + QStringLiteral("/device/uevent")));
    if (!uevent.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : uevent.readAll().split('\n'))
      if (line == kUnitHidId) return QStringLiteral("/dev/") + node;
  }
  return QString();
}

}  // namespace vestrano
