// The configuration image as the text codec exchanges it with the host:
//
//   bytes 0..1023     general sector: [tag u8][length u8][length value bytes] ... 0xFF,
//                     unused bytes 0xFF; bytes 1020..1023 are kept for the check trailer
//   bytes 1024..1599  transponder records 1..32, 18 bytes each (tp_t)
//   bytes 1600..1607  0xFF
//
// parseConfig hands back those 1608 bytes; the host's buffer is 2048 bytes.
#pragma once

#include <cstddef>

namespace unitlink::codecs {

inline constexpr std::size_t kSectorSize = 1024;
inline constexpr std::size_t kGeneralPayloadSize = 1020;  // entries and end mark stay below this
inline constexpr unsigned char kEndMark = 0xFF;
inline constexpr std::size_t kRecordSize = 18;
inline constexpr int kRecordCount = 32;
inline constexpr std::size_t kWorkingImageSize = 1608;
inline constexpr std::size_t kRecordOffset = kSectorSize;

// Bounds of a text value: the quoted characters gathered and the stored bytes of one entry,
// each with its terminating 0.
inline constexpr std::size_t kQuotedTextCapacity = 256;
inline constexpr std::size_t kEntryTextCapacity = 128;

}  // namespace unitlink::codecs
