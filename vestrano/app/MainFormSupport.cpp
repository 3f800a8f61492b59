// Help > Save support bundle…: the archive that unitctl report writes, built on the worker.
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QProgressBar>

#include "MainForm.h"
#include "service/SupportBundle.h"
#include "service/TextConv.h"

namespace {

struct SavedBundle {
  QString failure;  // empty: written
  QStringList unread;
  int parts = 0;
};

}  // namespace

// m_savingBundle, together with the disabled action, allows one bundle at a time until its result
// arrives.
void MainForm::saveSupportBundleMenuItem_Click() {
  if (m_savingBundle) return;
  // The suggested name carries the date and minute when saving starts, in the form yyyyMMdd-HHmm.
  m_bundleDialog.fileName =
      QStringLiteral("vestrano-support-%1.zip")
          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm")));
  const QString chosen =
      m_prompts->saveFileName(this, m_bundleDialog, nameFilters(tr("zip files (*.zip)|*.zip")), 0);
  if (chosen.isEmpty()) return;
  // The chosen file is remembered, so the next save dialog starts from it.
  m_bundleDialog.remember(chosen);

  vestrano::SupportBundleOptions options;
  options.program = QStringLiteral("vestrano " VESTRANO_VERSION);
  options.unitReachable = m_connected;
  // The file name is converted here, so the worker lambda works only on its copies of options,
  // path and progress.
  const std::string path = vestrano::toFileName(chosen);
  m_savingBundle = true;
  m_bundleAction->setEnabled(false);
  m_statusLabel->setText(tr("Saving the support bundle..."));

  // The parts are read on the worker; each one is shown here as it starts.
  auto progress = [this](const QString& part, int done, int total) {
    // progress is called from the worker. The queued call runs the update on the window's thread.
    QMetaObject::invokeMethod(
        this,
        [this, part, done, total] {
          // An update that arrives after the result has been handled is dropped, so it cannot show
          // the bar again.
          if (!m_savingBundle) return;
          m_statusLabel->setText(tr("Saving the support bundle: %1...").arg(part));
          // The bar value is scaled by 1000: part 3 of 12 gives 3 * 1000 / 12 = 250.
          m_progressBar->setValue(done * 1000 / total);
          m_progressBar->setVisible(true);
        },
        Qt::QueuedConnection);
  };
  std::function<SavedBundle(vestrano::UnitLink&)> build = [options, path, progress](vestrano::UnitLink& link) {
    const std::vector<vestrano::BundlePart> parts = vestrano::collectSupportBundle(link, options, progress);
    SavedBundle saved;
    saved.failure = vestrano::writeSupportBundle(path, parts);
    saved.unread = vestrano::unreadParts(parts);
    saved.parts = int(parts.size());
    return saved;
  };
  vestrano::Worker::CallOptions callOptions;
  callOptions.label = tr("Save support bundle");
  m_worker->call<SavedBundle>(
      this, std::move(build),
      [this, chosen](SavedBundle saved) {
        m_savingBundle = false;
        m_bundleAction->setEnabled(true);
        m_statusLabel->clear();
        // The bar stays visible if a device job still uses it.
        if (m_deviceJobs.isEmpty()) m_progressBar->setVisible(false);
        const QString name = QDir::toNativeSeparators(chosen);
        // A non-empty failure means the bundle was not written. Parts that were not read still let
        // it count as saved, but turn the message into a warning that lists them.
        if (!saved.failure.isEmpty()) {
          ask(QMessageBox::Critical, tr("Error"),
              tr("The support bundle was not saved in %1:\n%2").arg(name, saved.failure), QMessageBox::Ok);
          return;
        }
        QString text = tr("The support bundle was saved in %1 (%2 parts, listed in parts.txt).")
                           .arg(name)
                           .arg(saved.parts);
        if (!saved.unread.isEmpty()) text += tr("\n\nNot read:\n%1").arg(saved.unread.join(u'\n'));
        ask(saved.unread.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
            QString::fromLatin1(kProgramName), text, QMessageBox::Ok);
      },
      callOptions);
}
