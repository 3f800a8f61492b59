// serial read | serial write SN | leds COLOR1 COLOR2: serial number and LEDs.
#include <QJsonObject>
#include <algorithm>

#include "Commands.h"
#include "Output.h"
#include "Session.h"
#include "UnitText.h"
#include "service/UnitLink.h"

namespace unitctl {

using namespace vestrano;

namespace {

constexpr std::size_t kSerialLength = 16;

int runSerialRead(Context& ctx, const Args&) {
  if (int rc = ctx.session.connect()) return rc;
  const QString serial = UnitLink::getInstance().readSerialNumber();
  if (serial.isNull()) return ctx.fail(ExitFailed, "no serial number stored in the unit");
  if (ctx.options.json)
    printJson(ctx.out, QJsonObject{{"serialNumber", serial}});
  else
    ctx.out << utf8(serial) << '\n';
  return ExitOk;
}

int runSerialWrite(Context& ctx, const Args& args) {
  const std::string& sn = args.positional()[0];
  if (sn.size() != kSerialLength ||
      !std::all_of(sn.begin(), sn.end(), [](char c) { return c > ' ' && c < 0x7F; }))
    return ctx.fail(ExitUsage,
                    "a serial number is 16 printable ASCII characters, got " + std::to_string(sn.size()));
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  // The number can be written once only, into erased flash.
  const QString stored = link.readSerialNumber();
  if (!stored.isNull()) return ctx.fail(ExitFailed, "the unit already has serial number " + utf8(stored));
  if (!link.writeSerialNumber(fromUtf8(sn)))
    return ctx.fail(ExitFailed, "the unit did not take the serial number");
  ctx.err << "Serial number written.\n";
  return ExitOk;
}

int runLeds(Context& ctx, const Args& args) {
  const auto first = parseLed(args.positional()[0]);
  const auto second = parseLed(args.positional()[1]);
  if (!first || !second) return ctx.fail(ExitUsage, "LED colours: off, green, red or keep");
  if (int rc = ctx.session.connect()) return rc;
  if (!UnitLink::getInstance().updateLeds(*first, *second))
    return ctx.fail(ExitFailed, "the unit did not set its LEDs");
  ctx.session.leaveOutputsAsSet();
  return ExitOk;
}

}  // namespace

std::vector<Command> unitCommands() {
  return {
      {{"serial", "read"},
       "",
       "show the unit's serial number",
       "Example: unitctl serial read\n",
       {},
       0,
       0,
       runSerialRead},
      {{"serial", "write"},
       "SN",
       "store the serial number (16 characters; only once per unit)",
       "Example: unitctl serial write VST2607A00001234\n",
       {},
       1,
       1,
       runSerialWrite},
      {{"leds"},
       "COLOR1 COLOR2",
       "set the two LEDs: off, green, red or keep",
       "The LEDs stay so after the command ends.\nExample: unitctl leds green red\n",
       {},
       2,
       2,
       runLeds},
  };
}

}  // namespace unitctl
