// GenericProperties <-> general sector of the configuration image.
//
//   | key | len | value[len] | key | len | value[len] | ... | FF |     (bytes 0..1019)
//   integers little-endian in 1, 2 or 4 bytes; texts as the template codec stores them,
//   terminating NUL included; tp_lo as three little-endian 16-bit values.
#include <array>
#include <cstring>

#include "unitlink/CUnitLink.h"
#include "unitlink/Platform.h"
#include "models/ConfigImage.h"
#include "models/GeneralSector.h"
#include "models/GenericProperties.h"
#include "models/PropertyTable.h"

namespace vestrano {
namespace {

// How a table row's value is stored. Text goes through the codec. Integer is little-endian in
// `width` bytes. Bool is a single byte 0 or 1, written through exportInteger. UIntArray is
// consecutive little-endian 16-bit values.
enum class Encoding : uint8_t { Text, Integer, Bool, UIntArray };

// One row ties a sector key to the model property that findProperty resolves from `property`;
// `keyword` is used only to build findGeneralKey's table.
struct SectorEntry {
  uint8_t key;
  const char* keyword;   // the text file's name of the key
  const char* property;  // GenericProperties property or field
  Encoding encoding;
  // Unused (0) for Text rows; for the UIntArray row it is the element size 2, while findGeneralKey
  // reports that key as 6 bytes.
  uint8_t width;  // bytes of an integer entry
};

// The order in which exportData writes and importData reads the entries.
constexpr SectorEntry kGeneralSectorEntries[] = {
    {0x01, "uid", "unique_id", Encoding::Text, 0},
    {0x02, "snum", "street_number", Encoding::Text, 0},
    {0x03, "sname", "street_name", Encoding::Text, 0},
    {0x04, "zip", "zip_code", Encoding::Text, 0},
    {0x05, "city", "city_name", Encoding::Text, 0},
    {0x06, "country", "country_name", Encoding::Text, 0},
    {0x07, "phone", "phone", Encoding::Text, 0},
    {0x08, "sim_pin", "PIN", Encoding::Text, 0},
    {0x09, "gps_lat", "gps_lat", Encoding::Text, 0},
    {0x0A, "gps_long", "gps_long", Encoding::Text, 0},
    {0x0B, "timezone", "timezone", Encoding::Integer, 1},
    {0x61, "sim_apn", "sim_apn", Encoding::Text, 0},
    {0x62, "remote_addr", "remote_addr", Encoding::Text, 0},
    {0x63, "remote_port", "remote_port", Encoding::Integer, 2},
    {0x64, "remote_path", "remote_path", Encoding::Text, 0},
    {0x11, "msg_pwrup", "message_power_up", Encoding::Text, 0},
    {0x12, "trig_reports", "trig_reports", Encoding::Integer, 2},
    {0x13, "outage_thr_min", "outage_thr_min", Encoding::Integer, 2},
    {0x21, "mon_int_min", "interval", Encoding::Integer, 2},
    {0x22, "mon_msg_ok", "keep_alive_message", Encoding::Text, 0},
    {0x23, "mon_msg_tp", "transponder_message", Encoding::Text, 0},
    {0x24, "mon_tbase_min", "mon_tbase_min", Encoding::Integer, 2},
    {0x25, "mon_tp_fail_min", "mon_tp_fail_min", Encoding::Integer, 2},
    {0x31, "no_sgn_loops", "number_of_failures", Encoding::Integer, 1},
    {0x32, "no_sgn_msg", "signal_lost_message", Encoding::Text, 0},
    {0x33, "sgn_back_msg", "signal_back_message", Encoding::Text, 0},
    {0x41, "failtp_loops", "failtp_loops", Encoding::Integer, 1},
    {0x42, "failtp_msg_hdr", "failed_message_header", Encoding::Text, 0},
    {0x43, "failtp_msg_tp", "failed_transponder_message", Encoding::Text, 0},
    {0x44, "failtp_report_all", "report_All", Encoding::Bool, 1},
    {0x45, "rcovtp_msg_hdr", "rcovtp_msg_hdr", Encoding::Text, 0},
    {0x46, "rcovtp_msg_tp", "rcovtp_msg_tp", Encoding::Text, 0},
    {0x51, "tp_tune_msec", "tp_tune_msec", Encoding::Integer, 2},
    {0x52, "tp_lo", "tp_lof", Encoding::UIntArray, 2},
    {0x54, "tps_id", "tps_id", Encoding::Text, 0},
    {0x55, "th_cmp_param", "th_cmp_param", Encoding::Integer, 1},
    {0x56, "tp_freq_tune", "tp_freq_tune", Encoding::Bool, 1},
};

// These are the two keys whose absence does not read as 0. A sector without key 0x0B imports a
// timezone of -128, and one without 0x24 imports a disabled time base (-1).
constexpr int kKeyTimezone = 0x0B;
constexpr int kKeyTimeBase = 0x24;
constexpr int kTimezoneMissing = -128;  // use the GSM network's time
constexpr int kTimeBaseMissing = -1;    // no time base
// A value's length must fit the entry's single length byte, so exportString and exportUIntArray
// refuse anything longer before touching the buffer.
constexpr std::size_t kMaxValueLength = 255;
// The text form of 255 stored bytes fits easily (at most 4.5 characters per byte).
constexpr std::size_t kTextScratch = 4096;
// This is the codec's output room, checked against the 255-byte limit only after encoding;
// copyStringDecode gets this size as its bound.
constexpr std::size_t kEncodeScratch = 1024;

// Adapts the pointer-and-int import API to the span get_key walks. A null buffer or non-positive
// size gives an empty span, so every import finds nothing and falls back to its default.
std::span<const uint8_t> sectorView(const uint8_t* buffer, int size) {
  if (buffer == nullptr || size <= 0) return {};
  return {buffer, static_cast<std::size_t>(size)};
}

// Keys the text codec knows and the model neither reads nor writes.
constexpr GeneralKey kCodecOnlyKeys[] = {{0x53, "tp_num", false, 2}, {0xF1, "reserved", true, 0}};

// ASCII as the unit keeps it; anything else becomes "?".
QByteArray narrowText(const QString& text) {
  // One output byte per UTF-16 unit. Each unit at or above 0x80, including both halves of a
  // surrogate pair, becomes '?', so "Zürich" is sent as "Z?rich".
  QByteArray narrow;
  narrow.reserve(text.size());
  for (QChar c : text) narrow.append(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
  return narrow;
}

// Stored bytes of a text, NUL included, in `encoded`; 0 for an unset text, -1 when it cannot be
// encoded.
int encodeText(const QString& text, std::array<uint8_t, kEncodeScratch>& encoded) {
  // A null or empty text returns 0 before the codec is called, so exportString writes no entry and
  // generalSectorBytes counts none.
  if (text.isEmpty()) return 0;
  const QByteArray narrow = narrowText(text);
  // The count copyStringDecode returns is used as the stored byte count. Zero or less is mapped to
  // -1 so it cannot be mistaken for the 0 of an unset text.
  const int count = CUnitLink::getInstance().copyStringDecode(encoded.data(), encoded.size(),
                                                              reinterpret_cast<const uint8_t*>(narrow.constData()));
  return count > 0 ? count : -1;
}

// Each table row's property name is expected to be registered; in debug builds a missing one stops
// at the assert.
const PropertyInfo& propertyOf(const SectorEntry& entry) {
  const PropertyInfo* info = findProperty(QLatin1String(entry.property));
  Q_ASSERT(info != nullptr);
  return *info;
}

}  // namespace

// Built once, on first call, as a static table: the model rows followed by the codec-only keys. A
// linear search returns the first row with the key, and the pointer stays valid for the rest of
// the program.
const GeneralKey* findGeneralKey(uint8_t key) {
  static const auto table = [] {
    std::array<GeneralKey, std::size(kGeneralSectorEntries) + std::size(kCodecOnlyKeys)> keys{};
    std::size_t i = 0;
    for (const SectorEntry& entry : kGeneralSectorEntries)
      keys[i++] = {entry.key, entry.keyword, entry.encoding == Encoding::Text,
                   entry.encoding == Encoding::UIntArray ? uint8_t(6) : entry.width};
    for (const GeneralKey& key : kCodecOnlyKeys) keys[i++] = key;
    return keys;
  }();
  for (const GeneralKey& known : table)
    if (known.key == key) return &known;
  return nullptr;
}

// Mirrors exportData's layout: each written entry costs a key byte, a length byte and its value.
// For example, a text encoding to 6 bytes adds 8, a 2-byte integer adds 4, and tp_lof with three
// values adds 8. The total can then be held against the 1020-byte payload.
int generalSectorBytes(const GenericProperties& props) {
  int bytes = 1;  // the end mark
  std::array<uint8_t, kEncodeScratch> encoded{};
  for (const SectorEntry& entry : kGeneralSectorEntries) {
    const PropertyInfo& property = propertyOf(entry);
    switch (entry.encoding) {
      case Encoding::Text: {
        const int count = encodeText(property.get(props).toString(), encoded);
        // Unset texts (0) and texts the codec rejects (-1) both add nothing here; exportData
        // counts the latter as a failure.
        if (count > 0) bytes += 2 + count;
        break;
      }
      case Encoding::UIntArray:
        // Counts 2 bytes per list element, whatever the list's length.
        bytes += 2 + 2 * int(property.get(props).value<QList<quint16>>().size());
        break;
      default:
        // Integer and Bool rows are always counted, even for a value of 0, because exportData
        // always writes them.
        bytes += 2 + entry.width;
        break;
    }
  }
  return bytes;
}

bool GenericProperties::exportData(uint8_t* buffer, int size) {
  // A null buffer or non-positive size fails before anything is written.
  if (buffer == nullptr || size <= 0) return false;
  // The export* helpers take only a value and a key, so the target is held in members for the
  // duration of the loop. add_key appends after whatever entries the buffer already holds, so rows
  // land in the table's order, not in numeric key order.
  m_exportBuffer = buffer;
  m_exportSize = size;
  unitlink::trace("Exporting Properties to buffer %p \n", static_cast<void*>(buffer));

  bool ok = true;
  for (const SectorEntry& entry : kGeneralSectorEntries) {
    const QVariant value = propertyOf(entry).get(*this);
    bool written = false;
    switch (entry.encoding) {
      case Encoding::Text:
        written = exportString(value.toString(), entry.key);
        break;
      case Encoding::Integer:
        written = exportInteger(value.toInt(), entry.key, entry.width);
        break;
      case Encoding::Bool:
        written = exportBool(value.toBool(), entry.key);
        break;
      case Encoding::UIntArray: {
        const auto values = value.value<QList<quint16>>();
        written = exportUIntArray(std::span<const uint16_t>(values.constData(), values.size()), entry.key);
        break;
      }
    }
    ok = ok && written;  // a failing entry does not stop the later ones
  }

  // Clearing the target makes a later exportInteger or exportUIntArray outside exportData return
  // false instead of writing into a stale buffer.
  m_exportBuffer = nullptr;
  m_exportSize = 0;
  return ok;
}

bool GenericProperties::exportString(const QString& text, int key) {
  std::array<uint8_t, kEncodeScratch> encoded{};
  const int count = encodeText(text, encoded);
  if (count == 0) return true;  // an unset text writes no entry
  // Oversized or unencodable texts are refused before add_key, so nothing of this entry reaches
  // the buffer.
  if (count < 0 || static_cast<std::size_t>(count) > kMaxValueLength) return false;
  // add_key writes the key, the length, `count` zero bytes and a fresh terminator, and returns the
  // value area for memcpy to fill. Null means the entry would run past byte 1019.
  uint8_t* value = add_key(key, {m_exportBuffer, static_cast<std::size_t>(m_exportSize)}, static_cast<uint8_t>(count));
  if (value == nullptr) return false;
  std::memcpy(value, encoded.data(), static_cast<std::size_t>(count));
  return true;
}

bool GenericProperties::exportInteger(int32_t value, int key, int width) {
  if (m_exportBuffer == nullptr || (width != 1 && width != 2 && width != 4)) return false;
  uint8_t* out = add_key(key, {m_exportBuffer, static_cast<std::size_t>(m_exportSize)}, static_cast<uint8_t>(width));
  if (out == nullptr) return false;
  const auto bits = static_cast<uint32_t>(value);
  // Low byte first: -5 at width 1 stores FB, and 300 at width 2 stores 2C 01.
  for (int i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
  return true;
}

// Stored as a single byte, 1 for true and 0 for false.
bool GenericProperties::exportBool(bool value, int key) { return exportInteger(value ? 1 : 0, key, 1); }

bool GenericProperties::exportUIntArray(std::span<const uint16_t> values, int key) {
  // The single length byte limits an array to 127 elements (254 bytes).
  if (m_exportBuffer == nullptr || values.size() * 2 > kMaxValueLength) return false;
  uint8_t* out =
      add_key(key, {m_exportBuffer, static_cast<std::size_t>(m_exportSize)}, static_cast<uint8_t>(values.size() * 2));
  if (out == nullptr) return false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Each element is stored low byte first: 9750 (0x2616) becomes 16 26.
    out[2 * i] = static_cast<uint8_t>(values[i] & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(values[i] >> 8);
  }
  return true;
}

bool GenericProperties::importData(const uint8_t* buffer, int size) {
  // Each row is looked up on its own with get_key, so the entries' order in the buffer does not
  // matter, and for a repeated key the first entry wins.
  for (const SectorEntry& entry : kGeneralSectorEntries) {
    const PropertyInfo& property = propertyOf(entry);
    switch (entry.encoding) {
      case Encoding::Text:
        property.set(*this, importString(entry.key, buffer, size));
        break;
      case Encoding::Integer:
        // The setter narrows to the field's type: a stored 0x80 timezone reads as -128,
        // a stored FFFF time base as -1.
        property.set(*this, importInteger(entry.key, buffer, size));
        break;
      case Encoding::Bool:
        property.set(*this, importBool(entry.key, buffer, size));
        break;
      case Encoding::UIntArray: {
        // Three elements LOF1, LOF2, LO switch; a missing or odd-sized entry keeps the model's.
        std::array<uint16_t, 3> values{};
        if (importUIntArray(entry.key, buffer, size, values)) set_tp_lof({values[0], values[1], values[2]});
        break;
      }
    }
  }
  return true;
}

QString GenericProperties::importString(int key, const uint8_t* buffer, int size) {
  // A missing or zero-length entry gives a null QString, the same as the unset text exportString
  // skips, so an unset text round-trips as unset.
  uint8_t length = 0;
  const uint8_t* value = get_key(key, sectorView(buffer, size), &length);
  if (value == nullptr || length == 0) return {};
  std::array<char, kTextScratch> text{};
  // copyStringEncode turns the stored bytes back into text form, bounded by the 4096-character
  // scratch.
  const int count = CUnitLink::getInstance().copyStringEncode(text.data(), text.size(), value, length);
  if (count <= 0) return {};
  // count includes the terminating NUL
  return QString::fromLatin1(text.data(), count - 1);
}

int32_t GenericProperties::importInteger(int key, const uint8_t* buffer, int size) {
  uint8_t length = 0;
  const uint8_t* value = get_key(key, sectorView(buffer, size), &length);
  // Every other missing integer key reads as 0.
  if (value == nullptr || length == 0) {
    if (key == kKeyTimezone) return kTimezoneMissing;
    if (key == kKeyTimeBase) return kTimeBaseMissing;
    return 0;
  }
  // The stored length, not the table's width, picks the decoding. One byte reads unsigned
  // (0..255), two bytes 0..65535, and any other length 0.
  switch (length) {
    case 4:
      return static_cast<int32_t>(static_cast<uint32_t>(value[0]) | static_cast<uint32_t>(value[1]) << 8 |
                                  static_cast<uint32_t>(value[2]) << 16 | static_cast<uint32_t>(value[3]) << 24);
    case 2:
      return static_cast<int32_t>(value[0] | value[1] << 8);
    case 1:
      return value[0];
    default:
      return 0;
  }
}

bool GenericProperties::importBool(int key, const uint8_t* buffer, int size) {
  // Any nonzero stored value is true; a missing entry reads as 0, so false.
  return importInteger(key, buffer, size) != 0;
}

bool GenericProperties::importUIntArray(int key, const uint8_t* buffer, int size, std::span<uint16_t> values) {
  uint8_t length = 0;
  const uint8_t* value = get_key(key, sectorView(buffer, size), &length);
  // The element count comes from the stored length. On a mismatch `values` is left untouched and
  // false is returned.
  if (value == nullptr || length / 2 != values.size()) return false;
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<uint16_t>(value[2 * i] | value[2 * i + 1] << 8);
  return true;
}

}  // namespace vestrano
