// Configuration files: open, save, the recent files, unsaved changes, drag and drop; the unit's
// configuration history.
#include "MainFormImpl.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "ConfigHistoryDialog.h"

// Gives the position in the nameFilters(kConfigFilter) list: 1 for a name ending in ".txt", 0 for
// any other. For example, "site.txt" gives 1 and "site.bin" or "" gives 0. The match is
// case-sensitive, so "SITE.TXT" gives 0.
int MainForm::configFilterIndex(const QString& fileName) const {
  return fileName.endsWith(QStringLiteral(".txt")) ? 1 : 0;
}

void MainForm::readDbFileButton_Click() {
  checkForUnsavedFile();
  const QStringList filters = nameFilters(QString::fromLatin1(kConfigFilter));
  int filter = 0;
  // Only a remembered name longer than four characters picks the filter; a shorter or empty one
  // keeps the first filter.
  if (m_configDialog.fileName.size() > 4) filter = configFilterIndex(m_configDialog.fileName);
  const QString chosen = m_prompts->openFileName(this, m_configDialog, filters, filter);
  if (chosen.isEmpty()) return;
  m_configDialog.remember(chosen);
  ReadDatabase(chosen);
}

void MainForm::saveDbFileButton_Click() {
  const QStringList filters = nameFilters(QString::fromLatin1(kConfigFilter));
  const QString chosen =
      m_prompts->saveFileName(this, m_configDialog, filters, configFilterIndex(m_configDialog.fileName));
  if (chosen.isEmpty()) return;
  m_configDialog.remember(chosen);
  SaveDatabase(chosen);
}

void MainForm::saveToolStripMenuItem_Click() {
  // Saves silently only when the edits came from a named file; a configuration from the device or
  // of unknown source is left alone, with no question asked.
  if (m_modifiedConfig && m_cfgSrc == CFG_FILE && !m_configFile.isEmpty()) SaveDatabase(m_configFile);
}

// Callers go on to replace the configuration whatever the answer, so "No" gives up the edits.
// Nothing happens when nothing is modified.
void MainForm::checkForUnsavedFile() {
  if (!m_modifiedConfig) return;
  if (m_cfgSrc == CFG_FILE) {
    const QString text =
        tr("The configuration file is not saved:\n %1\nWould you like to save it ?")
            .arg(m_configFile);
    if (ask(QMessageBox::Question, tr("Warning"), text, QMessageBox::Yes | QMessageBox::No) ==
        QMessageBox::Yes)
      SaveDatabase(m_configFile);
    return;
  }
  // With no file behind the configuration, saving goes through the save dialog. Cancelling that
  // dialog saves nothing, and the caller still goes on.
  if (ask(QMessageBox::Question, tr("Warning"),
          tr("The configuration is not saved.\nWould you like to save it in file ?"),
          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
    saveDbFileButton_Click();
}

// --- recent files ---------------------------------------------------------------------------

void MainForm::setRecentFiles(const QStringList& files) {
  // The list is cut to kRecentFiles entries and the menu is rebuilt from scratch. Each action
  // captures its own copy of the path, so a later change to the list does not retarget it.
  m_recentFiles = files.mid(0, kRecentFiles);
  m_recentMenu->clear();
  for (const QString& file : m_recentFiles) {
    QAction* action = m_recentMenu->addAction(file);
    connect(action, &QAction::triggered, this, [this, file] { openRecentFile(file); });
  }
  // An empty list leaves the menu disabled rather than showing it empty.
  m_recentMenu->setEnabled(!m_recentFiles.isEmpty());
}

void MainForm::rememberRecentFile(const QString& fileName) {
  // Moves the name to the front without duplicating it. For example, remembering "a" in [b, a, c]
  // gives [a, b, c]. When the list is full, setRecentFiles drops the last entry.
  QStringList files = m_recentFiles;
  files.removeAll(fileName);
  files.prepend(fileName);
  setRecentFiles(files);
}

void MainForm::openRecentFile(const QString& fileName) {
  checkForUnsavedFile();
  // A file that has gone is dropped from the list before the error is shown. The unsaved-changes
  // question has already been asked by then.
  if (!QFileInfo(fileName).isFile()) {
    QStringList files = m_recentFiles;
    files.removeAll(fileName);
    setRecentFiles(files);
    ask(QMessageBox::Critical, tr("Error"),
        tr("The file %1 does not exist any more.").arg(fileName), QMessageBox::Ok);
    return;
  }
  m_configDialog.remember(fileName);
  ReadDatabase(fileName);
}

// --- reading and writing ---------------------------------------------------------------------

// Files never touch the unit (the codec takes no device lock): they open and save at once, also
// while a device job runs.
bool MainFormImpl::ReadDatabase(const QString& fileName) {
  QByteArray props;
  QByteArray tps;
  vestrano::Database report;  // why a file was refused
  // On refusal, report.failure carries the reason shown below; on success, props and tps hold the
  // raw sectors.
  bool read = vestrano::UnitLink::readDbSectors(fileName, props, tps, report);
  // Values the unit could not store as they read refuse the file as a bad one does.
  if (read) {
    // The check imports into a throwaway Database, so a file with values the unit cannot store is
    // refused before anything in the window changes.
    vestrano::Database checked;
    vestrano::UnitLink::importDbSectors(props, tps, checked);
    report.failure = vestrano::UnitLink::valuesRefusal(checked);
    read = report.failure.isEmpty();
  }
  if (!read) {
    // A refused file touches nothing: the current configuration stays.
    ask(QMessageBox::Critical, tr("Error"),
        tr("Cannot read %1:\n%2.\nThe current configuration stays.")
            .arg(QDir::toNativeSeparators(fileName), report.failure),
        QMessageBox::Ok);
    return false;
  }
  // The second import goes into a Database built on the window's properties. Its transponder list
  // then replaces the window's list.
  vestrano::Database db(m_genProperties);
  vestrano::UnitLink::importDbSectors(props, tps, db);
  // The configuration is shown in the normal view, whichever view was open.
  if (m_view != View::Normal) ViewNormalMenuItem_Click();
  watchPropertiesChanges();
  m_transpondersList = *db.tpList;
  showEditedConfig();
  rebindEditors();
  // A device write that is running compares this generation when it ends. A file opened meanwhile
  // therefore keeps its changes marked as unsaved.
  ++m_configGeneration;
  SetConfigSource(fileName);
  return true;
}

void MainFormImpl::SaveDatabase(const QString& fileName) {
  vestrano::Database db(m_genProperties, m_transpondersList);
  QByteArray block;
  // An encode failure reports db.lastError and leaves the file untouched.
  if (!vestrano::UnitLink::encodeDb(db, block)) {
    ShowErrorMsg(db.lastError);
    return;
  }
  if (vestrano::UnitLink::writeDbFile(fileName, block, db)) {
    SetConfigSource(fileName);
    return;
  }
  // A value the unit cannot store is reported through the common error message; any other write
  // failure shows the codec's reason text.
  if (db.lastError == vestrano::ERR_WRONG_PARAMS) {
    ShowErrorMsg(db.lastError);
    return;
  }
  ask(QMessageBox::Critical, tr("Error"),
      tr("The configuration was not saved in\n %1\nReason: %2").arg(QDir::toNativeSeparators(fileName), db.failure),
      QMessageBox::Ok);
}

// --- drag and drop ---------------------------------------------------------------------------

bool MainForm::MainForm_DragEnter(const QList<QUrl>& urls) const {
  // The drag is offered a copy if any URL is a local file; the drop itself then insists on exactly
  // one.
  for (const QUrl& url : urls)
    if (url.isLocalFile()) return true;
  return false;
}

bool MainForm::MainForm_DragDrop(const QList<QUrl>& urls) {
  // Only a single local file ending in ".bin" or ".txt" (case-sensitive) is read; anything else is
  // refused without a message.
  if (urls.size() != 1 || !urls.constFirst().isLocalFile()) return false;
  const QString path = urls.constFirst().toLocalFile();
  if (!path.endsWith(QStringLiteral(".bin")) && !path.endsWith(QStringLiteral(".txt"))) return false;
  // Unsaved changes would be lost silently otherwise.
  checkForUnsavedFile();
  return ReadDatabase(path);
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_mainViewPanel) {
    if (event->type() == QEvent::DragEnter) {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      if (drag->mimeData()->hasUrls() && MainForm_DragEnter(drag->mimeData()->urls())) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      }
      // Drag-enter events on the panel are consumed even when they are not accepted, so the panel
      // never sees them.
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      if (drop->mimeData()->hasUrls()) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        const QList<QUrl> urls = drop->mimeData()->urls();
        // Leave the drag-and-drop loop before any question is asked.
        QMetaObject::invokeMethod(
            this, [this, urls] { MainForm_DragDrop(urls); }, Qt::QueuedConnection);
      }
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- configuration history ---------------------------------------------------------------

// The unit's serial number names its history folder: it is read on the worker, then the dialog
// lists what is kept for it.
void MainFormImpl::ShowConfigHistory() {
  // The serial number can only be read from a connected unit, so the check comes before any job is
  // begun.
  if (!m_connected) {
    ask(QMessageBox::Information, tr("Configuration history"),
        tr("No unit is connected.\nConnect the unit whose configuration history you want to see."),
        QMessageBox::Ok);
    return;
  }
  vestrano::Worker::CallOptions options;
  options.label = tr("Read the serial number");
  const int job = beginDeviceJob(options.label, tr("The configuration history was not shown.\n"
                                                               "Nothing on the unit was changed."));
  m_worker->call<QString>(
      this, [](vestrano::UnitLink& link) { return link.readSerialNumber().trimmed(); },
      [this, job](QString serial) {
        // False means a removal already ended the job and said so; the dialog is not opened.
        if (!endDeviceJob(job)) return;
        QByteArray general;
        QByteArray tps;
        QString problem;
        // When the window's configuration cannot be encoded, the dialog gets the problem text and
        // empty sectors instead.
        if (!vestrano::UnitLink::encodeProperties(*m_genProperties, general))
          problem = tr("holds values the unit cannot store");
        else
          tps = vestrano::UnitLink::encodeTransponders(m_transpondersList);
        ConfigHistoryDialog dialog(serial, vestrano::ConfigHistory::list(serial), general, tps, problem, this);
        if (!m_prompts->exec(&dialog)) return;
        const vestrano::HistoryEntry* entry = dialog.chosenEntry();
        // A cancelled dialog, no choice or an entry that is not valid writes nothing.
        if (!entry || !entry->valid()) return;
        if (ask(QMessageBox::Question, tr("Warning"),
                tr("Write the configuration of %1 back into the device?\nIt replaces the whole "
                               "configuration of the device (what it holds now is kept in the history).\n"
                               "Differences to the configuration in the window: %2")
                    .arg(ConfigHistoryDialog::dateText(entry->when), dialog.differencesText()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
          return;
        restoreHistoryEntry(*entry);
      },
      options);
}

void MainFormImpl::restoreHistoryEntry(const vestrano::HistoryEntry& entry) {
  // A second write while one is running is ignored without a word.
  if (m_writingDevice) return;
  // Carries everything the worker learned back to the window in one value.
  struct Restored {
    bool written = false;
    QStringList notes;  // why no history entry was kept, entries dropped
    vestrano::Worker::ConfigSectors back;
  };
  const QString when = ConfigHistoryDialog::dateText(entry.when);
  m_writingDevice = true;
  updateDeviceControls();
  const int job = beginDeviceJob(tr("Restore configuration"),
                                 tr("The unit may now hold part of the restored configuration: plug "
                                                "it in again and restore it once more."));
  std::function<Restored(vestrano::UnitLink&)> restore = [entry, when](vestrano::UnitLink& link) {
    Restored r;
    {
      // A restore is a write like any other: what it replaces is kept too, so it can be undone.
      vestrano::ConfigWrite history(QStringLiteral("window: Restore configuration of %1 (%2)").arg(when, entry.id));
      // The && means the transponder pair is written only after the general pair succeeds.
      r.written = link.writeSectorPair(entry.general, vestrano::flash::kGeneral1, vestrano::flash::kGeneral2) &&
                  link.writeSectorPair(entry.transponders, vestrano::flash::kTransponders1,
                                       vestrano::flash::kTransponders2);
      // The history record is finished and its notes taken inside this block, before the sectors
      // are read back.
      history.finish();
      r.notes = history.notes();
    }
    if (r.written) {
      // Only the first copy of each pair is read back for the comparison.
      r.back.generalRead = link.readSector(vestrano::flash::kGeneral1, r.back.general);
      r.back.transpondersRead = link.readSector(vestrano::flash::kTransponders1, r.back.transponders);
    }
    return r;
  };
  m_worker->call<Restored>(this, std::move(restore), [this, entry, when, job](Restored r) {
    // Only checked here, not ended: the success path hands the job to onConfigRead, which ends it.
    if (!isDeviceJobRunning(job)) return;  // cut by a removal: said then
    m_writingDevice = false;
    updateDeviceControls();
    const QString notes = r.notes.isEmpty() ? QString() : QStringLiteral("\n") + r.notes.join(u'\n');
    if (!r.written) {
      endDeviceJob(job);
      ask(QMessageBox::Critical, tr("Error"), vestrano::partialWriteMessage() + notes, QMessageBox::Ok);
      return;
    }
    // What the window shows and says is what the unit now holds; the trailer is stamped anew on
    // every write, so only the payload is compared.
    constexpr qsizetype kPayload = 1020;
    // For example, a read-back shorter than 1020 bytes, or one differing within its first 1020
    // bytes, counts as not holding the entry.
    const bool holds = r.back.generalRead && r.back.transpondersRead &&
                       r.back.general.size() >= kPayload && r.back.transponders.size() >= kPayload &&
                       r.back.general.first(kPayload) == entry.general.first(kPayload) &&
                       r.back.transponders.first(kPayload) == entry.transponders.first(kPayload);
    if (!holds) {
      endDeviceJob(job);
      ask(QMessageBox::Critical, tr("Error"),
          tr("The configuration of %1 was written, but the device does not hold it when read back.\n"
                         "Restore it once more.")
                  .arg(when) +
              notes,
          QMessageBox::Ok);
      return;
    }
    // The window shows what the unit now holds: the sectors just read back, taken as a read from
    // the device is (whichever tab is in front; the job ends there).
    onConfigRead(r.back, false, job);
    ask(QMessageBox::Information, QString::fromLatin1(kProgramName),
        tr("The configuration of %1 was written back into the device; the window shows it as read "
                       "back.\nWhat it replaced is kept in the configuration history.\n"
                       "Please disconnect device from USB to test changes.")
                .arg(when) +
            notes,
        QMessageBox::Ok);
  });
}
