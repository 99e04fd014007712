// The program on sway (headless, two outputs of scale 1 and 2, the pixman
// renderer): sway's own frames are asked for, and moving the window to the
// 2x output with swaymsg makes it draw at 2x there, and at 1x back again.
// What the program sends is read from its WAYLAND_DEBUG log. sway refuses to
// run as root: as root, the test runs it as nobody.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Starts `argv` with `env`, its output in `log`; the child dies with the test.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log) {
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 250; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(20ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout) {
  for (const auto deadline = std::chrono::steady_clock::now() + timeout; !condition();) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// The (width, height) of each buffer the program made, and each buffer
// scale it set, in order, from the log at or after `from`.
std::vector<std::string> Sent(const std::string& log, std::size_t from) {
  static const std::regex kSent(R"(create_buffer\(new id wl_buffer@\d+, 0, (\d+, \d+),|set_buffer_scale\((\d+)\))");
  std::vector<std::string> sent;
  const std::string tail = log.substr(std::min(from, log.size()));
  for (auto it = std::sregex_iterator(tail.begin(), tail.end(), kSent); it != std::sregex_iterator(); ++it) {
    sent.push_back((*it)[1].matched ? "buffer " + (*it)[1].str() : "scale " + (*it)[2].str());
  }
  return sent;
}

bool Has(const std::vector<std::string>& sent, const std::string& what) {
  return std::find(sent.begin(), sent.end(), what) != sent.end();
}

class Sway : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = (fs::temp_directory_path() / "spinora-sway-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(dir.data()));
    runtime_ = dir;
    const bool root = geteuid() == 0;
    if (root) {
      ASSERT_EQ(chown(runtime_.c_str(), kNobody, kNobody), 0);
    }
    {
      std::ofstream config(runtime_ + "/config");
      config << "output HEADLESS-1 resolution 1280x720 position 0 0 scale 1\n"
             << "output HEADLESS-2 resolution 1280x720 position 1280 0 scale 2\n";
    }
    std::vector<std::string> argv{"sway", "-c", runtime_ + "/config"};
    if (root) {
      argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
      chmod((runtime_ + "/config").c_str(), 0644);
    }
    sway_ = Start(argv,
                  {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime_, "WLR_BACKENDS=headless",
                   "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_HEADLESS_OUTPUTS=2"},
                  runtime_ + "/sway.log");
    ASSERT_TRUE(WaitFor(
        [&] {
          std::error_code error;
          for (const auto& entry : fs::directory_iterator(runtime_, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos) display_ = name;
            if (name.rfind("sway-ipc.", 0) == 0) ipc_ = entry.path().string();
          }
          return !display_.empty() && !ipc_.empty();
        },
        15s))
        << "sway did not start:\n"
        << Contents(runtime_ + "/sway.log");
  }

  void TearDown() override {
    End(program_);
    End(sway_);
    std::error_code ignored;
    fs::remove_all(runtime_, ignored);
  }

  void Swaymsg(const std::string& command) {
    const pid_t pid = Start({"swaymsg", "-s", ipc_, command}, {"PATH=/usr/bin:/bin"}, "/dev/null");
    int status = 0;
    waitpid(pid, &status, 0);
  }

  // Starts the program on sway with its protocol log, `extra` added to its environment.
  void Launch(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> env{"WAYLAND_DISPLAY=" + display_, "XDG_RUNTIME_DIR=" + runtime_, "WAYLAND_DEBUG=1"};
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "XDG_RUNTIME_DIR" && name != "SPINORA_SCALE" &&
          name != "GDK_SCALE" && name != "SPINORA_BACKEND") {
        env.push_back(entry);
      }
    }
    env.insert(env.end(), extra.begin(), extra.end());
    program_ = Start({SPINORA_PATH}, env, log_);
  }

  std::string Log() const { return Contents(log_); }

  std::string runtime_, display_, ipc_;
  std::string log_ = (fs::temp_directory_path() / ("spinora-sway-program-" + std::to_string(getpid()))).string();
  pid_t sway_ = -1, program_ = -1;
};

TEST_F(Sway, TheWindowAsksForSwaysFramesAndIsDrawnAtTheScaleOfTheOutputItIsMovedTo) {
  Launch();
  // sway opens it on the output it focuses, the first one, at 1x.
  ASSERT_TRUE(WaitFor([&] { return Has(Sent(Log(), 0), "buffer 620, 190"); }, 15s)) << Log();
  // sway 1.7 takes the request without a word back.
  EXPECT_TRUE(std::regex_search(Log(), std::regex(R"(zxdg_toplevel_decoration_v1@\d+\.set_mode\(2\))")))
      << "sway's frames are not asked for";

  std::size_t from = Log().size();
  Swaymsg("[app_id=\"org.spinora.Spinora\"] move container to output HEADLESS-2");
  EXPECT_TRUE(WaitFor(
      [&] {
        const auto sent = Sent(Log(), from);
        return Has(sent, "buffer 1240, 380") && Has(sent, "scale 2");
      },
      15s))
      << Log().substr(from);

  from = Log().size();
  Swaymsg("[app_id=\"org.spinora.Spinora\"] move container to output HEADLESS-1");
  EXPECT_TRUE(WaitFor(
      [&] {
        const auto sent = Sent(Log(), from);
        return Has(sent, "buffer 620, 190") && Has(sent, "scale 1");
      },
      15s))
      << Log().substr(from);
  fs::remove(log_);
}

// A scale of the user's own, and the window placed across the border of the
// two outputs so that at the size it has on the 1x output it reaches into
// the 2x one, and at the size it would have there it does not. Its size on
// the desktop stays one, so it neither leaves nor enters an output again.
TEST_F(Sway, AWindowOfTheUsersOwnScaleAcrossTwoOutputsKeepsItsSize) {
  Launch({"SPINORA_SCALE=2"});
  ASSERT_TRUE(WaitFor([&] { return Has(Sent(Log(), 0), "buffer 1240, 380"); }, 15s)) << Log();
  Swaymsg("[app_id=\"org.spinora.Spinora\"] move position 500 100");
  std::this_thread::sleep_for(1s);
  static const std::regex kCrossing(R"(wl_surface@\d+\.(enter|leave)\()");
  const auto crossings = [&](std::size_t from) {
    const std::string tail = Log().substr(from);
    return std::distance(std::sregex_iterator(tail.begin(), tail.end(), kCrossing), std::sregex_iterator());
  };
  const std::size_t from = Log().size();
  std::this_thread::sleep_for(1500ms);
  EXPECT_LE(crossings(from), 1) << Log().substr(from, 4000);
  // Laid out for the 2x output wherever it is: 620 x 190 on the desktop.
  EXPECT_TRUE(Has(Sent(Log(), 0), "scale 2")) << Log();
  fs::remove(log_);
}

}  // namespace
