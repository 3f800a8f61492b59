// The Log tab: the unit's log and its signal history, one message's details, clearing the log.
#include "MainFormImpl.h"

#include "LogPage.h"
#include "vestrano/signal/SignalHistoryView.h"

using vestrano::Transponder;

void MainForm::OnLog(const QList<vestrano::LogMsg>& list) {
  // The list of a read cut by a removal is dropped: the one shown stays.
  if (!m_logJobs.isEmpty() && !endDeviceJob(m_logJobs.takeFirst())) return;
  m_logMsgList = list;
  m_logPage->setList(list);
  m_signalHistory->setHistory(vestrano::SignalHistory::build(
      list, std::span<const Transponder>(m_logTranspondersList.constData(), std::size_t(m_logTranspondersList.size()))));
}

void MainForm::showLogMsg(int row) {
  m_logPage->clearDetails();
  if (row < 0 || row >= m_logMsgList.size()) return;
  const vestrano::LogMsg& msg = m_logMsgList[row];
  const std::span<const Transponder> tps(m_logTranspondersList.constData(),
                                         std::size_t(m_logTranspondersList.size()));
  if (msg.hasTpList()) m_logPage->setMeasurements(msg.fillTpList(*m_logGenProperties, tps));
  m_logPage->setSmsText(msg.createSms(*m_logGenProperties, tps));
}

void MainFormImpl::clearLog() {
  if (ask(QMessageBox::Question, tr("Log clearing"),
          tr("Are you sure that you want clear whole log from device ?\n This operation is irreversible."),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  const int job = beginDeviceJob(tr("Clear log"),
                                 tr("The log on the unit may be partly erased: read it to see what "
                                                "is left."));
  vestrano::Worker::CallOptions options;
  options.label = tr("Clear log");
  m_worker->call<bool>(
      this, [](vestrano::UnitLink& link) { return link.clearLog(); },
      [this, job](bool cleared) {
        // A failed erase changes nothing and shows nothing.
        if (endDeviceJob(job) && cleared) OnLog({});
      },
      options);
}
