/*
 * Draws a 40-cell bar and a percentage on the error stream, redrawn in place after a carriage
 * return, and only when stderr is a terminal. Repeated values are skipped, and the destructor ends
 * the line when anything was drawn.
 */
#include "ProgressBar.h"

#include <unistd.h>

#include <cstdio>

namespace unitctl {

namespace {
constexpr int kCells = 40;
}

ProgressBar::ProgressBar(std::string label, std::ostream& err)
    : m_label(std::move(label)), m_err(err), m_enabled(onTerminal()) {}

ProgressBar::~ProgressBar() { finish(); }

bool ProgressBar::onTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void ProgressBar::update(int permille) {
  if (!m_enabled || permille < 0 || permille > 1000 || permille == m_last) return;
  m_last = permille;
  // 500 per mille gives 20 '#' cells, 20 '.' cells and " 50.0 %".
  const int filled = permille * kCells / 1000;
  char percent[16];
  std::snprintf(percent, sizeof percent, "%5.1f %%", permille / 10.0);
  m_err << '\r' << m_label << " [" << std::string(std::size_t(filled), '#')
        << std::string(std::size_t(kCells - filled), '.') << "] " << percent << std::flush;
  m_drawn = true;
}

void ProgressBar::finish() {
  if (!m_drawn) return;
  m_err << '\n' << std::flush;
  m_drawn = false;
}

}  // namespace unitctl
