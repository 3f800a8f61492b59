/*
 * Decides whether a value, a model's whole set of properties, a transponder or a raw .bin sector
 * can be stored. It returns an empty string when it can, and otherwise a translated reason that
 * names the field. Text checks pass the text through the unit link's template codec:
 * copyStringDecode turns it into bytes and copyStringEncode turns it back. This way the byte
 * count, the placeholders and the round trip are measured on the bytes the unit would hold. Each
 * function reports only the first rule that fails, except propertiesRefusals, which collects one
 * line per failing field and then adds the sector room. The sector checks walk raw bytes without
 * building models, so a file can be refused before any model reads it.
 */
#include "models/ValueGate.h"

#include <QCoreApplication>
#include <QVariant>
#include <array>
#include <cstring>

#include "models/ConfigImage.h"
#include "models/GeneralSector.h"
#include "models/GenericProperties.h"
#include "models/PropertyTable.h"
#include "models/Transponder.h"
#include "unitlink/CUnitLink.h"

// Refusals are shown in the window's language when it loaded a translation; unitctl loads none
// and keeps English. Field names, keywords and values stay as they are: they are data.
namespace vestrano {
namespace {

// Size of the byte buffer handed to the encoder; readBack gives the text form four times this much
// room.
constexpr std::size_t kScratch = 1024;

// Zero-padded lowercase hex for offsets and bytes: hex(5, 3) gives "0x005" and hex(0xAB, 2) gives
// "0xab".
QString hex(std::size_t value, int digits) { return QStringLiteral("0x%1").arg(value, digits, 16, QLatin1Char('0')); }

// Printable ASCII runs from space through tilde; DEL and every control byte fail.
bool isPrintable(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

// What the template codec makes of a text, and what it reads back from those bytes.
struct StoredText {
  int count = 0;  // stored bytes, NUL included; -1: unknown placeholder
  std::array<uint8_t, kScratch> bytes{};
};

// Encodes Latin-1 bytes into stored form. The count includes the terminating NUL, and on -1 the
// buffer holds the unknown placeholder's keyword, which textRefusal prints.
StoredText store(const QByteArray& narrow) {
  StoredText stored;
  stored.count = CUnitLink::getInstance().copyStringDecode(stored.bytes.data(), stored.bytes.size(),
                                                           reinterpret_cast<const uint8_t*>(narrow.constData()));
  return stored;
}

// The encoder's count includes a NUL, so count - 1 characters are kept; a count of zero or less
// gives an empty array.
QByteArray readBack(const StoredText& stored) {
  std::array<char, 4 * kScratch> text{};
  const int count = CUnitLink::getInstance().copyStringEncode(text.data(), text.size(), stored.bytes.data(),
                                                              static_cast<unsigned>(stored.count));
  return count > 0 ? QByteArray(text.data(), count - 1) : QByteArray();
}

// Digits only and 4 to 8 of them: "1234" passes, while "123" and "12a4" get the same refusal.
QString pinRefusal(const QString& text) {
  const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  if (digits && text.size() >= 4 && text.size() <= 8) return {};
  return QCoreApplication::translate("vestrano::ValueGate", "PIN: a SIM PIN is 4 to 8 digits");
}

}  // namespace

// Rules run cheapest first and the first failure wins: ASCII, the PIN form, the property's allowed
// values, then the encoded form. An empty text returns before any check, so it passes every rule,
// including the PIN rule.
QString textRefusal(const PropertyInfo& info, const QString& text, Placeholders placeholders) {
  const QString field = QString::fromLatin1(info.name);
  if (text.isEmpty()) return {};
  // Texts are not echoed: they may hold control characters, or be the PIN.
  for (QChar c : text) {
    if (c.unicode() == 0 || c.unicode() >= 0x80)
      return QCoreApplication::translate(
                 "vestrano::ValueGate",
                 "%1: the character '%2' cannot be stored (the unit keeps ASCII characters only)")
          .arg(field, c.unicode() == 0 ? QStringLiteral("\\0") : QString(c));
  }
  if (info.textRule == TextRule::Pin) {
    const QString refusal = pinRefusal(text);
    if (!refusal.isEmpty()) return refusal;
  }
  if (!textAllowed(info, text)) return field + QStringLiteral(": ") + allowedValues(info);

  // toLatin1 loses nothing here, since the loop above has refused every character at or above
  // 0x80.
  const QByteArray narrow = text.toLatin1();
  const StoredText stored = store(narrow);
  if (stored.count < 0) {
    // Nothing further can be measured until the text encodes.
    if (placeholders == Placeholders::CheckAtWrite) return {};
    // The keyword is read up to its NUL or 64 bytes, whichever comes first, so the message stays
    // bounded even without a terminator.
    const char* keyword = reinterpret_cast<const char*>(stored.bytes.data());
    return QCoreApplication::translate("vestrano::ValueGate",
                                       "%1: unknown placeholder %%2 (the keyword lists show the known ones)")
        .arg(field, QString::fromLatin1(keyword, qsizetype(qstrnlen(keyword, 64))));
  }
  // The count includes the NUL. With kMaxStoredText at 128, a text that encodes to 130 bytes reads
  // "129 bytes, at most 127 fit (2 too many)".
  if (stored.count > kMaxStoredText)
    return QCoreApplication::translate(
               "vestrano::ValueGate", "%1: the text takes %2 bytes in the unit, at most %3 fit (%4 too many)")
        .arg(field)
        .arg(stored.count - 1)
        .arg(kMaxStoredText - 1)
        .arg(stored.count - kMaxStoredText);
  // The quote test runs on the read-back text form, the one a .txt file writes, not on the typed
  // text.
  const QByteArray back = readBack(stored);
  if (back.contains('"'))
    return QCoreApplication::translate("vestrano::ValueGate",
                                       "%1: a double quote cannot be stored (a .txt file quotes its texts)")
        .arg(field);
  // Encoding the read-back text must give the same count and the same bytes; otherwise saving to
  // .txt and loading it again would change the stored value.
  const StoredText again = store(back);
  if (again.count != stored.count ||
      std::memcmp(again.bytes.data(), stored.bytes.data(), std::size_t(stored.count)) != 0)
    return QCoreApplication::translate("vestrano::ValueGate",
                                       "%1: the text would not read back the same (a \\x00 byte ends a text)")
        .arg(field);
  // The loop bound i + 1 < count leaves out the terminating NUL, which would otherwise fail the
  // printable test.
  if (info.textRule != TextRule::Any) {
    // These fields reach the modem's commands: printable characters and no placeholders.
    for (int i = 0; i + 1 < stored.count; ++i)
      if (!isPrintable(stored.bytes[std::size_t(i)]))
        return QCoreApplication::translate(
                   "vestrano::ValueGate",
                   "%1: only printable characters can be sent to the modem (no control "
                   "characters, no placeholders)")
            .arg(field);
  }
  return {};
}

// valueAllowed decides. The refusal shows the property name, the rejected number and the
// allowed-values text built from the same PropertyInfo.
QString integerRefusal(const PropertyInfo& info, qint64 value) {
  if (valueAllowed(info, value)) return {};
  return QCoreApplication::translate("vestrano::ValueGate", "%1: %2 is out of range (%3)")
      .arg(QLatin1String(info.name))
      .arg(value)
      .arg(allowedValues(info));
}

// Only browsable properties are checked, and Bool fields are never refused. An array reports only
// its first out-of-range element. Texts use the default CheckNow, so an unknown placeholder is
// refused here. The sector room line, if any, comes last.
QStringList propertiesRefusals(const GenericProperties& props) {
  QStringList refusals;
  for (const PropertyInfo& info : propertyTable()) {
    // The plain fields are the grid's: a threshold code the grid does not know shows as MER.
    if (!info.browsable) continue;
    const QVariant value = info.get(props);
    QString refusal;
    switch (info.type) {
      case PropertyType::Text:
        refusal = textRefusal(info, value.toString());
        break;
      case PropertyType::Bool:
        break;
      case PropertyType::UInt16Array:
        for (quint16 element : value.value<QList<quint16>>())
          if (refusal.isEmpty()) refusal = integerRefusal(info, element);
        break;
      default:
        refusal = integerRefusal(info, value.toLongLong());
        break;
    }
    if (!refusal.isEmpty()) refusals << refusal;
  }
  if (QString room = sectorRoomRefusal(props); !room.isEmpty()) refusals << room;
  return refusals;
}

// generalSectorBytes measures the encoded settings. Exactly kPayloadSize passes, and 6 bytes over
// it reads "... (6 too many)".
QString sectorRoomRefusal(const GenericProperties& props) {
  const int needed = generalSectorBytes(props);
  if (needed <= int(kPayloadSize)) return {};
  return QCoreApplication::translate(
             "vestrano::ValueGate",
             "the general settings need %1 bytes, the unit's sector holds %2 (%3 too many)")
      .arg(needed)
      .arg(kPayloadSize)
      .arg(needed - int(kPayloadSize));
}

// The length test comes first, so "ABCDE" gives "at most 4 characters ("ABCDE" has 5)" even when
// it also holds a bad character.
QString transponderNameRefusal(const QString& name) {
  if (name.size() > kMaxNameLength)
    // One pass: a name holding "%3" is shown as it is.
    return QCoreApplication::translate("vestrano::ValueGate", "at most %1 characters (\"%2\" has %3)")
        .arg(QString::number(kMaxNameLength), name, QString::number(name.size()));
  // Control characters, DEL and non-ASCII are refused before a quote or comma is looked for; the
  // first bad character is the one named.
  for (QChar c : name) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u >= 0x7F)
      return QCoreApplication::translate("vestrano::ValueGate",
                                         "'%1' cannot be stored (printable ASCII characters only)")
          .arg(c);
    if (u == u'"' || u == u',')
      return QCoreApplication::translate(
                 "vestrano::ValueGate",
                 "'%1' cannot be stored (a .txt file quotes the name and separates fields with commas)")
          .arg(c);
  }
  return {};
}

// A Frequency of 0 marks an unused slot, which passes whatever else it holds. The checks run name,
// transponder frequency, L-band, symbol rate and then the frame limit, and the first failure is
// returned.
QString transponderRefusal(const Transponder& tp) {
  if (tp.Frequency() == 0) return {};
  if (QString refusal = transponderNameRefusal(tp.NickName()); !refusal.isEmpty())
    return QStringLiteral("name: ") + refusal;  // the field's name: data
  if (tp.RealFrequency() < 0 || tp.RealFrequency() > kMaxTransponderFrequency)
    return QCoreApplication::translate("vestrano::ValueGate", "frequency: %1 is out of range (0..%2 MHz)")
        .arg(tp.RealFrequency())
        .arg(kMaxTransponderFrequency);
  if (tp.Frequency() > Transponder::kMaxFrequency)
    return QCoreApplication::translate("vestrano::ValueGate", "lband: %1 is out of range (1..%2 MHz)")
        .arg(tp.Frequency())
        .arg(Transponder::kMaxFrequency);
  if (tp.SymbolRate() > kMaxSymbolRate)
    return QCoreApplication::translate("vestrano::ValueGate", "symbol_rate: %1 is out of range (0..%2)")
        .arg(tp.SymbolRate())
        .arg(kMaxSymbolRate);
  return tp.frameLimitError();
}

// Walks key-length-value entries: a key byte, a length byte, then that many value bytes, until
// kEndKey or the end of the payload. Reaching the limit without kEndKey passes. Offsets are
// counted within the given span, so an entry at 0x010 with length 5 is followed by one at 0x017.
QString generalSectorRefusal(std::span<const uint8_t> sector) {
  const std::size_t limit = std::min(sector.size(), kPayloadSize);
  std::size_t pos = 0;
  while (pos < limit && sector[pos] != kEndKey) {
    // Both bounds are tested before the length byte at pos + 1 or any value byte is read.
    if (pos + 2 > limit || pos + 2 + sector[pos + 1] > limit)
      return QCoreApplication::translate("vestrano::ValueGate",
                                         "%1: the entry runs past the end of the general sector")
          .arg(hex(pos, 3));
    const uint8_t key = sector[pos];
    const uint8_t length = sector[pos + 1];
    const GeneralKey* known = findGeneralKey(key);
    if (known == nullptr)
      return QCoreApplication::translate("vestrano::ValueGate", "%1: unknown key %2")
          .arg(hex(pos, 3), hex(key, 2));
    const QString name = QString::fromLatin1(known->keyword);
    // A textual entry must be non-empty and end in a NUL; any other key must have exactly its
    // declared width.
    if (known->textual) {
      if (length == 0 || sector[pos + 2 + length - 1] != 0)
        return QCoreApplication::translate("vestrano::ValueGate",
                                           "%1: the text of %2 does not end with a NUL byte")
            .arg(hex(pos, 3), name);
    } else if (length != known->width) {
      return QCoreApplication::translate("vestrano::ValueGate", "%1: %2 has %3 value bytes, %4 expected")
          .arg(hex(pos, 3), name, QString::number(length), QString::number(known->width));
    }
    pos += 2 + length;
  }
  return {};
}

// Checks each whole record that fits, up to kTransponderCount. fileOffset is added so that
// positions are file offsets, and the transponder number shown is 1-based.
QString transponderSectorRefusal(std::span<const uint8_t> sector, std::size_t fileOffset) {
  for (std::size_t i = 0; i < kTransponderCount && (i + 1) * kRecordSize <= sector.size(); ++i) {
    const uint8_t* rec = sector.data() + i * kRecordSize;
    const std::size_t at = fileOffset + i * kRecordSize;
    // Little-endian 16-bit field: the low byte sits at offset and the high byte right after it.
    const auto word = [rec](int offset) { return unsigned(rec[offset] | rec[offset + 1] << 8); };
    const unsigned lband = word(4);
    // L-band 0 (an all-zero record) or an erased one: an unused entry, whatever else it holds.
    if (lband == 0 || lband == 0xFFFF) continue;
    const QString which = QCoreApplication::translate("vestrano::ValueGate", "transponder %1").arg(i + 1);
    // The name is checked only when its first byte is below 0x80. At most 4 bytes are read, and a
    // NUL ends the name early.
    if (rec[0] < 0x80) {
      for (int c = 0; c < 4 && rec[c] != 0; ++c)
        if (!isPrintable(rec[c]) || rec[c] == '"' || rec[c] == ',')
          return QCoreApplication::translate("vestrano::ValueGate", "%1: %2: the name holds the byte %3")
              .arg(hex(at + std::size_t(c), 3), which, hex(rec[c], 2));
    }
    if (lband > unsigned(Transponder::kMaxFrequency))
      return QCoreApplication::translate("vestrano::ValueGate", "%1: %2: L-band frequency %3 is above %4 MHz")
          .arg(hex(at + 4, 3), which, QString::number(lband), QString::number(Transponder::kMaxFrequency));
    if (word(6) > unsigned(kMaxTransponderFrequency))
      return QCoreApplication::translate("vestrano::ValueGate",
                                         "%1: %2: transponder frequency %3 is out of range")
          .arg(hex(at + 6, 3), which, QString::number(word(6)));
    if (word(8) > unsigned(kMaxSymbolRate))
      return QCoreApplication::translate("vestrano::ValueGate", "%1: %2: symbol rate %3 is out of range")
          .arg(hex(at + 8, 3), which, QString::number(word(8)));
    // The top three bits of byte 12 hold the command byte count, 0 to 7, which is compared with
    // kMaxFrameBytes.
    if ((rec[12] >> 5) > Transponder::kMaxFrameBytes)
      return QCoreApplication::translate("vestrano::ValueGate", "%1: %2: %3 command bytes, at most %4")
          .arg(hex(at + 12, 3), which, QString::number(rec[12] >> 5),
               QString::number(Transponder::kMaxFrameBytes));
  }
  return {};
}

}  // namespace vestrano
