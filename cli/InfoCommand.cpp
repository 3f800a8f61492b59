// info: what the unit is and how it is doing.
#include <QJsonArray>
#include <QJsonObject>

#include "Commands.h"
#include "Output.h"
#include "Session.h"
#include "UnitText.h"
#include "demo/DemoUnit.h"
#include "service/UnitLink.h"

namespace unitctl {

namespace {

// The SIM status needs the modem started (power lines, boot, set-up: about 3 s), so it is shown
// only when asked for; everything else comes from the bootloader at once.
constexpr const char* kSimNotRead = "not read (unitctl info --sim, or unitctl sim status)";

// Connects first; the device query is the one step whose failure ends the command, with
// ExitFailed.
int runInfo(Context& ctx, const Args& args) {
  const bool withSim = args.has("sim");
  if (int rc = ctx.session.connect()) return rc;
  auto& link = vestrano::UnitLink::getInstance();
  UnitDescription unit;
  if (!CUnitLink::getInstance().describeUnit(unit))
    return ctx.fail(ExitFailed, "the unit did not answer the device query");

  const QString serial = link.readSerialNumber();
  // The SIM status starts the modem, so it is read only with --sim; without it the value stays
  // SIM_UNKNOWN and is never shown: JSON gets null and the text gets kSimNotRead.
  const SimStatus sim = withSim ? link.getSimStatus() : SIM_UNKNOWN;
  const auto* demo = ctx.session.demo();

  if (ctx.options.json) {
    QJsonObject o;
    o["connection"] = demo ? "simulated" : "usb";
    if (demo) o["stateFile"] = QString::fromStdString(demo->stateFile.string());
    o["bootloaderVersion"] = link.getBootloaderVersion();
    o["firmwareVersion"] = link.getFirmware();
    o["family"] = unit.family;
    o["bytesPerPacket"] = unit.bytesPerPacket;
    QJsonArray regions;
    for (const auto& r : unit.regions)
      regions.append(
          QJsonObject{{"type", regionName(r.type)}, {"start", qint64(r.start)}, {"end", qint64(r.end)}});
    o["memoryRegions"] = regions;
    // A null serial means none is stored: JSON null, and "(none stored)" in the text.
    o["serialNumber"] = serial.isNull() ? QJsonValue() : QJsonValue(serial);
    o["simStatus"] = withSim ? QJsonValue(QString::fromStdString(simStatusText(sim))) : QJsonValue();
    // The demo PIN is reported only while the demo SIM still asks for it; once changed, the key is
    // absent.
    if (demo && demounit::hasDemoPin(*demo)) o["demoSimPin"] = demounit::kDemoPin;
    printJson(ctx.out, o);
    return ExitOk;
  }

  std::vector<std::pair<std::string, std::string>> fields{
      {"Connection", demo ? "simulated unit (" + demo->stateFile.string() + ")" : "USB"},
      {"Bootloader version", utf8(link.getBootloaderVersion())},
      {"Firmware version", utf8(link.getFirmware())},
      {"Device family", std::to_string(unit.family)},
      {"Bytes per packet", std::to_string(unit.bytesPerPacket)},
      {"Serial number", serial.isNull() ? "(none stored)" : utf8(serial)},
      {"SIM status", withSim ? simStatusText(sim) : kSimNotRead},
  };
  printFields(ctx.out, fields);
  ctx.out << "Memory regions\n";
  // Region ends are exclusive, so the last address shown is end - 1, and the size rounds down to
  // whole KB: a region from 0x000000 to 0x001800 shows as 000000 .. 0017ff (6 KB).
  for (const auto& r : unit.regions)
    ctx.out << "  " << regionName(r.type) << "  " << hex(r.start, 6) << " .. " << hex(r.end - 1, 6) << "  ("
            << (r.end - r.start) / 1024 << " KB)\n";
  // Three cases: a demo unit with its original PIN gets the PIN, PUK and a sample command; a demo
  // unit whose PIN changed gets only the reset hint; USB gets nothing more.
  if (demo && demounit::hasDemoPin(*demo))
    ctx.out << "\nThis is the simulated demo unit. Its SIM asks for PIN " << demounit::kDemoPin << " (PUK "
            << demounit::kDemoPuk << "):\n  UNITCTL_PIN=" << demounit::kDemoPin
            << " unitctl --simulate sim pin\nStart it over with: unitctl --simulate-reset\n";
  else if (demo)
    ctx.out << "\nThis is the simulated demo unit; its SIM PIN was changed. Start it over with: unitctl "
               "--simulate-reset\n";
  return ExitOk;
}

}  // namespace

std::vector<Command> infoCommands() {
  return {{{"info"},
           "[--sim]",
           "show versions, device family, memory regions, serial number (and SIM status)",
           "Connects and shows what the unit reports. With --simulate it also shows the demo SIM's PIN.\n"
           "--sim  also start the modem and show the SIM status (about 3 s longer)\n"
           "Example: unitctl --simulate info --sim\n",
           {{"sim", false}},
           0,
           0,
           runInfo}};
}

}  // namespace unitctl
