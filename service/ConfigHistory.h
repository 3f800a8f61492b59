// The configuration history: what a unit held before each write over it, kept per unit under
// $XDG_DATA_HOME/vestrano/history/<serial or "no-serial">/, one file per entry (owner only:
// the general sector holds the SIM PIN as the .bin format keeps it). The newest kKeptPerUnit
// entries of a unit are kept; an entry that cannot be read is skipped and named, never fatal.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace vestrano {

struct HistoryEntry {
  QString id;              // the file's base name; sorts by date ("20261214-040122-123-00")
  QDateTime when;          // UTC
  QString writer;          // what wrote over it: "unitctl config set interval", "window: Write to device"
  QString serial;          // the unit's serial number as read; empty when it gave none
  QString summary;         // one line: what the write changed (names only, never values)
  QByteArray general;      // 1024 bytes, the unit's general sector (copy 1) as read
  QByteArray transponders; // 1024 bytes, its transponder sector

  bool valid() const { return general.size() == 1024 && transponders.size() == 1024; }
};

struct HistoryListing {
  QList<HistoryEntry> entries;  // newest first
  QStringList problems;         // one line per entry skipped because it could not be read
};

class ConfigHistory {
 public:
  static constexpr int kKeptPerUnit = 50;

  // $XDG_DATA_HOME/vestrano/history (~/.local/share/... when unset).
  static QString rootFolder();
  // A serial number made only of letters, digits, "-" and "_" names the folder; anything else
  // (a blank unit's flash, no answer) is kept under "no-serial".
  static QString folderName(const QString& serial);
  static QString unitFolder(const QString& serial);

  // Writes the entry (a new id when it has none; the same file again when it has one),
  // atomically and readable by its owner only, then drops the unit's oldest entries past
  // kKeptPerUnit. Empty on success, else why; `notes` gets what the user should know
  // (entries dropped).
  static QString store(HistoryEntry& entry, QStringList* notes = nullptr);
  static HistoryListing list(const QString& serial);

  // One line naming what differs between two configurations: parameter names and transponder
  // numbers, never values ("interval, PIN; transponders 3, 5"), "no change" when equal.
  static QString differences(const QByteArray& generalA, const QByteArray& transpondersA,
                             const QByteArray& generalB, const QByteArray& transpondersB);

  // The entry's file format, for tests and tools.
  static QByteArray encode(const HistoryEntry& entry);
  // False with `why` when the bytes are no readable entry.
  static bool decode(const QByteArray& bytes, HistoryEntry& entry, QString& why);
};

}  // namespace vestrano
