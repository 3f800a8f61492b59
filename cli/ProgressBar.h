// Progress of a long operation (per mille from the library) as a bar on the terminal's error
// output; silent when that is not a terminal, so scripts and logs get no control characters.
#pragma once

#include <ostream>
#include <string>

namespace unitctl {

class ProgressBar {
 public:
  ProgressBar(std::string label, std::ostream& err);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Values outside 0..1000 (failure codes) are not drawn.
  void update(int permille);
  // Ends the bar's line.
  void finish();

  static bool onTerminal();

 private:
  std::string m_label;
  std::ostream& m_err;
  bool m_enabled;
  bool m_drawn = false;
  int m_last = -1;
};

}  // namespace unitctl
