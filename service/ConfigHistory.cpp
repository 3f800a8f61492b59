/*
 * Keeps snapshots of a unit's two 1024-byte sectors as indented JSON files, one folder per serial,
 * and lists and compares them. store fills in the entry's time and id, writes the file atomically
 * with owner-only access, and then prunes the oldest files beyond kKeptPerUnit. list reads the
 * folder newest first, decoding each file and collecting a problem line for each file it cannot
 * use instead of failing. differences summarises two configurations by property name and by
 * transponder number.
 */
#include "service/ConfigHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>

#include "models/ConfigImage.h"
#include "models/GenericProperties.h"
#include "models/PropertyTable.h"
#include "unitlink/codecs/AtomicFile.h"

namespace vestrano {

namespace {

// decode refuses any file whose format tag differs or whose version is not exactly this one.
constexpr auto kFormat = "vestrano-config-history";
constexpr int kFormatVersion = 1;
// Both sectors must decode to exactly this many bytes; 1023 or 1025 is refused.
constexpr int kSector = 1024;

// Ids start with a zero-padded UTC stamp, so name order is time order. store prunes from the
// front, and list walks the result backwards.
QStringList entryFiles(const QDir& folder) {
  // Names sort by date; the newest last.
  return folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
}

QString fileOf(const QString& folder, const QString& id) { return folder + u'/' + id + QStringLiteral(".json"); }

}  // namespace

QString ConfigHistory::rootFolder() {
  // GenericDataLocation follows $XDG_DATA_HOME, else ~/.local/share.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vestrano/history");
}

// Only 1 to 64 letters, digits, underscores or hyphens pass. Anything else, including an empty
// serial or one holding a slash or dot, shares the "no-serial" folder.
QString ConfigHistory::folderName(const QString& serial) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
  return plain.match(serial).hasMatch() ? serial : QStringLiteral("no-serial");
}

QString ConfigHistory::unitFolder(const QString& serial) { return rootFolder() + u'/' + folderName(serial); }

// The date is written in UTC with milliseconds and the sectors as base64. The id is not written,
// because list takes it from the file name.
QByteArray ConfigHistory::encode(const HistoryEntry& entry) {
  const QJsonObject o{{"format", kFormat},
                      {"version", kFormatVersion},
                      {"date", entry.when.toUTC().toString(Qt::ISODateWithMs)},
                      {"writer", entry.writer},
                      {"serial", entry.serial},
                      {"summary", entry.summary},
                      {"general", QString::fromLatin1(entry.general.toBase64())},
                      {"transponders", QString::fromLatin1(entry.transponders.toBase64())}};
  return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Checks run in order: JSON object, format, version, date, then the two sectors. The result is
// built in a local entry and moved out only on success, so on failure the caller's entry is
// untouched and why holds the reason.
bool ConfigHistory::decode(const QByteArray& bytes, HistoryEntry& entry, QString& why) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) {
    why = QStringLiteral("not a history entry (%1)").arg(error.error != QJsonParseError::NoError
                                                            ? error.errorString()
                                                            : QStringLiteral("no object"));
    return false;
  }
  const QJsonObject o = doc.object();
  if (o.value("format").toString() != QLatin1StringView(kFormat)) {
    why = QStringLiteral("not a history entry");
    return false;
  }
  if (o.value("version").toInt() != kFormatVersion) {
    why = QStringLiteral("written by another version (format %1)").arg(o.value("version").toInt());
    return false;
  }
  HistoryEntry e;
  e.when = QDateTime::fromString(o.value("date").toString(), Qt::ISODateWithMs);
  e.writer = o.value("writer").toString();
  e.serial = o.value("serial").toString();
  e.summary = o.value("summary").toString();
  // AbortOnBase64DecodingErrors makes malformed base64 fail outright instead of yielding partial
  // bytes.
  const auto sector = [&](const char* name, QByteArray& out) {
    const auto decoded = QByteArray::fromBase64Encoding(o.value(QLatin1StringView(name)).toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kSector) return false;
    out = decoded.decoded;
    return true;
  };
  if (!e.when.isValid()) {
    why = QStringLiteral("no valid date");
    return false;
  }
  if (!sector("general", e.general) || !sector("transponders", e.transponders)) {
    why = QStringLiteral("its configuration is damaged (each sector must be 1024 bytes)");
    return false;
  }
  entry = std::move(e);
  return true;
}

// Fills the entry in place, so the caller learns the chosen time and id. A missing time becomes
// the current UTC time, and the id is the stamp plus the first free two-digit suffix: "-00", then
// "-01" when that file exists. When all 100 suffixes are taken, the write is refused.
QString ConfigHistory::store(HistoryEntry& entry, QStringList* notes) {
  const QString folder = unitFolder(entry.serial);
  if (!QDir().mkpath(folder)) return QStringLiteral("cannot create %1").arg(folder);
  // The folder itself is the owner's alone, like the files in it.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (!entry.when.isValid()) entry.when = QDateTime::currentDateTimeUtc();
  if (entry.id.isEmpty()) {
    const QString stamp = entry.when.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    for (int n = 0; n < 100 && entry.id.isEmpty(); ++n) {
      const QString id = stamp + QStringLiteral("-%1").arg(n, 2, 10, QLatin1Char('0'));
      if (!QFileInfo::exists(fileOf(folder, id))) entry.id = id;
    }
    if (entry.id.isEmpty()) return QStringLiteral("too many entries at %1").arg(stamp);
  }
  const QByteArray bytes = encode(entry);
  const std::string path = QFile::encodeName(fileOf(folder, entry.id)).toStdString();
  // writeFailure reads errno right after the failed write, before any other call can change it.
  if (!unitlink::codecs::writeFileAtomically(path, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                             unitlink::codecs::NewFileAccess::OwnerOnly))
    return QString::fromStdString(unitlink::codecs::writeFailure(path, errno));

  // Pruning runs after the write, so the new entry counts toward kKeptPerUnit. A file that fails
  // to be removed still leaves the list, so the loop ends, but it is not counted as dropped.
  QDir dir(folder);
  QStringList files = entryFiles(dir);
  int dropped = 0;
  while (files.size() > kKeptPerUnit) {
    if (dir.remove(files.takeFirst())) ++dropped;
  }
  if (dropped > 0 && notes)
    *notes << QStringLiteral("the history keeps the newest %1 configurations of a unit; %2 older %3 removed")
                  .arg(kKeptPerUnit)
                  .arg(dropped)
                  .arg(dropped == 1 ? QStringLiteral("one was") : QStringLiteral("ones were"));
  return {};
}

// A missing folder gives an empty listing. Files over 64 KiB are refused before being read. The id
// is the file name without ".json", and every skipped file adds a problem line naming it.
HistoryListing ConfigHistory::list(const QString& serial) {
  HistoryListing listing;
  const QDir dir(unitFolder(serial));
  if (!dir.exists()) return listing;
  const QStringList files = entryFiles(dir);
  for (auto it = files.crbegin(); it != files.crend(); ++it) {
    QFile file(dir.filePath(*it));
    HistoryEntry entry;
    QString why;
    if (!file.open(QIODevice::ReadOnly)) {
      why = file.errorString();
    } else if (file.size() > 64 * 1024) {
      why = QStringLiteral("too large for a history entry");
    } else if (decode(file.readAll(), entry, why)) {
      entry.id = it->chopped(5);
      listing.entries << entry;
      continue;
    }
    listing.problems << QStringLiteral("%1: %2; skipped").arg(file.fileName(), why);
  }
  return listing;
}

// The general sectors are compared only when their bytes differ, and then by decoding both and
// comparing every property in the table. Transponder records are compared slot by slot, with an
// erased slot counted as zero. The result looks like "<names>; transponders 2, 5", or "no change".
QString ConfigHistory::differences(const QByteArray& generalA, const QByteArray& transpondersA,
                                   const QByteArray& generalB, const QByteArray& transpondersB) {
  QStringList names;
  if (generalA != generalB) {
    GenericProperties a, b;
    a.importData(reinterpret_cast<const uint8_t*>(generalA.constData()), int(generalA.size()));
    b.importData(reinterpret_cast<const uint8_t*>(generalB.constData()), int(generalB.size()));
    for (const PropertyInfo& info : propertyTable())
      if (info.get(a) != info.get(b)) names << QString::fromLatin1(info.name);
  }
  // An erased record and a zero one both mean an unused slot.
  const auto record = [](const QByteArray& sector, std::size_t i) {
    const QByteArray r = sector.mid(qsizetype(i * kRecordSize), qsizetype(kRecordSize));
    return r.count(char(0xFF)) == r.size() ? QByteArray(r.size(), '\0') : r;
  };
  QStringList numbers;
  for (std::size_t i = 0; i < kTransponderCount; ++i)
    if (record(transpondersA, i) != record(transpondersB, i)) numbers << QString::number(i + 1);
  QStringList parts;
  if (!names.isEmpty()) parts << names.join(QStringLiteral(", "));
  if (!numbers.isEmpty())
    parts << (numbers.size() == 1 ? QStringLiteral("transponder ") : QStringLiteral("transponders ")) +
                 numbers.join(QStringLiteral(", "));
  return parts.isEmpty() ? QStringLiteral("no change") : parts.join(QStringLiteral("; "));
}

}  // namespace vestrano
