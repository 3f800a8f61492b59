// Work on the connected unit: read and write its configuration, update firmware, write a db image.
#include "MainFormImpl.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "models/ConfigImage.h"
#include "service/FirmwarePlan.h"
#include "service/TextConv.h"

using vestrano::GenericProperties;
using vestrano::Transponder;

namespace {

void applyLOfs(const GenericProperties& props) {
  const QList<quint16>& lofs = props.tp_lof();
  Transponder::setLOfs(std::span<const uint16_t>(lofs.constData(), std::size_t(lofs.size())));
}

}  // namespace

void MainForm::readDevButton_Click() { ReadDevice(); }

void MainForm::writeDevButton_Click() { WriteDevice(); }

void MainForm::updateFirmwareButton_Click() {
  const QString chosen =
      m_prompts->openFileName(this, m_firmwareDialog, nameFilters(QString::fromLatin1(kFirmwareFilter)), 0);
  if (chosen.isEmpty()) return;
  m_firmwareDialog.remember(chosen);
  if (!confirmFirmwarePlan(chosen)) return;
  m_updateFirmwareButton->setEnabled(false);
  m_worker->updateFirmware(chosen);
  m_firmwareJob = beginDeviceJob(tr("Update firmware"),
                                 tr("The unit may hold part of the new firmware: plug it in again "
                                                "and update the firmware once more."));
}

void MainForm::onFirmwareUpdated(const QString& fileName, bool ok) {
  if (!endDeviceJob(std::exchange(m_firmwareJob, 0))) return;  // cut by a removal: said then
  if (ok) {
    ask(QMessageBox::Information, QString::fromLatin1(kProgramName),
        tr("The firmware was updated from %1.\nFirmware version: %2")
            .arg(QFileInfo(fileName).fileName(), m_firmwareBox->text()),
        QMessageBox::Ok);
  } else {
    // The file was read and planned before anything was sent: a failure now is the unit's.
    ask(QMessageBox::Critical, tr("Error"),
        tr("The firmware update from %1 failed: the unit did not take it (erase, write or verify "
                       "failed).\nThe unit may hold part of the new firmware: update the firmware once more.")
            .arg(QDir::toNativeSeparators(fileName)),
        QMessageBox::Ok);
  }
}

// What the file will erase and write, asked before the update; a file that overwrites the
// configuration or the event log is asked about again, naming what would be lost. A file that
// cannot be used is said as the file's fault, with its line.
bool MainForm::confirmFirmwarePlan(const QString& fileName) {
  const vestrano::FirmwarePlan plan = vestrano::planFirmware(vestrano::toFileName(fileName));
  const QString name = QDir::toNativeSeparators(fileName);
  if (!plan.readable) {
    ask(QMessageBox::Critical, tr("Error"),
        tr("Cannot use %1:\n%2.\nNothing was written to the device.").arg(name, plan.problem),
        QMessageBox::Ok);
    return false;
  }
  if (ask(QMessageBox::Question, tr("Warning"),
          tr("Update the firmware from %1?\n\nIt erases and writes:\n%2")
              .arg(name, plan.lines().join(u'\n')),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return false;
  const QStringList losses = plan.losses();
  if (losses.isEmpty()) return true;
  return ask(QMessageBox::Question, tr("Warning"),
             tr("This firmware file overwrites %1.\nThat content will be lost (the configuration "
                            "is kept in the configuration history first).\nUpdate the firmware anyway?")
                 .arg(losses.join(tr(" and "))),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void MainForm::uploadDbButton_Click() {
  const QString chosen =
      m_prompts->openFileName(this, m_configDialog, nameFilters(QString::fromLatin1(kImageFilter)), 0);
  if (chosen.isEmpty()) return;
  m_configDialog.remember(chosen);
  // The file's fault is said as such, before the unit is touched.
  const QFileInfo image(chosen);
  QString refusal;
  if (!image.isFile())
    refusal = tr("the file does not exist");
  else if (!image.isReadable())
    refusal = tr("the file cannot be read");
  else if (image.size() != 1024 && image.size() != 2048)
    refusal = tr("a configuration database has 2048 or 1024 bytes, this file has %1").arg(image.size());
  else
    refusal = vestrano::UnitLink::databaseImageRefusal(vestrano::toFileName(chosen));
  if (!refusal.isEmpty()) {
    ask(QMessageBox::Critical, tr("Error"),
        tr("Cannot use %1:\n%2.\nNothing was written to the device.")
            .arg(QDir::toNativeSeparators(chosen), refusal),
        QMessageBox::Ok);
    return;
  }
  m_uploadDbButton->setEnabled(false);
  vestrano::Worker::CallOptions options;
  options.label = tr("Update database");
  const int job = beginDeviceJob(options.label,
                                 tr("The unit may hold part of the database image: plug it in again "
                                                "and update the database once more."));
  m_worker->call<bool>(
      this,
      [chosen](vestrano::UnitLink& link) {
        vestrano::ConfigWrite history(QStringLiteral("window: Update database ") + QFileInfo(chosen).fileName());
        return link.loadBinaryDB(chosen);
      },
      [this, chosen, job](bool ok) {
        m_uploadDbButton->setEnabled(m_connected);
        if (!endDeviceJob(job)) return;
        if (ok) {
          ask(QMessageBox::Information, QString::fromLatin1(kProgramName),
              tr("The database image %1 was written into the device.")
                  .arg(QFileInfo(chosen).fileName()),
              QMessageBox::Ok);
        } else {
          // The file was checked before: a failure now is the unit's.
          ask(QMessageBox::Critical, tr("Error"),
              tr("Writing the database image %1 into the device failed: the unit did not take it "
                             "(erase, write or verify failed).\nUpdate the database once more.")
                  .arg(QDir::toNativeSeparators(chosen)),
              QMessageBox::Ok);
        }
      },
      options);
}

void MainFormImpl::ReadDevice() {
  const bool forLog = isLogTabSelected();
  const int job =
      forLog ? beginDeviceJob(tr("Read the log"),
                              tr("The log was not read; the list shown is unchanged.\n"
                                             "Nothing on the unit was changed."))
             : beginDeviceJob(tr("Read from device"),
                              tr("The configuration was not read; the one shown is unchanged.\n"
                                             "Nothing on the unit was changed."));
  m_worker->readConfig(this, [this, forLog, job](vestrano::Worker::ConfigSectors sectors) {
    onConfigRead(sectors, forLog, job);
  });
}

void MainFormImpl::onConfigRead(const vestrano::Worker::ConfigSectors& sectors, bool forLog, int job) {
  if (!isDeviceJobRunning(job)) return;  // cut by a removal
  auto props = std::make_shared<GenericProperties>();
  QList<Transponder> list = vestrano::unusedTransponders();
  const bool propsRead = sectors.generalRead && sectors.general.size() >= int(vestrano::kSectorSize) &&
                         props->importData(reinterpret_cast<const uint8_t*>(sectors.general.constData()),
                                           int(vestrano::kSectorSize));
  applyLOfs(*props);
  const bool tpsRead = sectors.transpondersRead && sectors.transponders.size() >= int(vestrano::kSectorSize);
  if (tpsRead) {
    vestrano::importTranspondersSector(
        std::span<Transponder>(list.data(), std::size_t(list.size())),
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(sectors.transponders.constData()),
                                 vestrano::kSectorSize));
  }
  if (forLog) {
    m_logGenProperties = props;
    m_logTranspondersList = list;
    applyLOfs(*m_genProperties);
    m_logJobs.append(job);  // ended by the list the worker hands back
    m_worker->readLog();
    return;
  }
  endDeviceJob(job);
  if (!propsRead || !tpsRead) return;
  checkForUnsavedFile();
  m_genProperties = props;
  m_transpondersList = list;
  watchPropertiesChanges();
  ++m_configGeneration;
  showEditedConfig();
  rebindEditors();
  SetConfigSource(CFG_DEVICE);
}

void MainFormImpl::WriteDevice() {
  if (isLogTabSelected()) {
    clearLog();
    return;
  }
  if (m_writingDevice) return;
  // Blank or half-made settings would replace the whole configuration of the unit.
  if (m_cfgSrc == CFG_UNKNOWN &&
      ask(QMessageBox::Question, tr("Warning"),
          tr("The configuration to be written was neither read from the device nor loaded from a "
                         "file.\nIt replaces the whole configuration of the device.\nWrite it anyway ?"),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  if (!configRefusals().isEmpty()) {
    ShowErrorMsg(vestrano::ERR_WRONG_PARAMS);  // names them; nothing is sent
    return;
  }
  if (!confirmUnstoredRows()) return;
  QByteArray general;
  if (!vestrano::UnitLink::encodeProperties(*m_genProperties, general)) {
    ShowErrorMsg(vestrano::ERR_WRONG_PARAMS);
    return;
  }
  const QByteArray tps = vestrano::UnitLink::encodeTransponders(m_transpondersList);
  const quint64 generation = m_configGeneration;
  m_writingDevice = true;
  updateDeviceControls();
  const int job = beginDeviceJob(tr("Write to device"),
                                 tr("The unit may now hold part of the new configuration: plug it "
                                                "in again and write it once more."));
  // Written as the worker's writeConfig does, named for the configuration history.
  std::function<vestrano::UnitLinkErrors(vestrano::UnitLink&)> write = [general, tps](vestrano::UnitLink& link) {
    vestrano::ConfigWrite history(QStringLiteral("window: Write to device"));
    const bool written = link.writeSectorPair(general, vestrano::flash::kGeneral1, vestrano::flash::kGeneral2) &&
                         link.writeSectorPair(tps, vestrano::flash::kTransponders1, vestrano::flash::kTransponders2);
    return written ? vestrano::ERR_NONE : vestrano::ERR_WRITE_FAILED;
  };
  m_worker->call<vestrano::UnitLinkErrors>(this, std::move(write), [this, generation, job](vestrano::UnitLinkErrors err) {
    if (!endDeviceJob(job)) return;  // cut by a removal: said then, and the controls are back
    m_writingDevice = false;
    updateDeviceControls();
    if (err == vestrano::ERR_WRITE_FAILED) {
      // Sectors and copies go one by one: a cut midway leaves part of the new configuration.
      ask(QMessageBox::Critical, tr("Error"), vestrano::partialWriteMessage(), QMessageBox::Ok);
      return;
    }
    if (err != vestrano::ERR_NONE) {
      ShowErrorMsg(err);
      return;
    }
    if (m_cfgSrc != CFG_FILE) {
      SetConfigSource(CFG_DEVICE);
      // Edits made while the write ran are not in the unit: they stay marked.
      if (generation != m_configGeneration) SetModifiedConfig();
    }
    ask(QMessageBox::Information, QString::fromLatin1(kProgramName),
        tr("The configuration was successfully written into the device.\n"
                       "Please disconnect device from USB to test changes."),
        QMessageBox::Ok);
  });
}

// A row with a name or a transponder frequency but no L-band frequency is written as an unused
// (all-zero) record: the user's row would vanish without a word.
bool MainFormImpl::confirmUnstoredRows() {
  QStringList rows;
  for (const Transponder& tp : m_transpondersList)
    if (tp.Frequency() == 0 && (!tp.NickName().isEmpty() || tp.RealFrequency() != 0))
      rows << QString::number(tp.Index() + 1);
  if (rows.isEmpty()) return true;
  const QString text =
      rows.size() == 1
          ? tr("Transponder %1 has no L-band frequency and will not be stored. Write anyway?")
          : tr("Transponders %1 have no L-band frequency and will not be stored. Write anyway?");
  return ask(QMessageBox::Question, tr("Warning"), text.arg(rows.join(QStringLiteral(", "))),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
