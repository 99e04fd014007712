// Measures a windowed program's start-up from outside: the time from
// starting the process until its window shows a presented frame, and the
// process's peak memory. The program gets no option or variable for this:
// the window is found by its title and the frame is seen when a chosen
// pixel of the window shows its expected colour on the X server.
//
//   startup_bench --display :N --title TITLE --pixel X,Y,RRGGBB
//                 [--runs N] [--warmup N] -- COMMAND [ARGS...]
//
// Each run closes the window as a window manager's close box does, waits for
// the process to end and reads its peak resident size from wait4.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "x11_probe.h"

extern char** environ;

namespace {

namespace probe = spinora::testing;
using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::microseconds(500);
constexpr auto kTreeWait = std::chrono::milliseconds(10);
constexpr auto kSearchInterval = std::chrono::milliseconds(100);
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kExitTimeout = std::chrono::seconds(5);

struct Options {
  std::string display;
  std::string title;
  int pixelX = -1, pixelY = -1;
  std::uint32_t colour = 0;
  int runs = 10;
  int warmup = 1;
  std::vector<std::string> command;
};

struct Run {
  double milliseconds;
  long peakKilobytes;
};

[[noreturn]] void Usage(const char* problem) {
  std::fprintf(stderr,
               "startup_bench: %s\n"
               "usage: startup_bench --display :N --title TITLE --pixel X,Y,RRGGBB [--runs N] [--warmup N] "
               "-- COMMAND [ARGS...]\n",
               problem);
  std::exit(2);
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
    if (arg == "--") {
      for (++i; i < argc; ++i) o.command.push_back(argv[i]);
      break;
    }
    if (arg == "--display") {
      o.display = value("--display");
    } else if (arg == "--title") {
      o.title = value("--title");
    } else if (arg == "--pixel") {
      const std::string v = value("--pixel");
      unsigned colour = 0;
      char extra = 0;
      if (std::sscanf(v.c_str(), "%d,%d,%6x%c", &o.pixelX, &o.pixelY, &colour, &extra) != 3 || o.pixelX < 0 ||
          o.pixelY < 0) {
        Usage("--pixel takes X,Y,RRGGBB");
      }
      o.colour = colour;
    } else if (arg == "--runs") {
      o.runs = std::atoi(value("--runs").c_str());
    } else if (arg == "--warmup") {
      o.warmup = std::atoi(value("--warmup").c_str());
    } else {
      Usage(("unknown argument " + arg).c_str());
    }
  }
  if (o.display.empty() || o.title.empty() || o.pixelX < 0 || o.command.empty()) Usage("missing arguments");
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

// Waits up to `timeout` for a change in the window tree; true when one came.
bool AwaitTreeChange(::Display* x, std::chrono::milliseconds timeout) {
  if (XPending(x) == 0) {
    pollfd pfd{ConnectionNumber(x), POLLIN, 0};
    if (::poll(&pfd, 1, static_cast<int>(timeout.count())) <= 0) return false;
  }
  bool changed = false;
  while (XPending(x) > 0) {
    XEvent event;
    XNextEvent(x, &event);
    // New windows are watched too: their titles and reparented children.
    if (event.type == CreateNotify) WatchTree(x, event.xcreatewindow.window);
    changed = true;
  }
  return changed;
}

std::optional<Run> Measure(const Options& o, ::Display* x) {
  // A window of the previous run may linger until the server has seen its
  // client go.
  const auto clear = Clock::now() + kExitTimeout;
  while (probe::FindWindowByTitle(x, o.title) != 0) {
    if (Clock::now() > clear) {
      std::fprintf(stderr, "startup_bench: a window titled \"%s\" is already there\n", o.title.c_str());
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  std::vector<std::string> args = o.command;
  std::vector<std::string> env = ChildEnvironment(o.display);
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
    if (!window) {
      // Until the window exists, wait for the server to report changes to
      // the window tree instead of walking it: polling would slow the
      // server down while the program starts. A rare search covers a title
      // set in a way no watched event shows.
      if (AwaitTreeChange(x, kTreeWait) || Clock::now() - lastSearch > kSearchInterval) {
        window = probe::FindWindowByTitle(x, o.title);
        lastSearch = Clock::now();
      }
    } else {
      const auto pixel = probe::Grab(x, window, o.pixelX, o.pixelY, 1, 1);
      if (pixel && (*pixel)[0] == o.colour) shown = Clock::now();
      else std::this_thread::sleep_for(kPollInterval);
    }
    if (shown) break;
    const bool ended = ::waitpid(pid, nullptr, WNOHANG) != 0;
    if (ended || Clock::now() - start > kStartTimeout) {
      std::fprintf(stderr, "startup_bench: the program %s\n", ended ? "ended before it showed a frame"
                                                                   : "showed no frame in time");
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
    std::fprintf(stderr, "startup_bench: the program did not close; stopping it\n");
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

template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  probe::DisplayPtr x = probe::OpenDisplay(o.display);
  if (!x) {
    std::fprintf(stderr, "startup_bench: cannot open display %s\n", o.display.c_str());
    return 1;
  }
  WatchTree(x.get(), DefaultRootWindow(x.get()));
  std::vector<double> times;
  std::vector<long> peaks;
  for (int i = 0; i < o.warmup + o.runs; ++i) {
    const std::optional<Run> run = Measure(o, x.get());
    if (!run) return 1;
    const bool counted = i >= o.warmup;
    std::printf("%s %2d: %8.2f ms to the first frame, peak memory %7.2f MB\n", counted ? "run   " : "warmup",
                counted ? i - o.warmup + 1 : i + 1, run->milliseconds, run->peakKilobytes / 1024.0);
    if (counted) {
      times.push_back(run->milliseconds);
      peaks.push_back(run->peakKilobytes);
    }
  }
  std::printf("start to first frame: median %.2f ms, min %.2f ms\n", Median(times),
              *std::min_element(times.begin(), times.end()));
  std::printf("peak memory:          median %.2f MB, min %.2f MB  (%d runs)\n", Median(peaks) / 1024.0,
              *std::min_element(peaks.begin(), peaks.end()) / 1024.0, o.runs);
  return 0;
}
