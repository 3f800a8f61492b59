/*
 * Gathers the support bundle's parts and writes them as a zip. collectSupportBundle runs one
 * reader per part in a fixed order. Each reader returns a BundlePart whose problem text explains a
 * failed read. The readers that need the unit run only when the options say it is reachable.
 * parts.txt, listing every outcome, is then put first. writeSupportBundle compresses the parts in
 * memory with Poco and hands the bytes to an atomic, owner-only file write.
 */
#include "SupportBundle.h"

#include <QDateTime>
#include <QSysInfo>
#include <Poco/DateTime.h>
#include <Poco/Exception.h>
#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>
#include <cerrno>
#include <sstream>

#include "models/GenericProperties.h"
#include "service/StationChecks.h"
#include "service/TraceTail.h"
#include "service/UnitLink.h"
#include "service/log/LogDevice.h"
#include "unitlink/CUnitLink.h"
#include "unitlink/Platform.h"
#include "unitlink/Version.h"
#include "unitlink/codecs/AtomicFile.h"
#include "unitlink/codecs/TextConfig.h"

namespace vestrano {

namespace {

// A field holding a comma, quote, CR or LF is wrapped in quotes with inner quotes doubled, so say
// "hi" becomes "say ""hi""". Each record ends with CRLF.
QByteArray csvLine(const QStringList& fields) {
  QByteArray line;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    QByteArray field = fields[i].toUtf8();
    if (field.contains(',') || field.contains('"') || field.contains('\r') || field.contains('\n'))
      field = '"' + field.replace('"', "\"\"") + '"';
    line += (i ? "," : "") + field;
  }
  return line + "\r\n";
}

QString connectionName() {
  // The connection is USB when the library's active HID backend is the hidapi one, compared by
  // address; any other backend is named the simulated unit.
  return &unitlink::hidBackend() == unitlink::hidapiBackend().get() ? QStringLiteral("USB")
                                                                     : QStringLiteral("simulated unit");
}

BundlePart versionsPart(const SupportBundleOptions& options) {
  return {QStringLiteral("versions.txt"),
          QStringLiteral("%1\nlibunitlink %2.%3.%4\nQt %5 (built with %6)\n"
                         "Operating system: %7, kernel %8 %9\nConnection: %10\n")
              .arg(options.program)
              .arg(UNITLINK_VERSION_MAJOR)
              .arg(UNITLINK_VERSION_MINOR)
              .arg(UNITLINK_VERSION_PATCH)
              .arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR), QSysInfo::prettyProductName(),
                   QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture(), connectionName())
              .toUtf8(),
          {}};
}

BundlePart unitPart(UnitLink& link) {
  // readSerialNumber gives a null string only when the read failed, and that shows as "(not
  // read)".
  const QString serial = link.readSerialNumber();
  return {QStringLiteral("unit.txt"),
          QStringLiteral("Firmware version: %1\nBootloader version: %2\nSerial number: %3\n")
              .arg(link.getFirmware(), link.getBootloaderVersion(),
                   serial.isNull() ? QStringLiteral("(not read)") : serial)
              .toUtf8(),
          {}};
}

// The SIM PIN left out, every field of the APN after its name (user, password) masked.
bool maskedGeneralSector(const QByteArray& general, QByteArray& masked) {
  GenericProperties props;
  props.importData(reinterpret_cast<const uint8_t*>(general.constData()), int(general.size()));
  props.set_PIN(QString());
  QStringList apn = props.sim_apn().split(u',');
  // Index 0, the APN's name, is kept and every later field becomes ***: "internet,user,pass"
  // becomes "internet,***,***"; an APN without commas is left whole.
  for (qsizetype i = 1; i < apn.size(); ++i) apn[i] = QStringLiteral("***");
  props.set_sim_apn(apn.join(u','));
  // False when the changed properties cannot be encoded back into a sector.
  return UnitLink::encodeProperties(props, masked);
}

// The configuration as the unit holds it, as text. The transponder sector goes to the text codec
// as read: no model in between, so the oscillators other threads convert with stay untouched.
BundlePart configurationPart(UnitLink& link) {
  BundlePart part{QStringLiteral("configuration.txt"), {}, {}};
  QByteArray general;
  QByteArray transponders;
  // Both sectors are needed; either read failing drops the whole part.
  if (!link.readSector(flash::kGeneral1, general) || !link.readSector(flash::kTransponders1, transponders)) {
    part.problem = QStringLiteral("cannot read the configuration from the unit");
    return part;
  }
  QByteArray masked;
  if (!maskedGeneralSector(general, masked)) {
    part.problem = QStringLiteral("the unit's configuration cannot be encoded again with its secrets masked");
    return part;
  }
  const QByteArray image = masked + transponders;
  // configText is given only a pointer, so the buffer must hold both full sectors first; a shorter
  // image becomes a problem instead of being read.
  if (image.size() < qsizetype(2 * flash::kSectorSize)) {
    part.problem = QStringLiteral("the unit's configuration is shorter than its two sectors");
    return part;
  }
  part.content = "# The SIM PIN is left out and the APN's user and password are masked.\n" +
                 QByteArray::fromStdString(
                     unitlink::codecs::configText(reinterpret_cast<const unsigned char*>(image.constData())));
  return part;
}

BundlePart eventLogPart() {
  BundlePart part{QStringLiteral("eventlog.csv"), {}, {}};
  QList<LogMsg> records;
  // Silent: the records would push the trace lines that support wants out of the kept tail.
  if (!eventlog::readUnitLog(CUnitLink::getInstance(), &records, eventlog::LogTrace::silent())) {
    part.problem = QStringLiteral("cannot read the event log (or it holds no written page)");
    return part;
  }
  part.content = csvLine({QStringLiteral("number"), QStringLiteral("event"), QStringLiteral("date_time"),
                          QStringLiteral("offset_min"), QStringLiteral("description")});
  int number = 0;
  // Records are numbered from 1 in the order readUnitLog returned them; an undated record gets an
  // empty date_time field.
  for (const LogMsg& m : records)
    part.content += csvLine({QString::number(++number), m.name(),
                             m.isDated() ? m.dateTime.toString(Qt::ISODate) : QString(),
                             QString::number(m.TimeOffset), m.desc()});
  return part;
}

// The tuning checks need a dish on the reference satellite: only the unattended ones run.
BundlePart selfTestPart(UnitLink& link) {
  QByteArray tests;
  for (const station::SelfTest& test : station::selfTests()) {
    // Each test runs through its member pointer in selfTests' order; a failure is recorded and
    // does not stop the loop.
    const bool passed = (link.*test.run)();
    tests += QStringLiteral("%1: %2 (%3)\n")
                 .arg(QString::fromLatin1(test.name), passed ? QStringLiteral("passed") : QStringLiteral("FAILED"),
                      QString::fromLatin1(test.caption))
                 .toUtf8();
  }
  return {QStringLiteral("selftest.txt"), tests, {}};
}

BundlePart simPart(UnitLink& link) {
  const SimStatus sim = link.getSimStatus();
  // The status text is written even when it is unknown, with the problem set beside it.
  return {QStringLiteral("sim.txt"), QStringLiteral("SIM status: %1\n").arg(UnitLink::getSimStatusString(sim)).toUtf8(),
          sim == SIM_UNKNOWN ? QStringLiteral("the modem gave no SIM status") : QString()};
}

BundlePart tracePart() {
  // Without routeTrace nothing was kept, so the part carries only its reason.
  if (!traceTailKept())
    return {QStringLiteral("trace.txt"), {}, QStringLiteral("this program does not keep the library's trace")};
  return {QStringLiteral("trace.txt"), traceTail(), {}};
}

}  // namespace

std::vector<BundlePart> collectSupportBundle(UnitLink& link, const SupportBundleOptions& options,
                                             const BundleProgress& progress) {
  struct Reader {
    const char* name;
    std::function<BundlePart()> read;
  };
  // Readers for the parts that need the unit, in archive order; they capture link by reference and
  // run only inside this call.
  const std::vector<Reader> unitReaders{
      {"unit.txt", [&] { return unitPart(link); }},
      {"configuration.txt", [&] { return configurationPart(link); }},
      {"eventlog.csv", [] { return eventLogPart(); }},
      {"selftest.txt", [&] { return selfTestPart(link); }},
      {"sim.txt", [&] { return simPart(link); }},
  };
  // Five unit readers plus versions.txt and trace.txt make 7; parts.txt is not counted.
  const int total = int(unitReaders.size()) + 2;
  int done = 0;
  // Progress is reported before each read, so versions.txt sees done 0 and trace.txt done 6 of 7.
  auto step = [&](const QString& name) {
    if (progress) progress(name, done, total);
    ++done;
  };

  std::vector<BundlePart> parts;
  step(QStringLiteral("versions.txt"));
  parts.push_back(versionsPart(options));
  for (const Reader& reader : unitReaders) {
    const QString name = QString::fromLatin1(reader.name);
    step(name);
    // With no unit reachable, each unit part gets a problem and the link is not touched.
    parts.push_back(options.unitReachable ? reader.read()
                                          : BundlePart{name, {}, QStringLiteral("no unit could be reached")});
  }
  step(QStringLiteral("trace.txt"));
  parts.push_back(tracePart());

  QByteArray index = QStringLiteral("Support bundle written by %1 on %2\n\n")
                         .arg(options.program, QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                         .toUtf8();
  for (const BundlePart& p : parts)
    index += (p.name + QStringLiteral(": ") +
              (p.problem.isEmpty() ? QStringLiteral("included") : QStringLiteral("not read: ") + p.problem) + u'\n')
                 .toUtf8();
  // Inserted after the index was built, so parts.txt comes first in the archive but does not list
  // itself.
  parts.insert(parts.begin(), BundlePart{QStringLiteral("parts.txt"), index, {}});
  return parts;
}

QStringList unreadParts(const std::vector<BundlePart>& parts) {
  QStringList unread;
  for (const BundlePart& p : parts)
    if (!p.problem.isEmpty()) unread << p.name + QStringLiteral(": ") + p.problem;
  return unread;
}

QString writeSupportBundle(const std::string& path, const std::vector<BundlePart>& parts) {
  std::ostringstream zip;
  try {
    // The in-memory string stream can seek, so the compressor is told the output is seekable.
    Poco::Zip::Compress compress(zip, true);
    // Every entry gets the same timestamp, the moment the archive is built.
    const Poco::DateTime now;
    for (const BundlePart& p : parts) {
      // Only parts with a problem and no content are left out; sim.txt with an unknown status
      // still goes in.
      if (!p.problem.isEmpty() && p.content.isEmpty()) continue;
      std::istringstream in(p.content.toStdString());
      compress.addFile(in, now, Poco::Path(p.name.toStdString()), Poco::Zip::ZipCommon::CM_DEFLATE);
    }
    compress.close();
  } catch (const Poco::Exception& e) {
    return QStringLiteral("cannot build the archive: ") + QString::fromStdString(e.displayText());
  }
  // Nothing touches the file until the whole archive exists in memory; errno from a failed write
  // is turned into the reason.
  if (!unitlink::codecs::writeFileAtomically(path, zip.str(), unitlink::codecs::NewFileAccess::OwnerOnly))
    return QString::fromStdString(unitlink::codecs::writeFailure(path, errno));
  return {};
}

}  // namespace vestrano
