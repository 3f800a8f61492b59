// The simulated unit's bootloader: device query and extended query from the profile, erase,
// program, read and sign on the unit's flash.
#pragma once

#include <memory>

#include "sim/SimUnit.h"

namespace sim {

class SimBootloader final : public SimPeripheral {
 public:
  bool accepts(uint8_t command) const override;
  void handle(const unitlink::Request& request, SimUnit& unit) override;

 private:
  void answerQuery(SimUnit& unit);
  void answerExtendedQuery(SimUnit& unit);
  void erase(const unitlink::Request& request, SimUnit& unit);
  void program(const unitlink::Request& request, SimUnit& unit);
  void answerRead(const unitlink::Request& request, SimUnit& unit);
  void sign(SimUnit& unit);
};

// Flash bytes per bootloader address of the profile's family.
uint32_t bytesPerAddress(const SimProfile& profile);

// A unit with its bootloader attached: the base every other peripheral is added to.
std::shared_ptr<SimUnit> makeBootloaderUnit(SimProfile profile = {}, std::shared_ptr<VirtualClock> clock = nullptr);

}  // namespace sim
