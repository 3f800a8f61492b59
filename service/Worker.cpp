// The worker's thread, its requests and its reports.
#include "service/Worker.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "service/HappensBefore.h"

namespace vestrano {

namespace {

constexpr std::chrono::milliseconds kIdleTickConnected{40};
constexpr std::chrono::milliseconds kIdleTickDisconnected{200};
constexpr unsigned kConnectDelayMs = 100;
// With a clock of its own the worker still pauses this long in real time per idle tick, so that
// it neither spins nor misses a request.
constexpr std::chrono::milliseconds kRealPausePerTick{1};

// A report on its way to the owner's thread. Qt keeps it in a slot object that is made here, run
// on the owner's thread and freed by whichever thread lets go of it last; Qt's event queue and
// reference count order those steps, and the report says so to the race detector.
class QueuedReport {
 public:
  explicit QueuedReport(std::function<void()> emitter) : m_emitter(std::move(emitter)) {}
  QueuedReport(QueuedReport&& other) noexcept : m_emitter(std::move(other.m_emitter)) {
    publishHappensBefore(this);  // the last move is the copy that Qt posts
  }
  QueuedReport(const QueuedReport&) = delete;
  QueuedReport& operator=(const QueuedReport&) = delete;
  QueuedReport& operator=(QueuedReport&&) = delete;
  ~QueuedReport() { observeHappensBefore(this); }

  void operator()() {
    observeHappensBefore(this);
    m_emitter();
    publishHappensBefore(this);
  }

 private:
  std::function<void()> m_emitter;
};

}  // namespace

Worker::Worker(UnitLink& link, std::shared_ptr<unitlink::IClock> clock, QObject* parent)
    : QObject(parent), m_link(link), m_clock(std::move(clock)) {
  qRegisterMetaType<vestrano::State>();
  qRegisterMetaType<QList<LogMsg>>();
  m_progressHandler = m_link.progressEvent.add([this](int value) { notifyProgress(value); });
  m_modemHandler =
      m_link.modemTransEvent.add([this](bool rd, const QString& text) { notifyModemTransfer(rd, text); });
}

Worker::~Worker() { stop(); }

void Worker::start() {
  if (m_thread || m_stopped) return;
  m_thread = QThread::create([this] {
    run();
    publishHappensBefore(this);
  });
  m_thread->setObjectName(QStringLiteral("device worker"));
  QObject::connect(m_thread, &QThread::finished, this, &Worker::stopped, Qt::QueuedConnection);
  m_thread->start();
}

void Worker::closeQueue(bool dropWaiting) {
  if (m_stopped) return;
  m_stopped = true;
  if (dropWaiting) m_queue.removeIf([](const Msg&) { return true; });
  post(DISCONNECT);
  m_queue.close();
}

void Worker::stopLater(bool dropWaiting) {
  const bool first = !m_stopped;
  closeQueue(dropWaiting);
  if (first && !m_thread) QMetaObject::invokeMethod(this, &Worker::stopped, Qt::QueuedConnection);
}

void Worker::stop() {
  closeQueue(false);
  if (m_thread) {
    m_thread->wait();            // the request in progress and the disconnect run to their end
    observeHappensBefore(this);  // what wait() guarantees, told to the race detector
    delete m_thread;
    m_thread = nullptr;
  }
  if (m_progressHandler) m_link.progressEvent.remove(std::exchange(m_progressHandler, 0));
  if (m_modemHandler) m_link.modemTransEvent.remove(std::exchange(m_modemHandler, 0));
}

QString Worker::runningJob() const {
  std::lock_guard guard(m_statusMutex);
  return m_runningJob;
}

void Worker::setRunningJob(const QString& job) {
  std::lock_guard guard(m_statusMutex);
  m_runningJob = job;
}

Worker::Versions Worker::cachedVersions() const {
  std::lock_guard guard(m_statusMutex);
  return m_versions;
}

// Worker thread: keeps what the About box shows, so it never waits behind a long request.
void Worker::cacheVersions(bool connected, bool withBootloader) {
  Versions versions;
  versions.connected = connected;
  if (connected) {
    versions.firmware = m_link.getFirmware();
    versions.bootloader = withBootloader ? m_link.getBootloaderVersion() : cachedVersions().bootloader;
  }
  std::lock_guard guard(m_statusMutex);
  m_versions = versions;
}

// ---- requests ----

void Worker::post(Msg msg) { m_queue.add(std::move(msg)); }

void Worker::post(MsgType type, const QString& strData, int32_t intData) {
  Msg msg;
  msg.msgType = type;
  msg.strData = strData;
  msg.intData = intData;
  post(std::move(msg));
}

void Worker::connect() { post(CONNECT); }
void Worker::disconnect() { post(DISCONNECT); }
void Worker::getFwVersion() { post(GET_FW_VERSION); }
void Worker::getSimStatus() { post(GET_SIM_STATUS); }
void Worker::resetModem() { post(RESET_MODEM); }
void Worker::readLog() { post(READ_LOG); }
void Worker::clearLog() { post(CLEAR_LOG); }
void Worker::updateFirmware(const QString& fileName) { post(UPDATE_FIRMWARE, fileName); }
void Worker::sslStoreCertificate(const QString& fileName, CertType type) {
  post(SSL_STORE_CERT, fileName, type);
}
void Worker::sendATCmd(const QString& cmd) { post(SEND_AT_CMD, cmd, 0); }
void Worker::recvAT(uint32_t timeout100ms) { post(RECV_AT_CMD, QString(), int32_t(timeout100ms)); }

void Worker::setRequestGuard(std::function<std::shared_ptr<void>()> guard) {
  std::lock_guard lock(m_guardMutex);
  m_requestGuard = std::move(guard);
}

void Worker::enterFactoryTest() { m_factoryTest = true; }

void Worker::exitFactoryTest() {
  // The drop and the new connection run on the worker, like every other device call.
  if (m_factoryTest.exchange(false)) post(RECONNECT);
}

void Worker::readConfig(QObject* context, std::function<void(ConfigSectors)> done) {
  call<ConfigSectors>(
      context,
      [](UnitLink& link) {
        ConfigSectors sectors;
        sectors.generalRead = link.readSector(flash::kGeneral1, sectors.general);
        sectors.transpondersRead = link.readSector(flash::kTransponders1, sectors.transponders);
        return sectors;
      },
      std::move(done));
}

void Worker::writeConfig(QByteArray general, QByteArray transponders, QObject* context,
                         std::function<void(UnitLinkErrors)> done) {
  call<UnitLinkErrors>(
      context,
      [general = std::move(general), transponders = std::move(transponders)](UnitLink& link) {
        const bool written = link.writeSectorPair(general, flash::kGeneral1, flash::kGeneral2) &&
                             link.writeSectorPair(transponders, flash::kTransponders1, flash::kTransponders2);
        return written ? ERR_NONE : ERR_WRITE_FAILED;
      },
      std::move(done));
}

// ---- the thread ----

uint64_t Worker::nowMs() const {
  if (m_clock) return m_clock->nowMicros() / 1000;
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

std::optional<Msg> Worker::nextRequest() {
  if (!m_clock) return m_queue.take(m_idleTick);
  std::optional<Msg> msg = m_queue.take(kRealPausePerTick);
  if (!msg && !m_queue.isCompleted()) m_clock->sleepMs(unsigned(m_idleTick.count()));
  return msg;
}

void Worker::run() {
  m_idleTick = kIdleTickDisconnected;
  while (!m_queue.isCompleted()) {
    std::optional<Msg> msg = nextRequest();
    const char* what = msg ? msgTypeName(msg->msgType) : "idle work";
    try {
      if (msg) {
        std::function<std::shared_ptr<void>()> guard;
        {
          std::lock_guard lock(m_guardMutex);
          guard = m_requestGuard;
        }
        const std::shared_ptr<void> held = guard ? guard() : nullptr;
        setRunningJob(msg->label.isEmpty() ? QString::fromLatin1(msgTypeLabel(msg->msgType)) : msg->label);
        execute(*msg);
        setRunningJob(QString());
      } else if (m_connected && !m_factoryTest) {
        idleWork();
      }
    } catch (const std::exception& e) {
      setRunningJob(QString());
      std::fprintf(stderr, "Worker: %s failed: %s\n", what, e.what());
      deliver([this, what, text = QString::fromLocal8Bit(e.what())] {
        emit requestFailed(QString::fromLatin1(what), text);
      });
    } catch (...) {
      setRunningJob(QString());
      std::fprintf(stderr, "Worker: %s failed\n", what);
      deliver(
          [this, what] { emit requestFailed(QString::fromLatin1(what), QStringLiteral("unknown error")); });
    }
  }
  std::printf("background thread stopped\n");
  std::fflush(stdout);
}

void Worker::execute(Msg& msg) {
  switch (msg.msgType) {
    case CONNECT:
      if (m_clock)
        m_clock->sleepMs(kConnectDelayMs);
      else
        QThread::msleep(kConnectDelayMs);
      if (m_link.connect(false)) {
        m_connected = true;
        m_modemState = 0;
        m_simStatus = SIM_UNKNOWN;
        m_idleTick = kIdleTickConnected;
        cacheVersions(true, true);
        post(GET_FW_VERSION);
        notifyStatus(State::CONNECTED);
      }
      break;
    case DISCONNECT:
      if (m_link.disconnect()) {
        notifyStatus(State::DISCONNECTED);
        m_connected = false;
        m_modemState = 0;
        m_idleTick = kIdleTickDisconnected;
        m_simStatus = SIM_UNKNOWN;
        cacheVersions(false, false);
        notifySimStatus(m_simStatus);
      }
      break;
    case GET_FW_VERSION:
      cacheVersions(m_connected, false);
      notifyStatus(State::FW_VERSION, m_link.getFirmware());
      break;
    case GET_SIM_STATUS:
      m_simStatus = m_link.getSimStatus();
      notifySimStatus(m_simStatus);
      break;
    case INIT_MODEM:
      break;
    case RESET_MODEM:
      if (m_link.resetModem()) {
        m_modemState = 2;
        m_simStatus = SIM_UNKNOWN;
      }
      break;
    case SEND_AT_CMD:
      m_link.sendATCmd(msg.strData);
      break;
    case RECV_AT_CMD: {
      // The texts reach the console through the modem-traffic event.
      const uint64_t start = nowMs();
      const uint64_t window = uint64_t(std::max(msg.intData, 0)) * 100;
      while (nowMs() - start < window) {
        const uint64_t before = nowMs();
        m_link.recvATCmd();
        if (nowMs() == before) {  // a receive that took no time must not spin
          if (m_clock)
            m_clock->sleepMs(10);
          else
            QThread::msleep(10);
        }
      }
      break;
    }
    case READ_LOG: {
      // The list grows as the ring decodes: a relocatable record moves by realloc, so growth is
      // linear in the records, and a reserve for a full ring trimmed afterwards would copy them all.
      QList<LogMsg> list;
      m_link.readLog(&list);  // a failed read leaves the list empty
      LogMsg::updateListTime(list);
      notifyLog(std::move(list));
      break;
    }
    case CLEAR_LOG:
      if (m_link.clearLog()) notifyLog({});
      break;
    case UPDATE_FIRMWARE: {
      const bool updated = m_link.loadFile(msg.strData);
      cacheVersions(m_connected, true);
      notifyStatus(State::FW_VERSION, m_link.getFirmware());
      deliver([this, updated, file = msg.strData] { emit firmwareUpdated(file, updated); });
      break;
    }
    case SSL_STORE_CERT:
      // A failure reaches the window as the progress value kCertificateFailed.
      m_link.sslStoreCertificate(msg.strData, CertType(msg.intData));
      break;
    case RECONNECT:
      if (m_link.disconnect()) {
        Msg connectMsg;
        connectMsg.msgType = CONNECT;
        execute(connectMsg);
      }
      break;
    case DEVICE_CALL:
      if (msg.call) msg.call(m_link);
      break;
  }
}

// ---- reports ----

void Worker::deliver(std::function<void()> emitter) {
  QMetaObject::invokeMethod(this, QueuedReport(std::move(emitter)), Qt::QueuedConnection);
}

void Worker::notifyStatus(State::Status status, const QString& text) {
  State state;
  state.state = status;
  state.strData = text;
  deliver([this, state] { emit stateReported(state); });
}

void Worker::notifySimStatus(SimStatus status) {
  State state;
  state.state = State::SIM_STATUS;
  state.simStatus = status;
  state.strData = UnitLink::getSimStatusString(status);
  deliver([this, state] { emit stateReported(state); });
}

void Worker::notifyProgress(int value) {
  deliver([this, value] { emit progressReported(value); });
}

void Worker::notifyModemTransfer(bool rd, const QString& text) {
  notifyStatus(rd ? State::MODEM_ANSWER : State::MODEM_AT_CMD, text);
}

void Worker::notifyLog(QList<LogMsg> list) {
  deliver([this, list = std::move(list)] { emit logReported(list); });
}

}  // namespace vestrano
