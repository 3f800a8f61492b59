// Tuning and self-test calls of the test station: thin forwards to the library.
#include "models/ConfigImage.h"
#include "service/UnitLink.h"

namespace vestrano {

bool UnitLink::tune(const Transponder& tp) {
  tp_t record{};
  convertTransponder(&tp, &record);
  return tuneRecord(record);
}

bool UnitLink::tuneRecord(tp_t record) { return lib().tune(record); }

bool UnitLink::signalLevel(float* lvl) { return lib().signalStatus(lvl); }

bool UnitLink::makeTest(TestJob job) { return lib().makeTest(job); }

}  // namespace vestrano
