// Enumerations of the transponder model. Their member names are what the grid's combo boxes and
// the report previews show, so they are spelled as the user sees them.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace vestrano {

// HORIZONTAL is 2, not 1; a record stores it as flag bit 1.
enum class POLARIZATION : uint8_t { VERTICAL = 0, HORIZONTAL = 2 };
enum class BAND : uint8_t { LOW = 0, HIGH = 1 };
enum class DVB_STD : uint8_t { DVB_S1 = 0, DVB_S2 = 1 };
enum class SAT_POS : uint8_t { SAT_A = 0, SAT_B = 1, SAT_C = 2, SAT_D = 3 };
enum class DsqType : uint8_t { NoDsq = 0, DiSEqC_1_0 = 1, DiSEqC_1_1 = 2, Unicable_I = 3, Unicable_II = 4 };

// Member name, e.g. "HORIZONTAL"; an empty text for a value that is no member.
QString memberName(POLARIZATION value);
QString memberName(BAND value);
QString memberName(DVB_STD value);
QString memberName(SAT_POS value);
QString memberName(DsqType value);

// Member by its exact name (case-sensitive); nothing when no member has that name.
std::optional<POLARIZATION> parsePolarization(const QString& name);
std::optional<DVB_STD> parseStandard(const QString& name);
std::optional<SAT_POS> parseSatPos(const QString& name);
std::optional<DsqType> parseDsqType(const QString& name);

}  // namespace vestrano
