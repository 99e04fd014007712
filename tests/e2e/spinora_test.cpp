// The program itself on a real X display, worked with xdotool.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "spinora_identity.h"
#include "table_geometry.h"

namespace {

using namespace std::chrono_literals;
using namespace spinora::testing;

// Two things must change after the clicks on 1, 2, 3 and 4: the label and button 10. Each is
// compared with its own picture from before the clicks, so the test needs no knowledge of the
// pixels drawn.
TEST(Spinora, ClicksOnTheNumbersShowASuggestionAndEscapeEndsWithStatusZero) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH));
  const ::Window window = session.WaitForWindow("Spinora", 10s);
  ASSERT_NE(window, 0u);
  // Both pictures must be taken before the first click; a later one could already hold the change,
  // and the wait for a difference would then time out.
  const auto label = session.Grab(window, kLabelX, kLabelY, kLabelW, kLabelH);
  ASSERT_TRUE(label);
  const Point ten = ButtonCentre(10);
  // Stepping back 18 and 12 from the centre gives the top left corner of the 36 x 24 rectangle.
  const auto button10 = session.Grab(window, ten.x - 18, ten.y - 12, 36, 24);
  ASSERT_TRUE(button10);

  for (int n : {1, 2, 3, 4}) {
    const Point at = ButtonCentre(n);
    session.Click(window, at.x, at.y);
  }
  // The label shows the suggestion, and button 10 its marker.
  EXPECT_TRUE(session.WaitForChange(window, kLabelX, kLabelY, kLabelW, kLabelH, *label, 5s));
  EXPECT_TRUE(session.WaitForChange(window, ten.x - 18, ten.y - 12, 36, 24, *button10, 5s));

  session.Key(window, "Escape");
  EXPECT_EQ(session.WaitForExit(10s), 0);
}

TEST(Spinora, WithoutADisplayItSaysSoInOneLineAndExitsWithStatusOne) {
  // WAYLAND_DISPLAY is removed so that a Wayland session around the test can't supply a desktop.
  // popen reads standard output alone, hence 2>&1.
  const std::string command = std::string("env -u WAYLAND_DISPLAY DISPLAY=:31999 ") + SPINORA_PATH + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  std::array<char, 256> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  // rfind from position 0 can match only at the very start, so this is a prefix check.
  EXPECT_EQ(output.rfind("spinora: ", 0), 0u) << output;
}

struct Outcome {
  // Stays -1 when the temporary file or the pipe can't be made or the exit isn't normal, which
  // equals no status the cases expect.
  int status = -1;
  std::string out, err;
};

// Runs the program with `args` and a DISPLAY where no server listens: an
// attempt to open a window would end it with status 1.
Outcome RunWithoutDisplay(const std::string& args) {
  char errPath[] = "/tmp/spinora-stderr-XXXXXX";
  const int fd = mkstemp(errPath);
  if (fd < 0) return {};
  close(fd);
  // The shell splits `args`, unquoted here: "--help --bogus" arrives as two arguments. Standard
  // error goes to the file to keep it apart from the piped output.
  const std::string command =
      std::string("env -u WAYLAND_DISPLAY DISPLAY=:31999 ") + SPINORA_PATH + " " + args + " 2>" + errPath;
  Outcome outcome;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) outcome.out += buffer.data();
    // pclose waits for the command to end, so the error file is complete when it is read below.
    const int status = pclose(pipe);
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  }
  std::ostringstream err;
  err << std::ifstream(errPath).rdbuf();
  outcome.err = err.str();
  unlink(errPath);
  return outcome;
}

TEST(SpinoraCommandLine, AnswersWithoutOpeningTheDisplay) {
  const std::string hint = "Try 'spinora --help' for more information.\n";
  struct Case {
    std::string args;
    int status;
    std::string outPrefix, err;
  };
  // An empty outPrefix demands empty output, while err is compared whole. After "--", even
  // "--help" counts as an operand.
  const Case cases[] = {
      {"--help", 0, "Usage: spinora [OPTION]\n", ""},
      {"--version", 0, std::string("spinora ") + spinora::kVersion + "\n", ""},
      {"--help --bogus", 0, "Usage: spinora", ""},
      {"--bogus", 2, "", "spinora: unrecognized option '--bogus'\n" + hint},
      {"-h", 2, "", "spinora: unrecognized option '-h'\n" + hint},
      {"table", 2, "", "spinora: extra operand 'table'\n" + hint},
      {"-- --help", 2, "", "spinora: extra operand '--help'\n" + hint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome outcome = RunWithoutDisplay(c.args);
    EXPECT_EQ(outcome.status, c.status);
    // Without this branch an empty prefix would match whatever was printed.
    if (c.outPrefix.empty()) {
      EXPECT_EQ(outcome.out, "");
    } else {
      EXPECT_EQ(outcome.out.substr(0, c.outPrefix.size()), c.outPrefix);
    }
    EXPECT_EQ(outcome.err, c.err);
  }
  // The usage names the keys and what quitting loses.
  const std::string help = RunWithoutDisplay("--help").out;
  for (const char* word : {"Tab", "Space", "Enter", "Escape", "close box", "unfinished group", "--version"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
}

TEST(SpinoraCommandLine, OnARealDisplayNoOptionCreatesAWindow) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  // Watching starts before the first launch, and each count is read after the exit, so it covers
  // the whole run.
  WatchWindowCreation(session.XDisplay());
  for (const auto& [option, status] : {std::pair{"--help", 0}, {"--version", 0}, {"--bogus", 2}}) {
    SCOPED_TRACE(option);
    ASSERT_TRUE(session.Launch(SPINORA_PATH, {option}));
    EXPECT_EQ(session.WaitForExit(10s), status);
    EXPECT_EQ(CreatedWindows(session.XDisplay()), 0);
  }
}

}  // namespace

