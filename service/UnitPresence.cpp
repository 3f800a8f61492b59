/*
 * Locates the unit's hidraw nodes by scanning /sys/class/hidraw for entries whose device uevent
 * has a line exactly equal to the unit's HID id. findUnitNode returns the first match, or a null
 * string when none matches or another HID backend is in use. listUnitNodes returns every match
 * with its USB port, its HID device name and any reason the node cannot be opened, sorted by node
 * number.
 */
#include "service/UnitPresence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "unitlink/Platform.h"

namespace vestrano {

namespace {

// The kernel's HID id of the unit: bus USB (0003), vendor 04D8, product 003C.
constexpr const char* kUnitHidId = "HID_ID=0003:000004D8:0000003C";

}  // namespace

QString findUnitNode() {
  // Another backend (the simulated unit) has no node of its own.
  if (&unitlink::hidBackend() != unitlink::hidapiBackend().get()) return QString();
  // The first match in the listing's name order wins, unlike the numeric order of listUnitNodes.
  const QDir hidraw(QStringLiteral("/sys/class/hidraw"));
  for (const QString& node : hidraw.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
    QFile uevent(hidraw.filePath(node + QStringLiteral("/device/uevent")));
    if (!uevent.open(QIODevice::ReadOnly)) continue;
    // A line must equal the id as a whole; a prefix or added text does not match.
    for (const QByteArray& line : uevent.readAll().split('\n'))
      if (line == kUnitHidId) return QStringLiteral("/dev/") + node;
  }
  return QString();
}

QList<UnitNode> listUnitNodes() {
  QList<UnitNode> units;
  const QDir hidraw(QStringLiteral("/sys/class/hidraw"));
  for (const QString& name : hidraw.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
    QFile uevent(hidraw.filePath(name + QStringLiteral("/device/uevent")));
    if (!uevent.open(QIODevice::ReadOnly) || !uevent.readAll().split('\n').contains(kUnitHidId)) continue;
    UnitNode unit;
    unit.node = QStringLiteral("/dev/") + name;
    // .../1-2.3/1-2.3:1.0/0003:04D8:003C.0005: the HID device, below the USB interface of the port.
    const QFileInfo hid(QFileInfo(hidraw.filePath(name + QStringLiteral("/device"))).canonicalFilePath());
    unit.hidDevice = hid.fileName();
    const QString interface = QFileInfo(hid.path()).fileName();
    // The port is the interface name before its colon, so "1-2.3:1.0" gives "1-2.3"; a name
    // without a colon leaves the port empty.
    if (interface.contains(QLatin1Char(':'))) unit.port = interface.section(QLatin1Char(':'), 0, 0);
    const QByteArray path = unit.node.toLocal8Bit();
    // A node this process may not both read and write is still listed, with the reason in problem.
    if (::access(path.constData(), R_OK | W_OK) != 0) {
      const int error = errno;
      unit.problem = QStringLiteral("cannot be opened (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
      if (error == EACCES || error == EPERM)
        unit.problem += QStringLiteral(": install the udev rule 70-vestrano.rules (see the README)");
    }
    units.append(unit);
  }
  // The number after "/dev/hidraw", so hidraw10 sorts after hidraw2 rather than before it as text
  // would.
  const auto number = [](const UnitNode& u) { return u.node.mid(int(std::strlen("/dev/hidraw"))).toInt(); };
  std::sort(units.begin(), units.end(), [&](const UnitNode& a, const UnitNode& b) { return number(a) < number(b); });
  return units;
}

}  // namespace vestrano
