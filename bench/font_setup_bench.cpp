// The CPU time of the text engine's font set-up as the program starts: the
// system's rules as the program loads them (conf.d without its rendering-only
// files), the faces remembered from an earlier run instead, and the same
// configuration loaded whole (FONTCONFIG_FILE), each in a fresh process,
// interleaved. Run by hand:
//   build/bench/font_setup_bench [rounds]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "gdi/text/font_choice_memo.h"
#include "gdi/text/font_matcher.h"

extern char** environ;

namespace {

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

enum class Setup { kLoaded, kRemembered, kWhole };

// One set-up and the first match, as the first text the program draws.
int Once(bool remembered) {
  const double start = CpuMs();
  const auto matcher = remembered ? plat::text::FontMatcher::Create()
                                  : plat::text::FontMatcher::Create(plat::text::FontChoiceMemo::Off());
  plat::text::FontRequest request;
  request.face = L"MS Shell Dlg";
  request.height = -11;
  if (!matcher || !matcher->Match(request)) return 1;
  std::printf("%.4f\n", CpuMs() - start);
  return 0;
}

// The child's figure, or a negative number when it failed. Remembered faces
// come from the memo in `cacheHome`, made by the first such child.
double Child(Setup setup, const std::string& cacheHome) {
  // This program again, so that each set-up starts cold as the program's does.
  const char* self = "/proc/self/exe";
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string variable(*e);
    if (variable.rfind("FONTCONFIG_FILE=", 0) != 0 && variable.rfind("XDG_CACHE_HOME=", 0) != 0) {
      env.push_back(variable);
    }
  }
  env.push_back("XDG_CACHE_HOME=" + cacheHome);
  // Debian's main file; FONTCONFIG_FILE makes the program load it whole.
  if (setup == Setup::kWhole) env.emplace_back("FONTCONFIG_FILE=/etc/fonts/fonts.conf");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string once = setup == Setup::kRemembered ? "--once-remembered" : "--once";
  char* argv[] = {const_cast<char*>(self), once.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  char text[64] = {};
  const ssize_t got = spawned == 0 ? read(out[0], text, sizeof text - 1) : -1;
  close(out[0]);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::atof(text);
}

void Print(const char* name, std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  const std::size_t n = figures.size();
  std::printf("%-28s median %.2f ms CPU, quartiles %.2f..%.2f, min %.2f (n=%zu)\n", name,
              spinora::bench::Median(figures), figures[n / 4], figures[3 * n / 4], figures.front(), n);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--once") return Once(false);
  if (argc > 1 && std::string(argv[1]) == "--once-remembered") return Once(true);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 51;
  if (rounds < 1) return 2;
  char pattern[] = "/tmp/spinora-font-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string cacheHome = pattern;
  std::vector<double> selected, remembered, whole;
  // The memo is made once before the rounds; the program may just have been
  // built, and nothing is remembered from inputs that changed a moment ago.
  sleep(2);
  const bool made = Child(Setup::kRemembered, cacheHome) >= 0;
  for (int i = 0; made && i < rounds; ++i) {
    const double s = Child(Setup::kLoaded, cacheHome), r = Child(Setup::kRemembered, cacheHome),
                 w = Child(Setup::kWhole, cacheHome);
    if (s < 0 || r < 0 || w < 0) break;
    selected.push_back(s);
    remembered.push_back(r);
    whole.push_back(w);
  }
  std::error_code ignored;
  std::filesystem::remove_all(cacheHome, ignored);
  if (selected.size() != static_cast<std::size_t>(rounds)) {
    std::fprintf(stderr, "font_setup_bench: the font set-up failed\n");
    return 1;
  }
  Print("system rules as loaded", selected);
  Print("faces remembered", remembered);
  Print("configuration loaded whole", whole);
}
