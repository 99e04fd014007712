// Measures the program's start-up as a Wayland client: Weston nested in a
// private Xvfb, the program started with only WAYLAND_DISPLAY set. The time
// runs from starting the process until a button face of the table window
// shows on the compositor's output (read from the X screen, so it includes
// the compositor's repaint); the peak resident size comes from wait4 after
// Escape ends the program. Each run also lists the graphics-stack libraries
// the process has mapped. Weston runs its kiosk shell, which centres a
// window of fixed size: the table is found once on the whole screen, and
// later runs watch one pixel, as the X11 benchmark does. With --output-scale
// the compositor's output has that whole-number scale, and so has the window.
//
//   wayland_startup_bench [--runs N] [--output-scale S] PROGRAM
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench_figures.h"
#include "weston_session.h"

namespace {

using spinora::bench::Median;

using Clock = std::chrono::steady_clock;
namespace probe = spinora::testing;

// Graphics-stack libraries in the process's mappings.
std::set<std::string> GlLibraries(pid_t pid) {
  std::set<std::string> found;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string name = line.substr(slash + 1);
    for (const char* gl : {"libGL", "libEGL", "libGLX", "libGLES", "libgbm", "libvulkan", "_dri.so"}) {
      if (name.find(gl) != std::string::npos) found.insert(name);
    }
  }
  return found;
}

constexpr std::uint32_t kFace = 0x4D4D4D;
// Inside button 1's face, in the client area.
constexpr int kFaceX = 168, kFaceY = 81;

std::optional<probe::ScreenPoint> FindTable(const probe::WestonSession& session, int scale) {
  const auto screen = session.Grab(0, 0, session.Width(), session.Height());
  return screen ? probe::FindTable(*screen, session.Width(), session.Height(), scale) : std::nullopt;
}

bool FaceShown(const probe::WestonSession& session, probe::ScreenPoint table, int scale) {
  const auto pixel = session.Grab(table.x + kFaceX * scale, table.y + kFaceY * scale, 1, 1);
  return pixel && (*pixel)[0] == kFace;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10, scale = 1;
  std::string program;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (arg == "--output-scale" && i + 1 < argc) {
      scale = std::atoi(argv[++i]);
    } else {
      program = arg;
    }
  }
  if (program.empty() || runs < 1 || scale < 1 || scale > 2) {
    std::fprintf(stderr, "usage: wayland_startup_bench [--runs N] [--output-scale 1|2] PROGRAM\n");
    return 2;
  }
  // Room for the table window at twice its size.
  probe::WestonSession session("kiosk-shell.so", scale, 1280, 800);
  if (!session.Ready()) {
    std::fprintf(stderr, "wayland_startup_bench: %s\n", session.Error().c_str());
    return 1;
  }
  std::vector<double> times;
  std::vector<long> peaks;
  std::optional<probe::ScreenPoint> table;
  for (int run = 0; run <= runs; ++run) {
    // The output may show the window of the run before until the compositor repaints.
    for (const auto clear = Clock::now() + std::chrono::seconds(5);
         table && FaceShown(session, *table, scale) && Clock::now() < clear;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto start = Clock::now();
    if (!session.Launch(program)) return 1;
    // The warm-up run finds where the shell puts the window.
    while (table ? !FaceShown(session, *table, scale) : !(table = FindTable(session, scale))) {
      if (Clock::now() - start > std::chrono::seconds(20)) {
        std::fprintf(stderr, "wayland_startup_bench: no frame in time\n%s", session.ProgramErrors().c_str());
        return 1;
      }
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::string gl;
    for (const std::string& name : GlLibraries(session.ProgramPid())) gl += " " + name;
    session.Key("Escape");
    if (session.WaitForExit(std::chrono::seconds(5)) != 0) {
      std::fprintf(stderr, "wayland_startup_bench: the program did not end on Escape\n%s",
                   session.ProgramErrors().c_str());
      return 1;
    }
    const long peak = session.ProgramPeakKilobytes();
    std::printf("%s %2d: %8.2f ms to the first frame, peak memory %7.2f MB, graphics libraries mapped:%s\n",
                run ? "run   " : "warmup", run ? run : 1, ms, peak / 1024.0, gl.empty() ? " none" : gl.c_str());
    if (run) {
      times.push_back(ms);
      peaks.push_back(peak);
    }
  }
  std::printf("start to first frame: median %.2f ms, min %.2f ms\n", Median(times),
              *std::min_element(times.begin(), times.end()));
  std::printf("peak memory:          median %.2f MB, min %.2f MB  (%d runs)\n", Median(peaks) / 1024.0,
              *std::min_element(peaks.begin(), peaks.end()) / 1024.0, runs);
  return 0;
}
