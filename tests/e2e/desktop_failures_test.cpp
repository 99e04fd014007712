// The program when its desktop fails it: the display or the window taken
// away, no usable fonts, a video driver that shows nothing. Each case ends in
// one line on stderr and status 1, in bounded time, or goes on as designed.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "desktop_session.h"
#include "temp_font_config.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using spinora::testing::DesktopSession;
using spinora::testing::TempFontConfig;

struct Ending {
  std::optional<int> status;  // nullopt: still running after the bound
  std::string errors;         // what it wrote on stderr
};

Ending WaitForEnd(DesktopSession& session, std::chrono::milliseconds bound) {
  Ending ending;
  ending.status = session.WaitForExit(bound);
  ending.errors = session.ErrorOutput();
  return ending;
}

// Waits until the window shows its whole client area.
bool WaitUntilShown(DesktopSession& session, ::Window window) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!session.Grab(window, 0, 0, 620, 190)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// The program's whole stderr is `line` and a newline.
void ExpectOneLine(const Ending& ending, const std::string& line) {
  EXPECT_EQ(ending.status, 1);
  EXPECT_EQ(ending.errors, "spinora: " + line + "\n");
}

// The program's whole stderr is one line that begins with `start`.
void ExpectOneLineStarting(const Ending& ending, const std::string& start) {
  EXPECT_EQ(ending.status, 1);
  EXPECT_EQ(ending.errors.rfind("spinora: " + start, 0), 0u) << ending.errors;
  EXPECT_EQ(ending.errors.find('\n'), ending.errors.size() - 1) << ending.errors;
}

// Runs the program with the environment changes (see DesktopSession::Launch)
// until it ends by itself.
Ending RunToEnd(DesktopSession& session, const std::vector<std::string>& environment) {
  if (!session.Launch(SPINORA_PATH, {}, environment)) return {};
  return WaitForEnd(session, 10s);
}

// A directory of the test's own, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "spinora-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// An X authority file with one cookie for any display: an X server given it
// refuses clients that do not present it.
bool WriteCookieFile(const std::filesystem::path& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const auto counted = [file](const std::string& data) {
    std::fputc(static_cast<int>(data.size() >> 8), file);
    std::fputc(static_cast<int>(data.size() & 0xFF), file);
    std::fwrite(data.data(), 1, data.size(), file);
  };
  std::fputc(0xFF, file);  // FamilyWild
  std::fputc(0xFF, file);
  counted("");
  counted("");
  counted("MIT-MAGIC-COOKIE-1");
  counted("0123456789abcdef");
  return std::fclose(file) == 0;
}

TEST(LostDesktop, KilledConnectionEndedServerOrDestroyedWindowEndsWithOneLineWithinASecond) {
  struct Case {
    const char* what;
    std::function<void(DesktopSession&, ::Window)> cut;
    const char* line;
  };
  const Case cases[] = {
      {"connection killed",
       [](DesktopSession& s, ::Window w) { s.Xdotool({"windowkill", std::to_string(w)}); },
       "lost the connection to the display"},
      {"server ended", [](DesktopSession& s, ::Window) { s.StopServer(); }, "lost the connection to the display"},
      {"window destroyed", [](DesktopSession& s, ::Window w) { s.DestroyWindow(w); },
       "another program destroyed the window"},
  };
  for (const Case& c : cases) {
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(std::string(c.what) + ", run " + std::to_string(run + 1));
      DesktopSession session;
      ASSERT_TRUE(session.Ready()) << session.Error();
      ASSERT_TRUE(session.Launch(SPINORA_PATH));
      const ::Window window = session.WaitForWindow("Spinora", 10s);
      ASSERT_NE(window, 0u);
      // Idle in its wait, as a program usually is when this happens.
      ASSERT_TRUE(WaitUntilShown(session, window));
      c.cut(session, window);
      ExpectOneLine(WaitForEnd(session, 1s), c.line);
    }
  }
}

TEST(LostDesktop, SigtermEndsTheIdleProgramAtOnce) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH));
  const ::Window window = session.WaitForWindow("Spinora", 10s);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WaitUntilShown(session, window));
  session.Signal(SIGTERM);
  EXPECT_EQ(session.WaitForExit(1s), 128 + SIGTERM);
}

// The window shows, and Escape ends the program without a word.
void ExpectWindowThatEscapeCloses(DesktopSession& session) {
  const ::Window window = session.WaitForWindow("Spinora", 10s);
  ASSERT_NE(window, 0u);
  session.Key(window, "Escape");
  const Ending ending = WaitForEnd(session, 10s);
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(ending.errors, "");
}

TEST(DisplayChoice, AnUnknownBackendIsRefusedInOneLineWithOrWithoutADisplay) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  for (const char* backend : {"dummy", "offscreen", "x11,offscreen"}) {
    for (const bool withDisplay : {false, true}) {
      SCOPED_TRACE(std::string(backend) + (withDisplay ? " with DISPLAY" : " without DISPLAY"));
      std::vector<std::string> environment{std::string("SPINORA_BACKEND=") + backend, "WAYLAND_DISPLAY"};
      if (!withDisplay) environment.push_back("DISPLAY");
      ExpectOneLineStarting(RunToEnd(session, environment),
                            std::string("cannot open a display: SPINORA_BACKEND=\"") + backend + "\"");
    }
  }
}

TEST(DisplayChoice, WaylandAskedForInASessionWithOnlyX11ShowsTheWindowOnX11) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH, {}, {"SPINORA_BACKEND=wayland", "WAYLAND_DISPLAY"}));
  ExpectWindowThatEscapeCloses(session);
}

// A copy of the program alone has no Wayland module beside it: on Wayland it
// says so, and with X11 there as well it goes on there.
TEST(DisplayChoice, WithoutItsWaylandModuleItSaysSoAndUsesX11WhereThereIsOne) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  TempDir dir;
  const std::filesystem::path program = dir.Path() / "spinora";
  std::error_code error;
  ASSERT_TRUE(std::filesystem::copy_file(SPINORA_PATH, program, error)) << error.message();
  ASSERT_TRUE(session.Launch(program.string(), {}, {"DISPLAY", "WAYLAND_DISPLAY=wayland-7"}));
  ExpectOneLine(WaitForEnd(session, 10s),
                "cannot open a display: WAYLAND_DISPLAY=\"wayland-7\": its module (spinora-wayland.so) is not "
                "installed");
  ASSERT_TRUE(session.Launch(program.string(), {}, {"WAYLAND_DISPLAY=wayland-7"}));
  ExpectWindowThatEscapeCloses(session);
}

// A Wayland display the program cannot use: a socket whose compositor took
// the connection and never answers (stopped, hung), and a name that no
// runtime directory places. Alone it is named in one line, in bounded time;
// with X11 there too the window opens there, and nothing is said.
TEST(DisplayChoice, AWaylandDisplayThatCannotServeIsNamedOrLeftForX11) {
  TempDir runtime;
  const std::filesystem::path socketPath = runtime.Path() / "silent";
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Connections wait in the backlog, never accepted, never answered.
  ASSERT_EQ(listen(listener, 8), 0);
  struct Case {
    std::vector<std::string> environment;
    std::string line;
  };
  const Case cases[] = {
      {{"WAYLAND_DISPLAY=silent", "XDG_RUNTIME_DIR=" + runtime.Path().string()},
       "cannot open a display: WAYLAND_DISPLAY=\"silent\": the Wayland compositor does not answer"},
      {{"WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR"},
       "cannot open a display: WAYLAND_DISPLAY=\"wayland-0\": cannot connect to the Wayland display wayland-0 "
       "(XDG_RUNTIME_DIR is invalid or not set in the environment)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment.front());
    // A display of its own: the key that closed the last window is not
    // still down on it.
    DesktopSession session;
    ASSERT_TRUE(session.Ready()) << session.Error();
    std::vector<std::string> alone = c.environment;
    alone.push_back("DISPLAY");
    const auto started = std::chrono::steady_clock::now();
    ExpectOneLine(RunToEnd(session, alone), c.line);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 9s);
    ASSERT_TRUE(session.Launch(SPINORA_PATH, {}, c.environment));
    ExpectWindowThatEscapeCloses(session);
  }
  close(listener);
}

TEST(DisplayMessage, NamesTheDisplayItTriedAndSaysWhenTheServerRefused) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ExpectOneLine(RunToEnd(session, {"DISPLAY", "WAYLAND_DISPLAY"}),
                "cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  ExpectOneLineStarting(RunToEnd(session, {"DISPLAY=:31999", "WAYLAND_DISPLAY"}),
                        "cannot open a display: DISPLAY=\":31999\": cannot connect");
  TempDir runtime;
  ExpectOneLine(RunToEnd(session, {"DISPLAY", "WAYLAND_DISPLAY=nobody-listens",
                                   "XDG_RUNTIME_DIR=" + runtime.Path().string()}),
                "cannot open a display: WAYLAND_DISPLAY=\"nobody-listens\": cannot connect to the Wayland "
                "display nobody-listens");

  TempDir dir;
  const std::filesystem::path cookies = dir.Path() / "cookies";
  ASSERT_TRUE(WriteCookieFile(cookies));
  std::string error;
  const auto guarded = spinora::testing::XvfbServer::Start(error, 640, 480, 24, {"-auth", cookies.string()});
  ASSERT_TRUE(guarded) << error;
  const Ending refused = RunToEnd(session, {"DISPLAY=" + guarded->Display(), "WAYLAND_DISPLAY",
                                            "XAUTHORITY=" + (dir.Path() / "none").string()});
  ExpectOneLineStarting(refused, "cannot open a display: DISPLAY=\"" + guarded->Display() +
                                     "\": the display refused the connection (");
}

TEST(Fonts, WithNoFontAtAllItSaysSoInOneLine) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  TempFontConfig none({});
  ASSERT_TRUE(none.Ok());
  ExpectOneLineStarting(RunToEnd(session, {"FONTCONFIG_FILE=" + none.File().string()}), "no usable font");
}

TEST(Fonts, WithTheFontsOfAMinimalDesktopTheWindowKeepsItsSizeAndTheMissingFacesAreNamed) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  TempFontConfig core(spinora::testing::CoreDejaVuFonts());
  ASSERT_TRUE(core.Ok()) << "fonts-dejavu-core is not installed";
  ASSERT_TRUE(session.Launch(SPINORA_PATH, {}, {"FONTCONFIG_FILE=" + core.File().string()}));
  const ::Window window = session.WaitForWindow("Spinora", 10s);
  ASSERT_NE(window, 0u);
  // The client area is 620 x 190: a rectangle one pixel wider or higher is
  // no longer inside the window.
  EXPECT_TRUE(WaitUntilShown(session, window));
  EXPECT_FALSE(session.Grab(window, 0, 0, 621, 190));
  EXPECT_FALSE(session.Grab(window, 0, 0, 620, 191));
  session.Key(window, "Escape");
  const Ending ending = WaitForEnd(session, 10s);
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(ending.errors,
            "spinora: warning: font family \"DejaVu Sans Condensed\" is not installed (Debian package "
            "fonts-dejavu-extra); its text is set in another face\n"
            "spinora: warning: font family \"Liberation Serif\" is not installed (Debian package "
            "fonts-liberation2); its text is set in another face\n");
}

TEST(DisplayDepth, AnEightBitDisplayIsRefusedInOneLine) {
  DesktopSession session(8);
  ASSERT_TRUE(session.Ready()) << session.Error();
  ExpectOneLineStarting(RunToEnd(session, {"WAYLAND_DISPLAY"}),
                        "cannot open a display: DISPLAY=\"" + session.DisplayName() +
                            "\": the display's colour depth is not supported");
}

}  // namespace
