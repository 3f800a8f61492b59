#include "unitlink/Platform.h"

namespace unitlink {

// A backend that knows one device only cannot say whether it is the chosen one: opening it could
// reach another unit, so it opens nothing.
std::unique_ptr<IHidDevice> IHidBackend::openUnit(uint16_t, uint16_t, const std::string&, std::string&) {
  return nullptr;
}

}  // namespace unitlink
