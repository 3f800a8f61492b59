/*
 * Backs SecretStore with QtKeychain: each read, write or delete builds a job on the stack for the
 * service name, with the insecure fallback off, and runs it through runJob. runJob spins a local
 * event loop until the job reports or the answer time runs out.
 */
#include "service/SecretStore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace vestrano {

namespace {

// Milliseconds runJob waits for the keyring before it treats the job as failed.
constexpr int kKeyringAnswerMs = 3000;

// Runs a keychain job to its end, or gives up after the answer time; false on any error.
bool runJob(QKeychain::Job& job) {
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(kKeyringAnswerMs, &loop, &QEventLoop::quit);
  job.start();
  // A job that finished inside start() needs no loop; otherwise the loop ends on the job's
  // finished signal or on the timer, whichever comes first.
  if (!finished) loop.exec();
  return finished && job.error() == QKeychain::NoError;
}

class KeychainStore final : public SecretStore {
 public:
  explicit KeychainStore(QString service) : m_service(std::move(service)) {}

  std::optional<QString> read(const QString& key) override {
    QKeychain::ReadPasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    if (!runJob(job)) return std::nullopt;
    return job.textData();
  }

  bool write(const QString& key, const QString& value) override {
    if (value.isEmpty()) {
      QKeychain::DeletePasswordJob job(m_service);
      job.setAutoDelete(false);
      job.setInsecureFallback(false);
      job.setKey(key);
      // Deleting an entry that is not there still counts as success.
      return runJob(job) || job.error() == QKeychain::EntryNotFound;
    }
    QKeychain::WritePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    job.setTextData(value);
    return runJob(job);
  }

 private:
  QString m_service;
};

}  // namespace

std::unique_ptr<SecretStore> systemKeyring(const QString& service) {
  return std::make_unique<KeychainStore>(service);
}

}  // namespace vestrano
