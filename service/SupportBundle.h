// The support bundle: one zip archive with what support asks for first: program, library, Qt and
// system versions; the unit's versions and serial number; its configuration as text (the SIM PIN
// left out, the APN's user and password masked); the event log (CSV); the unattended self-test
// results; the SIM status; the library's last trace lines. parts.txt lists every part, and why one
// could not be read; the archive is written all the same. Nothing secret goes in.
// unitctl report and the window's Help > Save support bundle… both build it here.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace vestrano {

class UnitLink;

struct BundlePart {
  QString name;  // the file's name in the archive
  QByteArray content;
  QString problem;  // empty: read
};

struct SupportBundleOptions {
  QString program;             // "unitctl 1.4.0": what writes the bundle
  bool unitReachable = false;  // the link is open on a unit
};

// Before each part is read: its name, how many parts were read before it and how many there are.
using BundleProgress = std::function<void(const QString& part, int done, int total)>;

// Reads every part on the calling thread, which must be the one that works the link; parts.txt
// comes first. The trace part holds what routeTrace kept.
std::vector<BundlePart> collectSupportBundle(UnitLink& link, const SupportBundleOptions& options,
                                             const BundleProgress& progress = {});
// "name: reason" for each part that could not be read.
QStringList unreadParts(const std::vector<BundlePart>& parts);
// Writes the archive atomically, readable by its owner only. Empty on success, else why (then
// whatever was at `path` stays as it was).
QString writeSupportBundle(const std::string& path, const std::vector<BundlePart>& parts);

}  // namespace vestrano
