// bench_line [UNITS_PER_PORT] [PORTS...]: `unitctl --simulate line --ports all` with
// VESTRANO_SIM_UNITS ports (default 1, 2, 4, 8), UNITS_PER_PORT units each (default 2), in paced
// time: the simulated units answer as slowly as real ones, so the wall time is the line's. Prints
// units per hour, the speed-up over one port, and the CPU of all the line's processes per unit.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double childCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs unitctl with `env` added; its exit code (output to files in `dir`).
int unitctl(const fs::path& dir, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::fflush(stdout);  // the child must not print what is still buffered here
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    if (!std::freopen((dir / "out").c_str(), "w", stdout) || !std::freopen((dir / "err").c_str(), "w", stderr) ||
        !std::freopen("/dev/null", "r", stdin))
      _exit(126);
    std::vector<char*> argv{const_cast<char*>(UNITCTL_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(UNITCTL_PATH, argv.data());
    _exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::size_t lineCount(const fs::path& file) {
  std::ifstream in(file);
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) n += !line.empty();
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const int perPort = argc > 1 ? std::atoi(argv[1]) : 2;
  std::vector<int> portCounts;
  for (int i = 2; i < argc; ++i) portCounts.push_back(std::atoi(argv[i]));
  if (portCounts.empty()) portCounts = {1, 2, 4, 8};
  if (perPort < 1) {
    std::fprintf(stderr, "usage: bench_line [UNITS_PER_PORT] [PORTS...]\n");
    return 2;
  }
  const fs::path dir = fs::temp_directory_path() / ("bench-line-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string state = "XDG_STATE_HOME=" + (dir / "state").string();
  if (unitctl(dir, {"--simulate", "config", "read", "--out", (dir / "site.txt").string()},
              {state, "VESTRANO_SIM_VIRTUAL_TIME=1"}) != 0) {
    std::fprintf(stderr, "bench_line: cannot make the site configuration (see %s)\n", (dir / "err").c_str());
    return 1;
  }
  std::printf("%-6s %-6s %-10s %-12s %-9s %-12s\n", "ports", "units", "wall s", "units/hour", "speed-up",
              "CPU ms/unit");
  double onePort = 0;
  for (const int ports : portCounts) {
    const fs::path report = dir / ("line-" + std::to_string(ports) + ".jsonl");
    const int units = ports * perPort;
    const double cpuBefore = childCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int rc = unitctl(dir,
                           {"--simulate", "line", "--ports", "all", "--config", (dir / "site.txt").string(),
                            "--serial-start", "VST2607B00000001", "--report", report.string(), "--count",
                            std::to_string(units)},
                           {state, "VESTRANO_SIM_UNITS=" + std::to_string(ports)});
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = childCpuSeconds() - cpuBefore;
    const std::size_t done = lineCount(report);
    if (rc != 0 || done != std::size_t(units)) {
      std::fprintf(stderr, "bench_line: the line with %d ports ended with %d, %zu units (see %s)\n", ports, rc, done,
                   (dir / "err").c_str());
      return 1;
    }
    const double perHour = double(units) * 3600.0 / wall;
    if (ports == 1) onePort = perHour;
    std::printf("%-6d %-6d %-10.1f %-12.0f %-9s %-12.1f\n", ports, units, wall, perHour,
                onePort > 0 ? (std::to_string(perHour / onePort).substr(0, 4) + "x").c_str() : "-",
                cpu * 1000.0 / units);
  }
  fs::remove_all(dir);
  return 0;
}
