// The test station's checks that need no operator, by the names unitctl gives them: the six
// self-tests (also by their job numbers 0..5), then tune1 and tune2 on the two reference
// transponders. `unitctl test` and the production line run the same list.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vestrano {
class UnitLink;
}

namespace unitctl {

struct StationJob {
  std::string name;
  std::string number;  // a self-test's job number, also accepted as its name
  std::function<bool(vestrano::UnitLink&, QString& caption)>
      run;  // the caption as the station shows it after
};

// In the station's order.
std::vector<StationJob> stationJobs();
std::optional<StationJob> findStationJob(const std::string& name);
// "usb, firmwares, flash, modem, tuner, voltages, tune1, tune2", for messages.
std::string stationJobNames();

}  // namespace unitctl
