/*
 * Sparse flash model: only touched pages are stored, and absent pages read as 0xFF. Programming
 * ANDs bits in, while erase drops whole pages or resets single bytes at unaligned edges.
 */
#include "sim/SimFlash.h"

#include <algorithm>

namespace sim {

unsigned char SimFlash::read(uint32_t address) const {
  auto it = m_pages.find(address / kPageSize);
  return it == m_pages.end() ? 0xFF : it->second[address % kPageSize];
}

std::vector<unsigned char> SimFlash::read(uint32_t address, uint32_t length) const {
  std::vector<unsigned char> out(length);
  for (uint32_t i = 0; i < length; ++i) out[i] = read(address + i);
  return out;
}

std::vector<unsigned char>& SimFlash::pageFor(uint32_t address) {
  auto& page = m_pages[address / kPageSize];
  // A page created on first write starts erased, so the AND in program keeps the data bits.
  if (page.empty()) page.assign(kPageSize, 0xFF);
  return page;
}

bool SimFlash::program(uint32_t address, const unsigned char* data, uint32_t length) {
  if (address >= kSize || length > kSize - address) return false;
  for (uint32_t i = 0; i < length; ++i) pageFor(address + i)[(address + i) % kPageSize] &= data[i];
  return true;
}

void SimFlash::erasePage(uint32_t page) { m_pages.erase(page); }

void SimFlash::erase(uint32_t address, uint32_t length) {
  uint64_t end = std::min<uint64_t>(uint64_t(address) + length, kSize);
  for (uint64_t at = address; at < end;) {
    // Aligned whole pages are dropped. For example, erase(0x13100, 0x800) resets 0x13100..0x133FF
    // byte by byte, drops page 0x4D, then resets 0x13800..0x138FF.
    if (at % kPageSize == 0 && end - at >= kPageSize) {
      erasePage(uint32_t(at / kPageSize));
      at += kPageSize;
      continue;
    }
    auto it = m_pages.find(uint32_t(at / kPageSize));
    // Bytes of an absent page are already erased, so no page is created for them.
    if (it != m_pages.end()) it->second[at % kPageSize] = 0xFF;
    ++at;
  }
}

void SimFlash::poke(uint32_t address, const std::vector<unsigned char>& data) {
  for (uint32_t i = 0; i < data.size() && address + i < kSize; ++i)
    pageFor(address + i)[(address + i) % kPageSize] = data[i];
}

}  // namespace sim
