// report --out FILE.zip: one archive for support, built by service/SupportBundle (the window's
// Help > Save support bundle… writes the same). A part that cannot be read is listed with the
// reason in parts.txt; the archive is written all the same. Nothing secret goes in.
#include "Commands.h"
#include "Help.h"
#include "Output.h"
#include "Session.h"
#include "service/SupportBundle.h"
#include "service/UnitLink.h"

namespace unitctl {

using namespace vestrano;

namespace {

int runReport(Context& ctx, const Args& args) {
  const std::optional<std::string> out = args.value("out");
  if (!out || out->empty()) return ctx.fail(ExitUsage, "--out FILE.zip is needed");
  SupportBundleOptions options;
  options.program = QStringLiteral("unitctl ") + QString::fromUtf8(version());
  options.unitReachable = ctx.session.connect() == ExitOk;
  const std::vector<BundlePart> parts = collectSupportBundle(UnitLink::getInstance(), options);
  if (const QString failure = writeSupportBundle(*out, parts); !failure.isEmpty())
    return ctx.fail(ExitFailed, utf8(failure));
  for (const BundlePart& p : parts)
    if (!p.problem.isEmpty()) ctx.err << "unitctl: " << utf8(p.name) << " not read: " << utf8(p.problem) << '\n';
  ctx.err << "Support bundle saved in " << *out << " (" << parts.size() << " parts listed in parts.txt)\n";
  return ExitOk;
}

}  // namespace

std::vector<Command> reportCommands() {
  return {
      {{"report"},
       "--out FILE.zip",
       "save a support bundle: versions, configuration, log, self-tests, SIM, trace",
       "One zip archive: program, library, Qt and system versions; the unit's versions and\n"
       "serial number; its configuration as text (the SIM PIN left out, the APN's user and\n"
       "password masked); the event log (CSV); the self-test results; the SIM status; the\n"
       "library's last trace lines. parts.txt lists every part, and why one could not be\n"
       "read; the archive is written all the same. It is readable by you only.\n"
       "Example: unitctl report --out support.zip\n",
       {{"out", true}},
       0,
       0,
       runReport},
  };
}

}  // namespace unitctl
