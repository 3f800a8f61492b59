// list: every unit plugged in, with its node, USB port, serial number and firmware version.
#include <QJsonDocument>
#include <QJsonObject>

#include "Commands.h"
#include "Output.h"
#include "Session.h"
#include "UnitChoice.h"
#include "service/UnitLink.h"

namespace unitctl {

namespace {

// The child's side of the list: one unit (the one chosen with --unit), one JSON line.
int probeUnit(Context& ctx) {
  if (int rc = ctx.session.connect()) return rc;
  auto& link = vestrano::UnitLink::getInstance();
  const QJsonObject o{{"serial", link.readSerialNumber()},
                      {"firmware", link.getFirmware()},
                      {"bootloader", link.getBootloaderVersion()}};
  ctx.out << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() << '\n';
  return ExitOk;
}

int runList(Context& ctx, const Args& args) {
  if (args.has("probe")) {
    if (ctx.options.chosenUnit.empty()) return ctx.fail(ExitUsage, "list --probe needs --unit NODE");
    return probeUnit(ctx);
  }
  return printUnitList(ctx.options, ctx.out, ctx.err);
}

}  // namespace

std::vector<Command> listCommands() {
  return {{{"list"},
           "",
           "list the units plugged in: node, USB port, serial number, firmware",
           "Each unit is read by a process of its own, so a unit that does not answer holds up\n"
           "no other; it is listed with the reason, as is a unit this user may not open (install\n"
           "the udev rule 70-vestrano.rules). Any NODE, PORT or SERIAL shown can be given to\n"
           "--unit. With --simulate, VESTRANO_SIM_UNITS=N plugs N demo units (ports 0-1 .. 0-N).\n"
           "--probe  (used by list itself) read the unit chosen with --unit, one JSON line\n"
           "Example: VESTRANO_SIM_UNITS=3 unitctl --simulate list\n",
           {{"probe", false}},
           0,
           0,
           runList}};
}

}  // namespace unitctl
