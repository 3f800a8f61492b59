// What a USB HID device shows the host before the first report: ids, strings and the report
// descriptor. The unit's own identity is unitIdentity().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hidraw {

struct UsbHidIdentity {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t release = 0x0100;  // bcdDevice
  std::string manufacturer;
  std::string product;
  std::string serial;
  std::vector<uint8_t> reportDescriptor;
};

// Vendor-defined collection with one 64-byte input and one 64-byte output report, no report
// ids: the host writes 65 bytes (report id 0 first) and reads 64.
//
//   06 00 FF   Usage Page (vendor 0xFF00)
//   09 01      Usage (1)
//   A1 01      Collection (Application)
//   15 00        Logical Minimum (0)
//   26 FF 00     Logical Maximum (255)
//   75 08        Report Size (8 bits)
//   95 40        Report Count (64)
//   09 02        Usage (2)
//   81 02        Input (Data, Variable, Absolute)
//   09 03        Usage (3)
//   91 02        Output (Data, Variable, Absolute)
//   C0         End Collection
inline const std::vector<uint8_t>& unitReportDescriptor() {
  static const std::vector<uint8_t> descriptor = {
      0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75,
      0x08, 0x95, 0x40, 0x09, 0x02, 0x81, 0x02, 0x09, 0x03, 0x91, 0x02, 0xC0,
  };
  return descriptor;
}

inline UsbHidIdentity unitIdentity(std::string serial = "VW0000000000001") {
  return {0x04D8, 0x003C, 0x0207, "Vestrano", "Vestrano Watchdog", std::move(serial), unitReportDescriptor()};
}

}  // namespace hidraw
