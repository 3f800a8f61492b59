// The unit a command talks to: a real one over USB, or with --simulate the demo unit kept in its
// state file, locked against other processes for the whole command. Connects on first use;
// finish() disconnects (LEDs off, handle closed) and writes the demo unit's state back when it
// changed; on destruction the library gets its defaults again.
#pragma once

#include <csignal>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Context.h"

namespace demounit {
struct DemoUnit;
class StateLock;
}  // namespace demounit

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
  // Keeps what the command changed so far (the simulated unit's state file; a real unit keeps it
  // itself), so that "written" is said only once it is: ExitOk, or ExitFailed after saying why.
  int save();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // ExitOk when connected (now or before), else ExitNoUnit after saying why.
  int connect();
  bool simulated() const { return m_demo != nullptr; }
  const demounit::DemoUnit* demo() const { return m_demo.get(); }
  // The unit's output lines stay as the command set them: no disconnect at the end.
  void leaveOutputsAsSet() { m_keepOutputs = true; }

  // The production line, one unit after another. Waits for the next unit: a real one plugged in
  // (UnitArrival), or with --simulate a new unit from the assembly line (`number` counts them
  // from 1), plugged at once. False when `stop` came first.
  bool waitForNextUnit(int number, const volatile std::sig_atomic_t& stop);
  // Waits until the unit is unplugged (with --simulate: at once), then closes the link.
  void waitForUnplug(const volatile std::sig_atomic_t& stop);

 private:
  void chooseAgain();

  GlobalOptions m_options;
  std::ostream& m_err;
  std::unique_ptr<demounit::StateLock> m_lock;
  std::unique_ptr<demounit::DemoUnit> m_demo;
  std::unique_ptr<demounit::DemoUnit> m_lineUnit;  // the production line's current simulated unit
  bool m_finished = false;
  bool m_saveFailed = false;
  bool m_connected = false;
  bool m_keepOutputs = false;
};

}  // namespace unitctl
