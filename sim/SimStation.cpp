#include "sim/SimStation.h"

namespace sim {

SimStation::SimStation(std::vector<StationPort> ports) {
  for (StationPort& port : ports) m_slots.push_back({std::move(port), ++m_plugs});
}

std::unique_ptr<unitlink::IHidDevice> SimStation::open(uint16_t vendorId, uint16_t productId) {
  std::lock_guard guard(m_mutex);
  for (const Slot& slot : m_slots) {
    if (!slot.port.unit) continue;
    if (auto device = SimBackend(slot.port.unit).open(vendorId, productId)) return device;
  }
  return nullptr;
}

std::unique_ptr<unitlink::IHidDevice> SimStation::openUnit(uint16_t vendorId, uint16_t productId,
                                                           const std::string& unit, std::string& identity) {
  std::lock_guard guard(m_mutex);
  for (const Slot& slot : m_slots) {
    if (unit != slot.port.node && unit != slot.port.port) continue;
    const std::string plug = slot.port.node + "#" + std::to_string(slot.plug);
    if (!slot.port.unit || (!identity.empty() && identity != plug)) return nullptr;
    auto device = SimBackend(slot.port.unit).open(vendorId, productId);
    if (device) identity = plug;
    return device;
  }
  return nullptr;
}

void SimStation::place(std::size_t index, std::shared_ptr<SimUnit> unit) {
  std::lock_guard guard(m_mutex);
  if (index >= m_slots.size()) return;
  m_slots[index].port.unit = std::move(unit);
  m_slots[index].plug = ++m_plugs;
}

std::vector<StationPort> SimStation::ports() const {
  std::lock_guard guard(m_mutex);
  std::vector<StationPort> out;
  for (const Slot& slot : m_slots) out.push_back(slot.port);
  return out;
}

}  // namespace sim
