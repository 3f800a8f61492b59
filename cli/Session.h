// The unit a command talks to: a real one over USB, or with --simulate the demo unit kept in its
// state file. Connects on first use; on destruction disconnects (LEDs off, handle closed), writes
// the demo unit's state back and gives the library its defaults again.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Context.h"

namespace sim::demo {
struct DemoUnit;
}

namespace unitctl {

class Session {
 public:
  Session(const GlobalOptions& options, std::ostream& err);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // ExitOk when connected (now or before), else ExitNoUnit after saying why.
  int connect();
  bool simulated() const { return m_demo != nullptr; }
  const sim::demo::DemoUnit* demo() const { return m_demo.get(); }
  // The unit's output lines stay as the command set them: no disconnect at the end.
  void leaveOutputsAsSet() { m_keepOutputs = true; }

 private:
  GlobalOptions m_options;
  std::ostream& m_err;
  std::unique_ptr<sim::demo::DemoUnit> m_demo;
  bool m_connected = false;
  bool m_keepOutputs = false;
};

// The hidraw node of a plugged-in unit (vendor 04d8, product 003c), if any.
std::optional<std::string> findUnitNode();

}  // namespace unitctl
