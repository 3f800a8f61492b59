#include "vestrano/resources/AppResManager.h"

#include <QFile>

static void initPictureTable() { Q_INIT_RESOURCE(VestranoApp); }

namespace vestrano {

namespace {

const QString kTable = QStringLiteral(":/VestranoApp/");
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

}  // namespace

AppResManager& AppResManager::getInstance() {
  static AppResManager instance;
  return instance;
}

AppResManager::AppResManager() { initPictureTable(); }

QByteArray AppResManager::getPicture(const QString& picName) const {
  // A name is one entry of the table, never a path into other resources.
  if (picName.isEmpty() || picName.contains(QLatin1Char('/'))) return QByteArray();
  QFile entry(kTable + picName);
  if (!entry.open(QIODevice::ReadOnly)) return QByteArray();
  const QByteArray data = entry.readAll();
  return data.startsWith(kPngSignature) ? data : QByteArray();
}

}  // namespace vestrano
