// The platform's entry point, run as a program: without a display it says
// why and fails; with one it starts the application with the program's
// resources and ends with the application's exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>

#include "xvfb_server.h"

namespace {

struct Outcome {
  int status = -1;
  std::string output;
};

// Runs the probe with DISPLAY set to `display` (unset when empty) and no
// Wayland display, collecting what it prints on both streams.
Outcome RunProbe(const std::string& display) {
  std::string command = "env -u WAYLAND_DISPLAY ";
  command += display.empty() ? "-u DISPLAY " : "DISPLAY=" + display + " ";
  command += ENTRY_PROBE " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) outcome.output += buffer.data();
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// The desktop libraries may complain on their own lines too; the program's
// word is one line of its own.
TEST(Entry, WithoutADisplayItSaysWhyInOneLineAndFails) {
  const Outcome outcome = RunProbe("");
  EXPECT_EQ(outcome.status, 1);
  int ours = 0;
  std::istringstream lines(outcome.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("spinora: ", 0) != 0) continue;
    ++ours;
    EXPECT_NE(line.find("display"), std::string::npos) << line;
  }
  EXPECT_EQ(ours, 1) << outcome.output;
  EXPECT_EQ(outcome.output.find("started"), std::string::npos);
}

TEST(Entry, WithADisplayItStartsTheApplicationOnTheProgramsResources) {
  std::string error;
  auto server = spinora::testing::XvfbServer::Start(error);
  ASSERT_TRUE(server) << error;
  const Outcome outcome = RunProbe(server->Display());
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  // What the program prints comes first (the leak checker may report after
  // it).
  EXPECT_EQ(outcome.output.rfind("started with resources\n", 0), 0u) << outcome.output;
}

}  // namespace
