// Several simulated units, each in a port of its own, behind one backend: the library opens the
// one chosen by its node or port (CUnitLink::chooseUnit), or without a choice the first one
// plugged in. A unit put in a port takes a new identity, so a link that chose the port's former
// unit finds no unit there.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/SimUnit.h"

namespace sim {

struct StationPort {
  std::string node;               // as a hidraw node is named, e.g. "sim2"
  std::string port;               // as a USB port path is named, e.g. "0-2"
  std::shared_ptr<SimUnit> unit;  // null: the port is empty
  // The unit hangs as a unit whose read is stuck in the kernel: it opens, but a read of it never
  // returns (the process that reads it has to be ended from outside).
  bool hung = false;
};

class SimStation final : public unitlink::IHidBackend {
 public:
  explicit SimStation(std::vector<StationPort> ports);

  std::unique_ptr<unitlink::IHidDevice> open(uint16_t vendorId, uint16_t productId) override;
  std::unique_ptr<unitlink::IHidDevice> openUnit(uint16_t vendorId, uint16_t productId,
                                                 const std::string& unit, std::string& identity) override;

  // Puts `unit` (null: none) in port `index` in place of what was there.
  void place(std::size_t index, std::shared_ptr<SimUnit> unit);
  std::vector<StationPort> ports() const;

  // Told the port's index just before its unit is opened, on the opening thread and outside the
  // station's lock (it may wait): whoever keeps the unit's state can bring it up to date first.
  void setOpening(std::function<void(std::size_t index)> opening);
  // The ports whose unit has a device open now.
  std::vector<std::size_t> openPorts() const;

 private:
  struct Slot {
    StationPort port;
    uint64_t plug = 0;  // counts the units put in this port
    std::shared_ptr<std::atomic<int>> openDevices = std::make_shared<std::atomic<int>>(0);
  };
  std::unique_ptr<unitlink::IHidDevice> openSlot(std::size_t index, const Slot& slot, uint16_t vendorId,
                                                 uint16_t productId);

  mutable std::mutex m_mutex;
  std::vector<Slot> m_slots;
  uint64_t m_plugs = 0;
  std::function<void(std::size_t)> m_opening;
};

}  // namespace sim
