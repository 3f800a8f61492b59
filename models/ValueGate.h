// The one place that decides whether a value can be stored: what the unit's image, a .bin and a
// .txt file all hold and read back the same. Every way in (the grids, the report editors,
// unitctl's config set and tp set, files read before use) asks here before a model takes a
// value, and shows the answer: empty when the value can be stored, else why not, naming the
// field, the value where it is safe to show, and what is allowed.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>

namespace vestrano {

class GenericProperties;
class Transponder;
struct PropertyInfo;

// Stored bytes of one text entry, terminating NUL included, that a .txt file can carry back.
inline constexpr int kMaxStoredText = 128;
// Highest values the transponder record keeps as typed (65535 reads back as 0).
inline constexpr int kMaxTransponderFrequency = 65534;
inline constexpr int kMaxSymbolRate = 65534;
inline constexpr int kMaxNameLength = 4;

// When an unknown placeholder is refused: at once, or left to the write (the property grid keeps
// the text and the window says "Unknown key", the write then refuses naming it).
enum class Placeholders : uint8_t { CheckNow, CheckAtWrite };

// A text property's text (text form): ASCII only, placeholders of the catalogue, at most
// kMaxStoredText - 1 stored bytes, no double quote (a .txt value is quoted), the stored bytes
// stable when read back; fields that reach the modem hold printable characters only (the PIN 4 to
// 8 digits, the phone numbers an optional + and digits).
QString textRefusal(const PropertyInfo& info, const QString& text, Placeholders placeholders = Placeholders::CheckNow);
// An integer (or one tp_lof number) against the property's range.
QString integerRefusal(const PropertyInfo& info, qint64 value);
// Every field of a model, then the general sector's room; one line each.
QStringList propertiesRefusals(const GenericProperties& props);
// The general sector's room alone: how many bytes too many the settings take, or empty.
QString sectorRoomRefusal(const GenericProperties& props);

// A transponder's name: up to 4 printable ASCII characters, no double quote and no comma (the
// .txt line quotes the name and separates its fields with commas). The reason names no field.
QString transponderNameRefusal(const QString& name);
// A used transponder's values against what its record keeps; empty for an unused one.
QString transponderRefusal(const Transponder& tp);

// The raw sectors of a .bin file (payload only): every general entry parses and belongs to a
// known key with a valid value, every transponder record decodes to values the models accept.
// Empty when usable, else "offset 0x...: why" for the first bad one (offsets in the file).
QString generalSectorRefusal(std::span<const uint8_t> sector);
QString transponderSectorRefusal(std::span<const uint8_t> sector, std::size_t fileOffset);

}  // namespace vestrano
