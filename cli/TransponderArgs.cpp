/*
 * Turns a tuning command's arguments into a Transponder. It takes either row N of the unit's
 * stored list, or four values that are parsed and range-checked here before the unit is connected.
 * The polarization and standard parsers try short spellings first and then fall back to the
 * model's own parsers. transponderValue uses the same parsers to put those two fields into one
 * form for other commands.
 */
#include "TransponderArgs.h"

#include <optional>

#include "ConfigSource.h"
#include "ConfigView.h"
#include "Session.h"
#include "models/ConfigImage.h"
#include "models/TransponderEnums.h"

namespace unitctl {

using namespace vestrano;

namespace {

std::optional<POLARIZATION> parsePolarizationArg(const std::string& text) {
  if (text == "H" || text == "h") return POLARIZATION::HORIZONTAL;
  if (text == "V" || text == "v") return POLARIZATION::VERTICAL;
  return parsePolarization(fromUtf8(text));
}

std::optional<DVB_STD> parseStandardArg(const std::string& text) {
  if (text == "S1" || text == "DVB-S" || text == "s1" || text == "dvb-s") return DVB_STD::DVB_S1;
  if (text == "S2" || text == "DVB-S2" || text == "s2" || text == "dvb-s2") return DVB_STD::DVB_S2;
  return parseStandard(fromUtf8(text));
}

std::optional<int> parseNumber(const std::string& text, int low, int high) {
  const auto value = parseInteger(text, low, high);
  // An empty parseInteger result stays empty, and the caller words the error.
  if (!value) return std::nullopt;
  return int(*value);
}

}  // namespace

std::string transponderValue(const std::string& field, const std::string& value) {
  // Only these exact field names match. A value that neither parser takes is returned as typed, so
  // whatever receives it refuses it there; for example, "h" becomes HORIZONTAL.
  if (field == "polarization")
    if (const auto polarization = parsePolarizationArg(value)) return utf8(memberName(*polarization));
  if (field == "standard")
    if (const auto standard = parseStandardArg(value)) return utf8(memberName(*standard));
  return value;
}

int transponderFromArgs(Context& ctx, const Args& args, const std::string& usage, Transponder& out) {
  const auto& p = args.positional();
  if (const auto n = args.value("tp")) {
    if (!p.empty()) return ctx.fail(ExitUsage, "give either --tp N or FREQ POL SR STD");
    const auto number = parseNumber(*n, 1, int(kTransponderCount));
    if (!number) return ctx.fail(ExitUsage, "--tp takes a transponder number 1..32");
    Database db;
    if (int rc = readUnitConfiguration(ctx, db)) return rc;
    // List rows count from 0, so --tp 1 is row 0.
    const Transponder& tp = (*db.tpList)[*number - 1];
    if (!inUse(tp)) return ctx.fail(ExitUsage, "transponder " + *n + " is not in use");
    out = tp;
    return ExitOk;
  }
  if (p.size() != 4) return ctx.fail(ExitUsage, "usage: " + usage);
  // All four values are parsed before any error is reported, and the errors come in argument
  // order.
  const auto frequency = parseNumber(p[0], 1, Transponder::kMaxFrequency);
  const auto polarization = parsePolarizationArg(p[1]);
  // The upper bound fits the uint16_t cast below.
  const auto symbolRate = parseNumber(p[2], 1000, 65534);
  const auto standard = parseStandardArg(p[3]);
  if (!frequency) return ctx.fail(ExitUsage, "FREQ: a transponder frequency in MHz, e.g. 11953");
  if (!polarization) return ctx.fail(ExitUsage, "POL: H or V (HORIZONTAL, VERTICAL)");
  if (!symbolRate) return ctx.fail(ExitUsage, "SR: a symbol rate in kS/s, e.g. 27500");
  if (!standard) return ctx.fail(ExitUsage, "STD: S1 or S2 (DVB_S1, DVB_S2)");
  // The unit is connected only after every value has passed, so a usage error never touches the
  // unit.
  if (int rc = ctx.session.connect()) return rc;
  out = Transponder(*frequency, *polarization, uint16_t(*symbolRate), *standard);
  return ExitOk;
}

}  // namespace unitctl
