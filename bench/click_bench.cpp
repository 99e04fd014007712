// Measures what clicks cost windowed programs, from outside through the X
// server: the CPU time per click (all threads, from /proc), the time from a
// press sent through XTEST until the server reports drawing in the window
// (DAMAGE), resident memory before and after a flood of clicks, and the CPU
// time and wake-ups of the idle program.
//
//   click_bench --display :N [--runs N] [--paced N] [--flood N]
//               --program 'NAME|TITLE|X,Y|COMMAND ARGS...' ...
//
// X,Y is a point of the window to click (a button). The programs run in
// turns, one run of each per round; the first is the one the others are
// compared with, both as a ratio of medians and round by round.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_figures.h"
#include "x11_probe.h"

extern char** environ;

namespace {

using spinora::bench::Split;
using spinora::bench::Median;

namespace probe = spinora::testing;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The point is relative to the window's top left corner. The command is split at spaces without
// regard to quotes, so no argument can contain one.
struct Program {
  std::string name, title;
  int x = 0, y = 0;
  std::vector<std::string> command;
};

struct Options {
  std::string display;
  int runs = 3;
  int paced = 200;
  int flood = 10000;
  std::vector<Program> programs;
};

// One run's figures. A latency of -1 means that no press was followed by drawing in time.
struct Result {
  double idleCpuMs = 0;      // over one second
  long idleWakeups = 0;      // over one second
  double pacedCpuUs = 0;     // per click
  double latencyMs = 0;      // median press to drawing
  double floodCpuUs = 0;     // per click
  double rssBeforeMb = 0, rssAfterMb = 0, peakMb = 0;
};

[[noreturn]] void Usage(const char* problem) {
  std::fprintf(stderr,
               "click_bench: %s\n"
               "usage: click_bench --display :N [--runs N] [--paced N] [--flood N] "
               "--program 'NAME|TITLE|X,Y|COMMAND ARGS...' ...\n",
               problem);
  std::exit(2);
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Each option takes exactly one value, so a lone option at the end of the line stops here.
    if (i + 1 >= argc) Usage((arg + " needs a value").c_str());
    const std::string value = argv[++i];
    if (arg == "--display") {
      o.display = value;
    } else if (arg == "--runs") {
      o.runs = std::atoi(value.c_str());
    } else if (arg == "--paced") {
      o.paced = std::atoi(value.c_str());
    } else if (arg == "--flood") {
      o.flood = std::atoi(value.c_str());
    } else if (arg == "--program") {
      // "Demo|Table|40,60|./demo -v" gives four fields, the last split again into "./demo" and
      // "-v". A '|' inside the command makes a fifth field and is refused.
      const std::vector<std::string> f = Split(value, '|');
      Program p;
      if (f.size() != 4 || std::sscanf(f[2].c_str(), "%d,%d", &p.x, &p.y) != 2) Usage("bad --program");
      p.name = f[0];
      p.title = f[1];
      p.command = Split(f[3], ' ');
      o.programs.push_back(p);
    } else {
      Usage(("unknown argument " + arg).c_str());
    }
  }
  // atoi turns text that is no number into 0, so such counts are caught here together with zero
  // and negative ones.
  if (o.display.empty() || o.programs.empty() || o.runs < 1 || o.paced < 1 || o.flood < 1) Usage("missing arguments");
  return o;
}

// Lists the /proc directory of each thread. If the process is gone the list is empty, and the sums
// built on it come out as 0.
std::vector<std::string> Tasks(pid_t pid) {
  std::vector<std::string> tasks;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] != '.') tasks.push_back(dir + "/" + e->d_name);
    }
    ::closedir(d);
  }
  return tasks;
}

// Nanoseconds on a CPU, all threads.
long long CpuNs(pid_t pid) {
  long long total = 0;
  for (const std::string& task : Tasks(pid)) {
    // The first field of schedstat is the time spent running. A thread that ends between the
    // listing and this read adds nothing.
    std::ifstream in(task + "/schedstat");
    long long ns = 0;
    if (in >> ns) total += ns;
  }
  return total;
}

long StatusField(const std::string& file, const char* field) {
  std::ifstream in(file);
  // The colon makes the whole field name match, not just the start of a longer one. atol then
  // skips the blanks and stops before the unit; a missing field or file yields 0.
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  }
  return 0;
}

// Context switches, all threads: every wake-up is one.
long Wakeups(pid_t pid) {
  long total = 0;
  for (const std::string& task : Tasks(pid)) {
    total += StatusField(task + "/status", "voluntary_ctxt_switches") +
             StatusField(task + "/status", "nonvoluntary_ctxt_switches");
  }
  return total;
}

// The kernel gives these fields in kB, so 20480 becomes 20.0.
double RssMb(pid_t pid, const char* field = "VmRSS") {
  return StatusField("/proc/" + std::to_string(pid) + "/status", field) / 1024.0;
}

// Waits until the process has used no CPU for `quiet`.
void AwaitQuiet(pid_t pid, milliseconds quiet, milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  long long last = CpuNs(pid);
  auto since = Clock::now();
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));
    const long long now = CpuNs(pid);
    if (now != last) {
      last = now;
      since = Clock::now();
    } else if (Clock::now() - since >= quiet) {
      return;
    }
  }
}

// Waits up to `timeout` for drawing reported on the window's damage.
bool AwaitDrawing(::Display* x, int damageEvent, ::Damage damage, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Events may already sit in Xlib's own queue, where poll on the socket would not see them, so
    // the queue is emptied before sleeping.
    while (XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type == damageEvent + XDamageNotify) {
        // Emptying the damage region arms the next report; until then further drawing raises no
        // event.
        XDamageSubtract(x, damage, None, None);
        return true;
      }
    }
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd pfd{ConnectionNumber(x), POLLIN, 0};
    ::poll(&pfd, 1, static_cast<int>(left));
  }
}

// Discards reports of earlier drawing and empties the region. The second sync makes sure the
// server has done so before the caller sends its next click.
void Drain(::Display* x, ::Damage damage) {
  XSync(x, False);
  while (XPending(x) > 0) {
    XEvent event;
    XNextEvent(x, &event);
  }
  XDamageSubtract(x, damage, None, None);
  XSync(x, False);
}

// Takes one fresh process through idle, paced clicks and flood, in that order, so that the flood
// cannot colour the earlier figures. Returns nothing if the program cannot be spawned or shows no
// window; once spawned, it is reaped on every way out.
std::optional<Result> Measure(const Options& o, const Program& p, ::Display* x, int damageEvent) {
  std::vector<std::string> args = p.command;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    // The inherited DISPLAY is left out so that the one added below is the only one the child
    // sees.
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  }
  env.push_back("DISPLAY=" + o.display);
  // These arrays point into the strings of args and env, which must not change until the spawn.
  std::vector<char*> argv, envp;
  for (std::string& s : args) argv.push_back(s.data());
  for (std::string& s : env) envp.push_back(s.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return std::nullopt;
  auto stop = [&] {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  };

  ::Window window = 0;
  for (const auto deadline = Clock::now() + std::chrono::seconds(20); !window && Clock::now() < deadline;) {
    std::this_thread::sleep_for(milliseconds(20));
    window = probe::FindWindowByTitle(x, p.title);
  }
  if (!window) {
    std::fprintf(stderr, "click_bench: %s showed no window\n", p.name.c_str());
    stop();
    return std::nullopt;
  }
  // This level reports only the change from an empty region to a non-empty one, which is why
  // AwaitDrawing and Drain subtract it.
  const ::Damage damage = XDamageCreate(x, window, XDamageReportNonEmpty);
  ::Window child = 0;
  int rootX = 0, rootY = 0;
  // XTEST moves the pointer in screen coordinates: with the window at 100,50 the point 40,60
  // becomes 140,110.
  XTranslateCoordinates(x, window, DefaultRootWindow(x), p.x, p.y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(x, -1, rootX, rootY, CurrentTime);
  // The pointer's arrival must be handled before idle is measured, not in it.
  XSync(x, False);
  AwaitQuiet(pid, milliseconds(300), std::chrono::seconds(10));
  Drain(x, damage);

  Result r;
  long long cpu = CpuNs(pid);
  long wakeups = Wakeups(pid);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  r.idleCpuMs = static_cast<double>(CpuNs(pid) - cpu) / 1e6;
  r.idleWakeups = Wakeups(pid) - wakeups;

  std::vector<double> latencies;
  cpu = CpuNs(pid);
  for (int i = 0; i < o.paced; ++i) {
    // Without this, late drawing from the previous click would pass for the answer to this press.
    Drain(x, damage);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    // Sends the press out of Xlib's buffer before the clock starts.
    XFlush(x);
    const auto pressed = Clock::now();
    if (AwaitDrawing(x, damageEvent, damage, milliseconds(500))) {
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
    }
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
    // Lets the drawing for the release happen before the next press; a release that draws nothing
    // just costs the timeout.
    AwaitDrawing(x, damageEvent, damage, milliseconds(500));
    std::this_thread::sleep_for(milliseconds(5));
  }
  AwaitQuiet(pid, milliseconds(100), std::chrono::seconds(10));
  // Presses without drawing are missing from the latencies but count here. 30,000,000 ns over 200
  // clicks is 150 us per click.
  r.pacedCpuUs = static_cast<double>(CpuNs(pid) - cpu) / 1e3 / o.paced;
  std::sort(latencies.begin(), latencies.end());
  // With an even count this is the upper of the two middle values: index 100 of 200.
  r.latencyMs = latencies.empty() ? -1 : latencies[latencies.size() / 2];

  Drain(x, damage);
  AwaitQuiet(pid, milliseconds(300), std::chrono::seconds(10));
  r.rssBeforeMb = RssMb(pid);
  cpu = CpuNs(pid);
  for (int i = 0; i < o.flood; ++i) {
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    // Clicks go out in batches without waiting for the program, so they can pile up in its queue.
    if (i % 64 == 0) XFlush(x);
  }
  // The server must have taken every click before quiet means that the program has worked them
  // off.
  XSync(x, False);
  AwaitQuiet(pid, milliseconds(500), std::chrono::seconds(120));
  r.floodCpuUs = static_cast<double>(CpuNs(pid) - cpu) / 1e3 / o.flood;
  r.rssAfterMb = RssMb(pid);
  // The peak counts from the start of the process, so it can stem from start-up and not the flood.
  r.peakMb = RssMb(pid, "VmHWM");

  XDamageDestroy(x, damage);
  Drain(x, 0);
  probe::RequestClose(x, window);
  for (const auto deadline = Clock::now() + std::chrono::seconds(5); Clock::now() < deadline;) {
    // A match means the program has exited and been reaped. One that ignores the close request for
    // five seconds is killed, and its figures still count.
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return r;
    std::this_thread::sleep_for(milliseconds(5));
  }
  stop();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  probe::DisplayPtr x = probe::OpenDisplay(o.display);
  int damageEvent = 0, damageError = 0, xtest[4];
  // damageEvent receives the extension's first event number, to which AwaitDrawing adds
  // XDamageNotify.
  if (!x || !XDamageQueryExtension(x.get(), &damageEvent, &damageError) ||
      !XTestQueryExtension(x.get(), &xtest[0], &xtest[1], &xtest[2], &xtest[3])) {
    std::fprintf(stderr, "click_bench: display %s with DAMAGE and XTEST needed\n", o.display.c_str());
    return 1;
  }
  // The windows watched come and go with the programs: a request about one
  // that is already gone fails harmlessly instead of ending the harness.
  XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  // Keyed by name, so the pairing of rounds further down needs distinct program names.
  std::map<std::string, std::vector<Result>> results;
  for (int round = 0; round < o.runs; ++round) {
    for (const Program& p : o.programs) {
      const std::optional<Result> r = Measure(o, p, x.get(), damageEvent);
      // One failed run ends the whole benchmark, so the tables below have a result for every
      // round.
      if (!r) return 1;
      std::printf("run %d %-16s idle %.2f ms CPU %ld wake-ups/s | paced %.1f us/click, press on screen %.3f ms | "
                  "flood %.1f us/click, RSS %.2f -> %.2f MB (peak %.2f)\n",
                  round + 1, p.name.c_str(), r->idleCpuMs, r->idleWakeups, r->pacedCpuUs, r->latencyMs,
                  r->floodCpuUs, r->rssBeforeMb, r->rssAfterMb, r->peakMb);
      std::fflush(stdout);
      results[p.name].push_back(*r);
    }
  }
  // Stays valid while results is indexed again below, since a std::map does not move its elements.
  const std::vector<Result>& base = results[o.programs.front().name];
  auto median = [](const std::vector<Result>& rs, double Result::*field) {
    std::vector<double> v;
    for (const Result& r : rs) v.push_back(r.*field);
    return Median(v);
  };
  auto spread = [](const std::vector<Result>& rs, double Result::*field) {
    // front() needs at least one result, which the check of --runs in Parse guarantees.
    double lo = rs.front().*field, hi = lo;
    for (const Result& r : rs) lo = std::min(lo, r.*field), hi = std::max(hi, r.*field);
    return std::make_pair(lo, hi);
  };
  std::printf("\nmedians of %d runs (min..max); ratios over %s\n", o.runs, o.programs.front().name.c_str());
  for (const Program& p : o.programs) {
    const std::vector<Result>& rs = results[p.name];
    const auto paced = spread(rs, &Result::pacedCpuUs), flood = spread(rs, &Result::floodCpuUs);
    const auto latency = spread(rs, &Result::latencyMs);
    std::printf("%-16s paced %6.1f us (%.1f..%.1f) %.2fx | flood %6.1f us (%.1f..%.1f) %.2fx | press on screen "
                "%.3f ms (%.3f..%.3f) | RSS %.2f -> %.2f MB (%+.2f) peak %.2f | idle %.2f ms CPU\n",
                p.name.c_str(), median(rs, &Result::pacedCpuUs), paced.first, paced.second,
                median(rs, &Result::pacedCpuUs) / median(base, &Result::pacedCpuUs), median(rs, &Result::floodCpuUs),
                flood.first, flood.second, median(rs, &Result::floodCpuUs) / median(base, &Result::floodCpuUs),
                median(rs, &Result::latencyMs), latency.first, latency.second, median(rs, &Result::rssBeforeMb),
                median(rs, &Result::rssAfterMb), median(rs, &Result::rssAfterMb) - median(rs, &Result::rssBeforeMb),
                median(rs, &Result::peakMb), median(rs, &Result::idleCpuMs));
  }
  // The programs of a round ran back to back: the ratio within each round is
  // steadier than the ratio of medians when the machine's speed drifts.
  std::printf("\npaced CPU over %s's in the same round: median (min..max)\n", o.programs.front().name.c_str());
  for (std::size_t i = 1; i < o.programs.size(); ++i) {
    const std::vector<Result>& rs = results[o.programs[i].name];
    std::vector<double> ratios;
    for (std::size_t round = 0; round < rs.size(); ++round) {
      // If the base takes 100 us and then 200 us while this program takes 110 and 220, both ratios
      // are 1.10 although the times themselves doubled.
      ratios.push_back(rs[round].pacedCpuUs / base[round].pacedCpuUs);
    }
    const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%-16s %.3fx (%.3f..%.3f)\n", o.programs[i].name.c_str(), Median(ratios), *lo, *hi);
  }
  return 0;
}
