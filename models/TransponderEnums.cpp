/*
 * Maps the transponder enumerations to their member names and back. It does this through small
 * constant tables of value-name pairs, searched linearly in both directions.
 */
#include "models/TransponderEnums.h"

#include <array>
#include <utility>

namespace vestrano {
namespace {

// One pair per member; the names match TranspondersModel::choices, whose strings toMember hands to
// the parse functions below.
template <class E, std::size_t N>
using NameTable = std::array<std::pair<E, const char*>, N>;

constexpr NameTable<POLARIZATION, 2> kPolarizationNames{{
    {POLARIZATION::VERTICAL, "VERTICAL"},
    {POLARIZATION::HORIZONTAL, "HORIZONTAL"},
}};
constexpr NameTable<BAND, 2> kBandNames{{{BAND::LOW, "LOW"}, {BAND::HIGH, "HIGH"}}};
constexpr NameTable<DVB_STD, 2> kStandardNames{{{DVB_STD::DVB_S1, "DVB_S1"}, {DVB_STD::DVB_S2, "DVB_S2"}}};
constexpr NameTable<SAT_POS, 4> kSatPosNames{{
    {SAT_POS::SAT_A, "SAT_A"},
    {SAT_POS::SAT_B, "SAT_B"},
    {SAT_POS::SAT_C, "SAT_C"},
    {SAT_POS::SAT_D, "SAT_D"},
}};
constexpr NameTable<DsqType, 5> kDsqTypeNames{{
    {DsqType::NoDsq, "NoDsq"},
    {DsqType::DiSEqC_1_0, "DiSEqC_1_0"},
    {DsqType::DiSEqC_1_1, "DiSEqC_1_1"},
    {DsqType::Unicable_I, "Unicable_I"},
    {DsqType::Unicable_II, "Unicable_II"},
}};

template <class E, std::size_t N>
QString nameOf(const NameTable<E, N>& table, E value) {
  // A value cast from a number that no pair holds, e.g. POLARIZATION(1), yields an empty, null
  // QString.
  for (const auto& [member, name] : table)
    if (member == value) return QString::fromLatin1(name);
  return {};
}

template <class E, std::size_t N>
std::optional<E> memberOf(const NameTable<E, N>& table, const QString& text) {
  // Exact, case-sensitive comparison with the Latin-1 name, so "horizontal" or " HORIZONTAL" finds
  // nothing.
  for (const auto& [member, name] : table)
    if (text == QLatin1String(name)) return member;
  return std::nullopt;
}

}  // namespace

QString memberName(POLARIZATION value) { return nameOf(kPolarizationNames, value); }
QString memberName(BAND value) { return nameOf(kBandNames, value); }
QString memberName(DVB_STD value) { return nameOf(kStandardNames, value); }
QString memberName(SAT_POS value) { return nameOf(kSatPosNames, value); }
QString memberName(DsqType value) { return nameOf(kDsqTypeNames, value); }

// Each parser uses the same table as its memberName, so parsing memberName(v) returns v for every
// member.
std::optional<POLARIZATION> parsePolarization(const QString& name) { return memberOf(kPolarizationNames, name); }
std::optional<DVB_STD> parseStandard(const QString& name) { return memberOf(kStandardNames, name); }
std::optional<SAT_POS> parseSatPos(const QString& name) { return memberOf(kSatPosNames, name); }
std::optional<DsqType> parseDsqType(const QString& name) { return memberOf(kDsqTypeNames, name); }

}  // namespace vestrano
