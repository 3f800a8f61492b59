// The configuration history's hook: every configuration write of the wrapper (both sector
// pairs, the database image) first keeps what the unit held.
#include <QFile>
#include <optional>

#include "models/ConfigImage.h"
#include "service/ConfigHistory.h"
#include "service/FirmwarePlan.h"
#include "service/TextConv.h"
#include "service/UnitLink.h"
#include "service/log/LogDevice.h"

namespace vestrano {

namespace {

// The innermost open ConfigWrite of this thread; each one points to the one opened before it
// through m_outer, so together they form a stack per thread.
thread_local ConfigWrite* t_active = nullptr;

}  // namespace

// Pushes itself, with the previous innermost becoming m_outer; ConfigWrites must therefore end in
// the reverse order of opening, as scoped objects do.
ConfigWrite::ConfigWrite(QString writer) : m_writer(std::move(writer)), m_outer(t_active) { t_active = this; }

ConfigWrite::~ConfigWrite() {
  finish();
  // Pops only after finish(), restoring the outer one for later writes.
  t_active = m_outer;
}

ConfigWrite* ConfigWrite::active() { return t_active; }

void ConfigWrite::keepBefore(UnitLink& link) {
  // m_tried is set before reading, so a failed read or store is not retried by later writes under
  // the same ConfigWrite.
  if (m_tried) return;
  m_tried = true;
  HistoryEntry entry;
  if (!link.readSector(flash::kGeneral1, entry.general) || !link.readSector(flash::kTransponders1, entry.transponders)) {
    m_notes << QStringLiteral("the configuration the unit held could not be read: it is not kept in the history");
    return;
  }
  entry.serial = link.readSerialNumber().trimmed();
  entry.writer = m_writer;
  // Stored with this summary first, so a write that never reaches finish() still leaves an entry
  // saying so.
  entry.summary = QStringLiteral("(the write did not end)");
  if (const QString why = ConfigHistory::store(entry, &m_notes); !why.isEmpty()) {
    m_notes << QStringLiteral("the configuration the unit held could not be kept in the history: ") + why;
    return;
  }
  // The entry is kept only when store gave no reason; kept() then depends on the id it holds.
  m_entry = entry;
}

void ConfigWrite::connectionChanged() {
  // Walks the whole stack: each entry is completed against the unit it began with, then reset so
  // that the next write reads the new unit again. The writer and the notes remain.
  for (ConfigWrite* write = t_active; write; write = write->m_outer) {
    write->finish();
    write->m_tried = write->m_finished = write->m_failed = false;
    write->m_entry = HistoryEntry();
    write->m_afterGeneral = write->m_afterTransponders = QByteArray();
  }
}

void ConfigWrite::written(unsigned address, const QByteArray& sector) {
  // Only copy 1 is recorded; the same bytes go to copy 2.
  if (address == flash::kGeneral1) m_afterGeneral = sector;
  if (address == flash::kTransponders1) m_afterTransponders = sector;
}

void ConfigWrite::finish() {
  if (m_finished) return;
  m_finished = true;
  if (m_entry.id.isEmpty()) return;
  // The entry as stored, with what replaced it.
  HistoryEntry entry = m_entry;
  if (m_failed) {
    entry.summary = QStringLiteral("the write failed; the unit may hold part of it");
  } else {
    // A sector that was not written is compared with its own earlier contents, so the summary
    // names only what changed.
    const QByteArray& general = m_afterGeneral.isNull() ? entry.general : m_afterGeneral;
    const QByteArray& transponders = m_afterTransponders.isNull() ? entry.transponders : m_afterTransponders;
    entry.summary = ConfigHistory::differences(entry.general, entry.transponders, general, transponders);
  }
  if (const QString why = ConfigHistory::store(entry); !why.isEmpty())
    m_notes << QStringLiteral("the history entry could not be completed: ") + why;
}

bool UnitLink::loadFile(const QString& fileName) {
  const std::string path = toFileName(fileName);
  std::optional<ConfigWrite> own;
  ConfigWrite* write = nullptr;
  UnitDescription unit;
  // History is kept only when the library could query the unit and the firmware plan for its
  // regions touches the configuration; otherwise nothing is kept, even with a ConfigWrite open.
  if (lib().describeUnit(unit) && unit.queried && planFirmware(path, unit.regions).touchesConfiguration) {
    write = ConfigWrite::active();
    if (!write) write = &own.emplace(QStringLiteral("firmware image"));
    write->keepBefore(*this);
  }
  bool loaded = false;
  {
    AutoProgress progress(lib(), makeStdFun(progressDelegate));
    loaded = lib().loadFile(path);
  }
  if (write) {
    QByteArray general, transponders;
    // When the read-back fails nothing is recorded, and finish() then compares the earlier
    // contents with themselves.
    if (!loaded) {
      write->failed();
    } else if (readSector(flash::kGeneral1, general) && readSector(flash::kTransponders1, transponders)) {
      write->written(flash::kGeneral1, general);
      write->written(flash::kTransponders1, transponders);
    }
  }
  return loaded;
}

bool UnitLink::loadBinaryDB(const QString& fileName) {
  std::optional<ConfigWrite> own;
  ConfigWrite* write = ConfigWrite::active();
  if (!write) write = &own.emplace(QStringLiteral("database image"));
  // A database image always counts as a configuration write, so what the unit held is kept before
  // it loads.
  write->keepBefore(*this);
  const bool written = lib().loadBinaryDB(toFileName(fileName));
  if (!written) {
    write->failed();
    return false;
  }
  // What the image placed, as the unit now holds it.
  QByteArray general, transponders;
  if (readSector(flash::kGeneral1, general) && readSector(flash::kTransponders1, transponders)) {
    write->written(flash::kGeneral1, general);
    write->written(flash::kTransponders1, transponders);
  }
  return true;
}

}  // namespace vestrano
