// Flash of the simulated unit with real flash rules: erase sets a 1 KB page to 0xFF, programming
// can only clear bits. Addresses up to 4 MB (configuration words of family 1 live at 0x300000).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace sim {

class SimFlash {
 public:
  static constexpr uint32_t kPageSize = 1024;
  static constexpr uint32_t kSize = 0x400000;

  unsigned char read(uint32_t address) const;
  std::vector<unsigned char> read(uint32_t address, uint32_t length) const;
  // Programming ANDs into the cells; returns false for addresses outside the flash.
  bool program(uint32_t address, const unsigned char* data, uint32_t length);
  void erasePage(uint32_t page);
  // Sets [address, address + length) to 0xFF (erase pages of any size).
  void erase(uint32_t address, uint32_t length);
  // Test set-up: store bytes as they are (no flash rule), e.g. to preload a configuration.
  void poke(uint32_t address, const std::vector<unsigned char>& data);

 private:
  std::vector<unsigned char>& pageFor(uint32_t address);
  std::map<uint32_t, std::vector<unsigned char>> m_pages;  // erased pages are absent
};

}  // namespace sim
