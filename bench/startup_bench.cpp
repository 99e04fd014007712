// Measures windowed programs' start-up from outside: the time from starting
// the process until its window shows a presented frame, and the process's
// peak memory. The programs get no option or variable for this: the window
// is found by its title, and the X server's DAMAGE reports on the screen
// wake the watch, which then reads a chosen pixel of the window until it
// shows its expected colour.
//
//   startup_bench --display :N [--runs N] [--warmup N]
//                 --program 'NAME|TITLE|X,Y,RRGGBB|COMMAND ARGS...' ...
//
// The programs run in turns, one run of each per round, so that a machine
// busy with other work slows them alike; the first program is the one the
// others are compared with. Each run closes the window as a window
// manager's close box does, waits for the process to end and reads its
// peak resident size from wait4.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

constexpr auto kTreeWait = std::chrono::milliseconds(10);
constexpr auto kSearchInterval = std::chrono::milliseconds(100);
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kExitTimeout = std::chrono::seconds(5);

struct Program {
  std::string name;
  std::string title;
  int pixelX = -1, pixelY = -1;
  std::uint32_t colour = 0;
  std::vector<std::string> command;
};

struct Options {
  std::string display;
  int runs = 10;
  int warmup = 1;
  std::vector<Program> programs;
};

struct Run {
  double milliseconds;
  long peakKilobytes;
};

[[noreturn]] void Usage(const char* problem) {
  std::fprintf(stderr,
               "startup_bench: %s\n"
               "usage: startup_bench --display :N [--runs N] [--warmup N] "
               "--program 'NAME|TITLE|X,Y,RRGGBB|COMMAND ARGS...' ...\n",
               problem);
  std::exit(2);
}

Program ParseProgram(const std::string& spec) {
  const std::vector<std::string> fields = Split(spec, '|');
  if (fields.size() != 4) Usage("--program takes NAME|TITLE|X,Y,RRGGBB|COMMAND");
  Program p;
  p.name = fields[0];
  p.title = fields[1];
  unsigned colour = 0;
  char extra = 0;
  if (std::sscanf(fields[2].c_str(), "%d,%d,%6x%c", &p.pixelX, &p.pixelY, &colour, &extra) != 3 || p.pixelX < 0 ||
      p.pixelY < 0) {
    Usage("a program's pixel is X,Y,RRGGBB");
  }
  p.colour = colour;
  p.command = Split(fields[3], ' ');
  if (p.name.empty() || p.title.empty() || p.command.empty()) Usage("a program needs a name, a title and a command");
  return p;
}

Options Parse(int argc, char** argv) {
  Options o;
  int i = 1;
  auto value = [&](const char* name) -> std::string {
    if (i + 1 >= argc) Usage((std::string(name) + " needs a value").c_str());
    return argv[++i];
  };
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--display") {
      o.display = value("--display");
    } else if (arg == "--program") {
      o.programs.push_back(ParseProgram(value("--program")));
    } else if (arg == "--runs") {
      o.runs = std::atoi(value("--runs").c_str());
    } else if (arg == "--warmup") {
      o.warmup = std::atoi(value("--warmup").c_str());
    } else {
      Usage(("unknown argument " + arg).c_str());
    }
  }
  if (o.display.empty() || o.programs.empty()) Usage("missing arguments");
  if (o.runs < 1 || o.warmup < 0) Usage("--runs must be at least 1 and --warmup not negative");
  return o;
}

// The environment of the measured program: ours, with DISPLAY set.
std::vector<std::string> ChildEnvironment(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  }
  env.push_back("DISPLAY=" + display);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Waits for the process to end, up to `timeout`; its usage on success.
std::optional<rusage> Reap(pid_t pid, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    rusage usage{};
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "startup_bench: the program ended with %s %d\n",
                     WIFEXITED(status) ? "status" : "signal", WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
      }
      return usage;
    }
    if (done < 0 || Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Reports windows created, mapped, renamed or reparented anywhere on the
// screen: top-level windows are the root's children (or their children
// under a window manager, which reparents them).
void WatchTree(::Display* x, ::Window window) {
  XSelectInput(x, window, SubstructureNotifyMask | PropertyChangeMask);
}

// The X server's reports that matter here: the window tree changed, or
// something was drawn on the screen.
struct Changes {
  bool tree = false;
  bool drawn = false;
};

// Waits up to `timeout` for reports; what came.
Changes AwaitChanges(::Display* x, int damageEvent, ::Damage damage, std::chrono::milliseconds timeout) {
  Changes changes;
  if (XPending(x) == 0) {
    pollfd pfd{ConnectionNumber(x), POLLIN, 0};
    if (::poll(&pfd, 1, static_cast<int>(timeout.count())) <= 0) return changes;
  }
  while (XPending(x) > 0) {
    XEvent event;
    XNextEvent(x, &event);
    if (event.type == damageEvent + XDamageNotify) {
      changes.drawn = true;
      continue;
    }
    // New windows are watched too: their titles and reparented children.
    if (event.type == CreateNotify) WatchTree(x, event.xcreatewindow.window);
    changes.tree = true;
  }
  // Re-armed: the next drawing is reported again.
  if (changes.drawn) XDamageSubtract(x, damage, None, None);
  return changes;
}

struct Watch {
  ::Display* x;
  int damageEvent;
  ::Damage damage;
};

std::optional<Run> Measure(const Program& p, const std::string& display, const Watch& watch) {
  ::Display* x = watch.x;
  // A window of the previous run may linger until the server has seen its
  // client go.
  const auto clear = Clock::now() + kExitTimeout;
  while (probe::FindWindowByTitle(x, p.title) != 0) {
    if (Clock::now() > clear) {
      std::fprintf(stderr, "startup_bench: a window titled \"%s\" is already there\n", p.title.c_str());
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  AwaitChanges(x, watch.damageEvent, watch.damage, std::chrono::milliseconds(0));

  std::vector<std::string> args = p.command;
  std::vector<std::string> env = ChildEnvironment(display);
  std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
    std::fprintf(stderr, "startup_bench: cannot start %s\n", argv[0]);
    return std::nullopt;
  }

  ::Window window = 0;
  std::optional<Clock::time_point> shown;
  auto lastSearch = start;
  while (!shown) {
    // Nothing is read from the server until it reports a change: polling
    // would slow the server down while the program starts. A rare search
    // covers a title set in a way no watched event shows.
    const Changes changes = AwaitChanges(x, watch.damageEvent, watch.damage, kTreeWait);
    bool look = changes.drawn;
    if (!window && (changes.tree || changes.drawn || Clock::now() - lastSearch > kSearchInterval)) {
      window = probe::FindWindowByTitle(x, p.title);
      lastSearch = Clock::now();
      look = window != 0;
    }
    if (window && look) {
      const auto pixel = probe::Grab(x, window, p.pixelX, p.pixelY, 1, 1);
      if (pixel && (*pixel)[0] == p.colour) shown = Clock::now();
    }
    if (shown) break;
    const bool ended = ::waitpid(pid, nullptr, WNOHANG) != 0;
    if (ended || Clock::now() - start > kStartTimeout) {
      std::fprintf(stderr, "startup_bench: %s %s\n", p.name.c_str(),
                   ended ? "ended before it showed a frame" : "showed no frame in time");
      if (!ended) {
        ::kill(pid, SIGKILL);
        Reap(pid, kExitTimeout);
      }
      return std::nullopt;
    }
  }

  probe::RequestClose(x, window);
  std::optional<rusage> usage = Reap(pid, kExitTimeout);
  if (!usage) {
    std::fprintf(stderr, "startup_bench: %s did not close; stopping it\n", p.name.c_str());
    ::kill(pid, SIGTERM);
    usage = Reap(pid, kExitTimeout);
    if (!usage) {
      ::kill(pid, SIGKILL);
      usage = Reap(pid, kExitTimeout);
    }
    if (!usage) return std::nullopt;
  }
  return Run{std::chrono::duration<double, std::milli>(*shown - start).count(), usage->ru_maxrss};
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  probe::DisplayPtr x = probe::OpenDisplay(o.display);
  if (!x) {
    std::fprintf(stderr, "startup_bench: cannot open display %s\n", o.display.c_str());
    return 1;
  }
  // The windows watched come and go with the programs: a request about one
  // that is already gone fails harmlessly instead of ending the harness.
  XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  Watch watch{x.get(), 0, 0};
  int damageError = 0;
  if (!XDamageQueryExtension(x.get(), &watch.damageEvent, &damageError)) {
    std::fprintf(stderr, "startup_bench: the display has no DAMAGE extension\n");
    return 1;
  }
  const ::Window root = DefaultRootWindow(x.get());
  watch.damage = XDamageCreate(x.get(), root, XDamageReportNonEmpty);
  WatchTree(x.get(), root);

  std::map<std::string, std::vector<double>> times;
  std::map<std::string, std::vector<long>> peaks;
  for (int round = 0; round < o.warmup + o.runs; ++round) {
    const bool counted = round >= o.warmup;
    for (const Program& p : o.programs) {
      const std::optional<Run> run = Measure(p, o.display, watch);
      if (!run) return 1;
      std::printf("%s %2d %-18s %8.2f ms to the first frame, peak memory %6.2f MB\n", counted ? "run   " : "warmup",
                  counted ? round - o.warmup + 1 : round + 1, p.name.c_str(), run->milliseconds,
                  run->peakKilobytes / 1024.0);
      if (counted) {
        times[p.name].push_back(run->milliseconds);
        peaks[p.name].push_back(run->peakKilobytes);
      }
    }
  }
  const double base = Median(times[o.programs.front().name]);
  std::printf("\n%-18s %9s %9s %9s %9s %11s\n", "program (runs)", "median", "min", "max", "ratio", "peak MB");
  for (const Program& p : o.programs) {
    const std::vector<double>& t = times[p.name];
    const double median = Median(t);
    std::printf("%-14s (%2zu) %6.2f ms %6.2f ms %6.2f ms %8.2fx %11.2f\n", p.name.c_str(), t.size(), median,
                *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()), median / base,
                Median(peaks[p.name]) / 1024.0);
  }
  std::printf("ratio: median start to first frame over that of %s\n", o.programs.front().name.c_str());
  return 0;
}
