// Connecting and disconnecting the unit: the button, activation, USB arrival and removal, worker states.
#include "MainFormImpl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "SerialNumberPage.h"
#include "SimulatedDevice.h"
#include "TestPage.h"
#include "UnitChooserDialog.h"
#include "service/UnitPresence.h"

void MainForm::connectButton_Click() { OnConnect(); }

void MainForm::OnConnect() {
  if (m_connected) {
    Disconnect();
    return;
  }
  if (connectChosenUnit()) return;
  m_worker->connect();
  explainFailedConnect();
}

bool MainForm::connectChosenUnit() {
  const QList<vestrano::UnitNode> units = pluggedUnitNodes();
  if (units.size() < 2) {
    m_unitNode = units.isEmpty() ? QString() : units.constFirst().node;
    if (!m_unitSerial.isEmpty()) {  // one unit or none: no choice to keep
      m_worker->call<bool>(this, [](vestrano::UnitLink& link) { return link.chooseUnit(QString()); }, [](bool) {});
      m_unitSerial.clear();
      updateWindowTitle();
    }
    return false;
  }
  QStringList nodes;
  for (const vestrano::UnitNode& unit : units) nodes << (unit.problem.isEmpty() ? unit.node : QString());
  // Each unit is opened in turn for its serial number (its LEDs blink once), then none is chosen.
  m_worker->call<QStringList>(
      this,
      [nodes](vestrano::UnitLink& link) {
        QStringList serials;
        for (const QString& node : nodes) {
          QString serial;
          if (!node.isEmpty() && link.chooseUnit(node) && link.connect(false)) serial = link.readSerialNumber();
          link.disconnect();
          serials << serial;
        }
        link.chooseUnit(QString());
        return serials;
      },
      [this, units](QStringList serials) {
        // The library holds no choice now: neither does the window until the user makes one.
        const QString lastChosen = std::exchange(m_unitNode, QString());
        m_unitSerial.clear();
        updateWindowTitle();
        QList<UnitChoiceRow> rows;
        for (int i = 0; i < units.size(); ++i)
          rows.append({units[i].node, units[i].port, serials.value(i), units[i].problem});
        UnitChooserDialog dialog(rows, lastChosen, this);
        if (!m_prompts->exec(&dialog) || dialog.chosen() < 0) return;
        const UnitChoiceRow chosen = rows[dialog.chosen()];
        m_unitNode = chosen.node;
        m_unitSerial = chosen.serial.isEmpty() ? chosen.node : chosen.serial;
        updateWindowTitle();
        m_worker->call<bool>(
            this, [node = chosen.node](vestrano::UnitLink& link) { return link.chooseUnit(node); }, [](bool) {});
        m_worker->connect();
        explainFailedConnect();
      });
  return true;
}

void MainForm::explainFailedConnect() {
  // Runs after the connect in queue order.
  m_worker->call<bool>(
      this, [](vestrano::UnitLink& link) { return link.isConnected(); },
      [this](bool connected) {
        if (connected) return;
        const QString node = m_unitNodeProbe ? m_unitNodeProbe() : QString();
        if (!node.isEmpty()) {
          ask(QMessageBox::Critical, tr("Error"),
              tr("A Vestrano unit is plugged in (%1) but cannot be opened.\n"
                  "Install the udev rule 70-vestrano.rules (see the README), then plug the unit in "
                  "again.")
                  .arg(node),
              QMessageBox::Ok);
          return;
        }
        ask(QMessageBox::Information, QString::fromLatin1(kProgramName),
            tr("No unit found (USB 04d8:003c).\nPlug the unit in, then press \"connect\"."),
            QMessageBox::Ok);
      });
}

void MainForm::updateDeviceControls() { m_devOperPanel->setEnabled(m_connected && !m_writingDevice); }

void MainForm::OnConnected() {
  m_connected = true;
  m_progressMuted = false;  // a job cut by the last removal has ended by now
  m_updateFirmwareButton->setEnabled(true);
  m_uploadDbButton->setEnabled(true);
  updateDeviceControls();
  m_connectButton->setText(tr("disconnect"));
  updateWindowTitle();  // names the unit chosen among several
  emit devConnectionEventHandler(true);
}

void MainForm::Disconnect() {
  m_connected = false;
  m_worker->disconnect();
  m_firmwareBox->clear();
  m_connectButton->setText(tr("connect"));
  m_updateFirmwareButton->setEnabled(false);
  m_uploadDbButton->setEnabled(false);
  updateDeviceControls();
  emit devConnectionEventHandler(false);
  const QString source = m_sourceBox->text();
  if (source == tr("device") || source == tr("device") + QLatin1Char('*')) m_sourceBox->setText(tr("unknown"));
  updateWindowTitle();
}

void MainForm::onFirmwareVersion(const QString& text) {
  m_firmwareBox->setText(text);
  m_updateFirmwareButton->setEnabled(true);
}

void MainForm::backgroundWorker_State(const vestrano::State& state) {
  using vestrano::State;
  switch (state.state) {
    case State::CONNECTED:
      OnConnected();
      break;
    case State::DISCONNECTED:
      break;
    case State::SIM_STATUS:
      m_simStatusField->setText(QCoreApplication::translate("vestrano::UnitLink", state.strData.toUtf8().constData()));
      OnSimStatus(state.simStatus);
      break;
    case State::FW_VERSION:
      onFirmwareVersion(state.strData);
      break;
    case State::MODEM_AT_CMD:
      emit modemCmdEventHandler(state.strData);
      break;
    case State::MODEM_ANSWER:
      emit modemAnswerEventHandler(state.strData);
      break;
    default:
      break;
  }
}

void MainFormImpl::changeEvent(QEvent* event) {
  MainForm::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) onActivated();
}

void MainFormImpl::onActivated() {
  // In the Test view the station connects the unit itself (its first check).
  if (m_connected || m_connectPending || m_closed || m_closing || !m_worker || m_view == View::Test) return;
  // With several units plugged in the user says which one ("connect"); a unit chosen before is
  // connected again (the library opens no other).
  const QList<vestrano::UnitNode> units = pluggedUnitNodes();
  if (m_unitSerial.isEmpty()) {
    if (units.size() >= 2) return;
    m_unitNode = units.isEmpty() ? QString() : units.constFirst().node;
  }
  m_connectPending = true;
  m_worker->connect();
  // Runs after the connect in queue order: a failed attempt lets the next activation try again.
  m_worker->call<bool>(
      this, [](vestrano::UnitLink& link) { return link.isConnected(); },
      [this](bool) { m_connectPending = false; });
}

void MainFormImpl::OnConnect() {
  if (m_activeViewPanel == testStation1) {
    testStation1->OnConnect();
    return;
  }
  if (m_activeViewPanel == testSerialPage) return;
  MainForm::OnConnect();
}

void MainFormImpl::Disconnect() {
  MainForm::Disconnect();
  if (m_activeViewPanel == testStation1) testStation1->OnDisconnect();
}

void MainFormImpl::onDeviceArrived(const QString& deviceName) {
  std::printf("%s\n", qPrintable(deviceName));
  std::fflush(stdout);
  // Another unit plugged in while one is connected leaves the connection as it is.
  QTimer::singleShot(m_arrivalDelayMs, this, [this] {
    if (!m_closed && !m_closing && !m_connected) OnConnect();
  });
}

void MainFormImpl::onDeviceRemoved(const QString& deviceName) {
  std::printf("DBT_DEVICEREMOVECOMPLETE\n");
  std::fflush(stdout);
  // Another unit went when the one talked to is still plugged in (a removal that names no node the
  // window knows is taken as its own unit's; the test station takes every removal as its unit's).
  if (m_view != View::Test && !deviceName.isEmpty() && !m_unitNode.isEmpty() && deviceName != m_unitNode) {
    const QList<vestrano::UnitNode> units = pluggedUnitNodes();
    const auto talkedTo = [this](const vestrano::UnitNode& unit) { return unit.node == m_unitNode; };
    if (std::any_of(units.begin(), units.end(), talkedTo)) return;
  }
  const QString cut = interruptDeviceJobs();
  Disconnect();
  if (!cut.isEmpty()) ask(QMessageBox::Critical, tr("Error"), cut, QMessageBox::Ok);
}
