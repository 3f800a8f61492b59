// The unit a command talks to: a real one over USB, or with --simulate the demo unit kept in its
// state file, locked against other processes for the whole command. Connects on first use;
// finish() disconnects (LEDs off, handle closed) and writes the demo unit's state back when it
// changed; on destruction the library gets its defaults again.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Context.h"

namespace demounit {
struct DemoUnit;
class StateLock;
}

namespace unitctl {

class Session {
 public:
  Session(const GlobalOptions& options, std::ostream& err);
  ~Session();
  // ExitOk, or ExitFailed after saying why the simulated unit cannot be used.
  int start();
  // Ends the command: ExitOk, or ExitFailed after saying why the simulated unit's changes were
  // not kept.
  int finish();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // ExitOk when connected (now or before), else ExitNoUnit after saying why.
  int connect();
  bool simulated() const { return m_demo != nullptr; }
  const demounit::DemoUnit* demo() const { return m_demo.get(); }
  // The unit's output lines stay as the command set them: no disconnect at the end.
  void leaveOutputsAsSet() { m_keepOutputs = true; }

 private:
  GlobalOptions m_options;
  std::ostream& m_err;
  std::unique_ptr<demounit::StateLock> m_lock;
  std::unique_ptr<demounit::DemoUnit> m_demo;
  bool m_finished = false;
  bool m_connected = false;
  bool m_keepOutputs = false;
};

// The hidraw node of a plugged-in unit (vendor 04d8, product 003c), if any.
std::optional<std::string> findUnitNode();

}  // namespace unitctl
