// Replacing a file as a whole: the new content goes to a temporary file in the same folder,
// which is renamed over the target only when it was written completely. A failed or interrupted
// save leaves the previous file as it was.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace vestrano {

// Our own content.
bool saveFileAtomically(const QString& target, const QByteArray& content);
// Content written by someone else (for example the library) to the path it is given.
bool saveFileAtomically(const QString& target, const std::function<bool(const QString& tempPath)>& writer);

}  // namespace vestrano
