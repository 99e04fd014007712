// What starting the accessibility bridge costs where it finds no bus to
// serve: the time of the call and the memory it leaves touched, for the
// start-up budget. Run it as the program would be run, e.g.
//   env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR=/nonexistent build/bench/accessibility_start_bench
//   dbus-run-session --config-file=tests/a11y/session.conf -- build/bench/accessibility_start_bench
// (the second: a session bus without an accessibility bus).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "a11y/accessibility.h"
#include "host/headless_host.h"

namespace {

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main() {
  using Clock = std::chrono::steady_clock;
  plat::host::HeadlessHost host;
  const long before = ResidentKilobytes();
  auto start = Clock::now();
  auto bridge = plat::a11y::StartAccessibility(host);
  const double first = Milliseconds(Clock::now() - start);
  const long after = ResidentKilobytes();
  std::printf("first start: %.3f ms, %+ld kB resident, bridge %s\n", first, after - before,
              bridge ? "waiting for the bus's answer" : "off");
  bridge.reset();

  std::vector<double> times;
  for (int i = 0; i < 200; ++i) {
    start = Clock::now();
    bridge = plat::a11y::StartAccessibility(host);
    times.push_back(Milliseconds(Clock::now() - start));
    bridge.reset();
  }
  std::sort(times.begin(), times.end());
  std::printf("later starts: median %.3f ms, max %.3f ms (200 runs)\n", times[times.size() / 2], times.back());
  return 0;
}
