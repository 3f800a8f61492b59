// Configuration files: open, save, the recent files, unsaved changes, drag and drop.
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

int MainForm::configFilterIndex(const QString& fileName) const {
  return fileName.endsWith(QStringLiteral(".txt")) ? 1 : 0;
}

void MainForm::readDbFileButton_Click() {
  checkForUnsavedFile();
  const QStringList filters = nameFilters(QString::fromLatin1(kConfigFilter));
  int filter = 0;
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
  if (m_modifiedConfig && m_cfgSrc == CFG_FILE && !m_configFile.isEmpty()) SaveDatabase(m_configFile);
}

void MainForm::checkForUnsavedFile() {
  if (!m_modifiedConfig) return;
  if (m_cfgSrc == CFG_FILE) {
    const QString text =
        QStringLiteral("The configuration file is not saved:\n %1\nWould you like to save it ?")
            .arg(m_configFile);
    if (ask(QMessageBox::Question, QStringLiteral("Warning"), text, QMessageBox::Yes | QMessageBox::No) ==
        QMessageBox::Yes)
      SaveDatabase(m_configFile);
    return;
  }
  if (ask(QMessageBox::Question, QStringLiteral("Warning"),
          QStringLiteral("The configuration is not saved.\nWould you like to save it in file ?"),
          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
    saveDbFileButton_Click();
}

// --- recent files ---------------------------------------------------------------------------

void MainForm::setRecentFiles(const QStringList& files) {
  m_recentFiles = files.mid(0, kRecentFiles);
  m_recentMenu->clear();
  for (const QString& file : m_recentFiles) {
    QAction* action = m_recentMenu->addAction(file);
    connect(action, &QAction::triggered, this, [this, file] { openRecentFile(file); });
  }
  m_recentMenu->setEnabled(!m_recentFiles.isEmpty());
}

void MainForm::rememberRecentFile(const QString& fileName) {
  QStringList files = m_recentFiles;
  files.removeAll(fileName);
  files.prepend(fileName);
  setRecentFiles(files);
}

void MainForm::openRecentFile(const QString& fileName) {
  checkForUnsavedFile();
  if (!QFileInfo(fileName).isFile()) {
    QStringList files = m_recentFiles;
    files.removeAll(fileName);
    setRecentFiles(files);
    ask(QMessageBox::Critical, QStringLiteral("Error"),
        QStringLiteral("The file %1 does not exist any more.").arg(fileName), QMessageBox::Ok);
    return;
  }
  m_configDialog.remember(fileName);
  ReadDatabase(fileName);
}

// --- reading and writing ---------------------------------------------------------------------

void MainForm::runFileWork(const QString& fileName, const QString& busyText,
                           std::function<void(vestrano::UnitLink&)> work, std::function<void()> done) {
  if (!vestrano::UnitLink::needsLibrary(fileName)) {
    work(unitLink);
    done();
    return;
  }
  // The library's text codec waits for its lock, which a device job holds for its whole run.
  if (m_pendingFileWork++ == 0) QApplication::setOverrideCursor(Qt::BusyCursor);
  const QString sourceText = m_sourceBox->text();
  m_sourceBox->setText(busyText);
  m_statusLabel->setText(busyText);
  vestrano::Worker::CallOptions options;
  options.label = busyText;
  options.keepOnStop = true;
  m_worker->call<bool>(
      this,
      [work](vestrano::UnitLink& link) {
        work(link);
        return true;
      },
      [this, sourceText, done](bool) {
        // The source box shows the configuration's state again, with the mark of edits made meanwhile.
        m_sourceBox->setText(sourceText);
        if (m_modifiedConfig && sourceText.size() > 2 && !sourceText.endsWith(QLatin1Char('*')))
          m_sourceBox->setText(sourceText + QLatin1Char('*'));
        m_statusLabel->clear();
        if (--m_pendingFileWork == 0) QApplication::restoreOverrideCursor();
        done();
      },
      options);
}

bool MainFormImpl::ReadDatabase(const QString& fileName) {
  struct Sectors {
    bool read = false;
    QByteArray props;
    QByteArray tps;
    vestrano::Database report;  // why a file was refused
  };
  auto sectors = std::make_shared<Sectors>();
  auto loaded = std::make_shared<bool>(true);  // a file opened behind a device job counts as taken
  const quint64 generation = m_configGeneration;
  runFileWork(
      fileName,
      QStringLiteral("opening %1 after the running device job...").arg(QFileInfo(fileName).fileName()),
      [sectors, fileName](vestrano::UnitLink& link) {
        sectors->read = link.readDbSectors(fileName, sectors->props, sectors->tps, sectors->report);
      },
      [this, sectors, loaded, fileName, generation] {
        // Values the unit could not store as they read refuse the file as a bad one does.
        if (sectors->read) {
          vestrano::Database checked;
          vestrano::UnitLink::importDbSectors(sectors->props, sectors->tps, checked);
          sectors->report.failure = vestrano::UnitLink::valuesRefusal(checked);
          sectors->read = sectors->report.failure.isEmpty();
        }
        *loaded = sectors->read;
        if (!sectors->read) {
          // A refused file touches nothing: the current configuration stays.
          ask(QMessageBox::Critical, QStringLiteral("Error"),
              QStringLiteral("Cannot read %1:\n%2.\nThe current configuration stays.")
                  .arg(QDir::toNativeSeparators(fileName), sectors->report.failure),
              QMessageBox::Ok);
          return;
        }
        // Edits made while the file waited would be replaced: the question comes again.
        if (generation != m_configGeneration) checkForUnsavedFile();
        vestrano::Database db(m_genProperties);
        vestrano::UnitLink::importDbSectors(sectors->props, sectors->tps, db);
        if (m_view != View::Normal) ViewNormalMenuItem_Click();
        watchPropertiesChanges();
        m_transpondersList = *db.tpList;
        showEditedConfig();
        rebindEditors();
        ++m_configGeneration;
        SetConfigSource(fileName);
      });
  return *loaded;
}

void MainFormImpl::SaveDatabase(const QString& fileName) {
  auto db = std::make_shared<vestrano::Database>(m_genProperties, m_transpondersList);
  QByteArray block;
  if (!vestrano::UnitLink::encodeDb(*db, block)) {
    ShowErrorMsg(db->lastError);
    return;
  }
  db->genProps.reset();  // the models stay on this thread; the file work gets bytes
  auto written = std::make_shared<bool>(false);
  const quint64 generation = m_configGeneration;
  runFileWork(
      fileName,
      QStringLiteral("saving %1 after the running device job...").arg(QFileInfo(fileName).fileName()),
      [db, block, written, fileName](vestrano::UnitLink& link) {
        *written = link.writeDbFile(fileName, block, *db);
      },
      [this, db, written, fileName, generation] {
        if (*written) {
          SetConfigSource(fileName);
          if (generation != m_configGeneration) SetModifiedConfig();  // edits made meanwhile are not saved
          return;
        }
        if (db->lastError == vestrano::ERR_WRONG_PARAMS) {
          ShowErrorMsg(db->lastError);
          return;
        }
        ask(QMessageBox::Critical, QStringLiteral("Error"),
            QStringLiteral("The configuration was not saved in\n %1\nReason: %2")
                .arg(QDir::toNativeSeparators(fileName), db->failure),
            QMessageBox::Ok);
      });
}

// --- drag and drop ---------------------------------------------------------------------------

bool MainForm::MainForm_DragEnter(const QList<QUrl>& urls) const {
  for (const QUrl& url : urls)
    if (url.isLocalFile()) return true;
  return false;
}

bool MainForm::MainForm_DragDrop(const QList<QUrl>& urls) {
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
