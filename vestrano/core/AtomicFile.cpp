/*
 * Replaces a file whole in one of two ways. Bytes held in memory go through QSaveFile. Otherwise a
 * writer callback fills a QTemporaryFile beside the target, which std::rename then moves over the
 * target. A failing step leaves the target untouched.
 */
#include "vestrano/core/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>

namespace vestrano {

bool saveFileAtomically(const QString& target, const QByteArray& content) {
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(content) != content.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool saveFileAtomically(const QString& target, const std::function<bool(const QString& tempPath)>& writer) {
  const QFileInfo info(target);
  QTemporaryFile temp(info.absoluteDir().filePath(info.fileName() + QStringLiteral(".XXXXXX")));
  if (!temp.open()) return false;
  // Closing lets the writer open the path itself, while `temp` still owns the file and deletes it
  // on every early return.
  temp.close();
  if (!writer(temp.fileName())) return false;  // the temporary file is removed with `temp`

  // A new file gets read/write for the owner and read for group and others; an existing target
  // keeps its permissions.
  const auto permissions = info.exists() ? info.permissions()
                                         : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther;
  QFile::setPermissions(temp.fileName(), permissions);
  const QByteArray from = QFile::encodeName(temp.fileName());
  const QByteArray to = QFile::encodeName(info.absoluteFilePath());
  if (std::rename(from.constData(), to.constData()) != 0) return false;
  temp.setAutoRemove(false);  // it carries the target's name now
  return true;
}

}  // namespace vestrano
