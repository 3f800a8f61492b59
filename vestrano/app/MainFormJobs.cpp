// Device jobs the window waits for, and what a removal of the unit does to them.
#include <QProgressBar>
#include <utility>

#include "MainForm.h"

int MainForm::beginDeviceJob(const QString& name, const QString& whenCut) {
  const int id = ++m_lastDeviceJob;
  m_deviceJobs.insert(id, DeviceJob{name, whenCut});
  m_progressMuted = false;
  return id;
}

bool MainForm::endDeviceJob(int id) {
  if (m_deviceJobs.remove(id) == 0) return false;
  // A failed transfer may not report its end: the bar must not stay behind.
  if (m_deviceJobs.isEmpty()) m_progressBar->setVisible(false);
  return true;
}

QStringList MainForm::runningDeviceJobs() const {
  QStringList names;
  for (const DeviceJob& job : m_deviceJobs) names << job.name;
  return names;
}

QString MainForm::interruptDeviceJobs() {
  QStringList lines;
  for (const DeviceJob& job : std::as_const(m_deviceJobs))
    lines << tr("The unit was unplugged during \"%1\".\n%2").arg(job.name, job.whenCut);
  // The certificate upload of the Debug view is not one of the window's own jobs.
  if (m_deviceJobs.isEmpty() && m_worker && m_worker->runningJob() == QLatin1String("Certificate upload"))
    lines << tr("The unit was unplugged during \"Certificate upload\".\n"
        "The unit may hold part of the certificate: plug it in again and upload it once more.");
  m_deviceJobs.clear();
  // The cut job may still be ending on the worker: its progress and result are not shown.
  m_progressMuted = true;
  m_progressBar->setVisible(false);
  m_writingDevice = false;
  updateDeviceControls();
  return lines.join(QStringLiteral("\n\n"));
}
