// Work on the connected unit: read and write its configuration, update firmware, write a db image.
#include "MainFormImpl.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "models/ConfigImage.h"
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
  m_updateFirmwareButton->setEnabled(false);
  m_worker->updateFirmware(chosen);
}

void MainForm::onFirmwareUpdated(const QString& fileName, bool ok) {
  if (ok) {
    ask(QMessageBox::Information, QString::fromLatin1(kProgramName),
        QStringLiteral("The firmware was updated from %1.\nFirmware version: %2")
            .arg(QFileInfo(fileName).fileName(), m_firmwareBox->text()),
        QMessageBox::Ok);
  } else {
    ask(QMessageBox::Critical, QStringLiteral("Error"),
        QStringLiteral(
            "The firmware update from %1 failed.\nThe file could not be read or the unit did not take it.")
            .arg(fileName),
        QMessageBox::Ok);
  }
}

void MainForm::uploadDbButton_Click() {
  const QString chosen =
      m_prompts->openFileName(this, m_configDialog, nameFilters(QString::fromLatin1(kImageFilter)), 0);
  if (chosen.isEmpty()) return;
  m_configDialog.remember(chosen);
  // The file's fault is said as such, before the unit is touched.
  if (const QString refusal = vestrano::UnitLink::databaseImageRefusal(vestrano::toFileName(chosen));
      !refusal.isEmpty()) {
    ask(QMessageBox::Critical, QStringLiteral("Error"),
        QStringLiteral("Cannot use %1:\n%2.\nNothing was written to the device.")
            .arg(QDir::toNativeSeparators(chosen), refusal),
        QMessageBox::Ok);
    return;
  }
  m_uploadDbButton->setEnabled(false);
  vestrano::Worker::CallOptions options;
  options.label = QStringLiteral("Update database");
  m_worker->call<bool>(
      this, [chosen](vestrano::UnitLink& link) { return link.loadBinaryDB(chosen); },
      [this, chosen](bool ok) {
        m_uploadDbButton->setEnabled(m_connected);
        if (ok) {
          ask(QMessageBox::Information, QString::fromLatin1(kProgramName),
              QStringLiteral("The database image %1 was written into the device.")
                  .arg(QFileInfo(chosen).fileName()),
              QMessageBox::Ok);
        } else {
          ask(QMessageBox::Critical, QStringLiteral("Error"),
              QStringLiteral("Writing the database image %1 into the device failed.").arg(chosen),
              QMessageBox::Ok);
        }
      },
      options);
}

void MainFormImpl::ReadDevice() {
  const bool forLog = isLogTabSelected();
  m_worker->readConfig(
      this, [this, forLog](vestrano::Worker::ConfigSectors sectors) { onConfigRead(sectors, forLog); });
}

void MainFormImpl::onConfigRead(const vestrano::Worker::ConfigSectors& sectors, bool forLog) {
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
    m_worker->readLog();
    return;
  }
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
      ask(QMessageBox::Question, QStringLiteral("Warning"),
          QStringLiteral("The configuration to be written was neither read from the device nor loaded from a "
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
  m_worker->writeConfig(general, tps, this, [this, generation](vestrano::UnitLinkErrors err) {
    m_writingDevice = false;
    updateDeviceControls();
    if (err == vestrano::ERR_WRITE_FAILED) {
      // Sectors and copies go one by one: a cut midway leaves part of the new configuration.
      ask(QMessageBox::Critical, QStringLiteral("Error"), vestrano::partialWriteMessage(), QMessageBox::Ok);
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
        QStringLiteral("The configuration was successfully written into the device.\n"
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
          ? QStringLiteral("Transponder %1 has no L-band frequency and will not be stored. Write anyway?")
          : QStringLiteral("Transponders %1 have no L-band frequency and will not be stored. Write anyway?");
  return ask(QMessageBox::Question, QStringLiteral("Warning"), text.arg(rows.join(QStringLiteral(", "))),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
