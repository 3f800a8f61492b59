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

// The length serialProblem requires after every character has passed as printable.
constexpr std::size_t kSerialLength = 16;

// What keeps `sn` from being a serial number: the first character that is not printable ASCII
// (named, with its place), else a wrong length; empty when it is one.
std::string serialProblem(const std::string& sn) {
  // Characters are counted in the QString, and positions are reported from 1. For "AB CD" the
  // result is "a blank at character 3", for a tab "control character 0x09 at character N", and for
  // "ABC" "got 3".
  const QString text = fromUtf8(sn);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c > ' ' && c < 0x7F) continue;
    const std::string where = " at character " + std::to_string(i + 1);
    if (c == ' ') return "a blank" + where;
    if (c < ' ' || c == 0x7F) return "control character " + hex(c, 2) + where;
    return "\"" + utf8(QString(text[i])) + "\"" + where;
  }
  if (std::size_t(text.size()) != kSerialLength) return "got " + std::to_string(text.size());
  return {};
}

// A null string, not an empty one, means the unit holds no serial number.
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

// The number is checked before connecting, so bad input fails without touching the unit. A stored
// number that is not null stops the write.
int runSerialWrite(Context& ctx, const Args& args) {
  const std::string& sn = args.positional()[0];
  if (const std::string problem = serialProblem(sn); !problem.empty())
    return ctx.fail(ExitUsage, "a serial number is 16 printable ASCII characters without blanks: " + problem);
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

// Both colours are parsed before connecting; the session is told to leave the outputs as set only
// after the unit has taken them.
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

// The two numbers in each entry are the least and most positional arguments, and run checks them
// before calling the handler, so the handlers index positional() without checking its size.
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
