/*
 * Decides from the arguments whether the program goes on to start. HandleCommandLine prints help
 * or the version to stdout, or a complaint to stderr, and returns the exit status, while nullopt
 * lets the start continue. The first argument other than a leading "--" settles the outcome.
 * Status 0 means the text was written, 1 that stdout failed and 2 that the arguments were wrong.
 */
#include "command_line.h"

#include <cstdio>
#include <string_view>

#include "spinora_identity.h"

namespace spinora::entry {
namespace {

constexpr int kUsageError = 2;

void PrintUsage() {
  std::printf(
      "Usage: %s [OPTION]\n"
      "Show a roulette table. Click, one after the other, the numbers the wheel\n"
      "produced; after every fourth number the window suggests one to bet on.\n"
      "\n"
      "Keys:\n"
      "  click, or Tab/arrow keys and then Space or Enter  enter a number\n"
      "  Escape, or the window's close box                 quit; the numbers of an\n"
      "                                                    unfinished group are lost\n"
      "\n"
      "Options:\n"
      "      --help     display this help and exit\n"
      "      --version  output version information and exit\n"
      "\n"
      "Environment:\n"
      "  SPINORA_BACKEND=wayland|x11  the display to open; without it Wayland\n"
      "                   (WAYLAND_DISPLAY) is tried first, then X11 (DISPLAY)\n"
      "  SPINORA_SCALE=S  draw the window S times larger (1 to 4, in quarter steps)\n"
      "                   on a high-DPI screen; overrides GDK_SCALE (GDK_DPI_SCALE\n"
      "                   is not read) and the desktop's Xft/DPI and Xft.dpi\n",
      kProgramName);
}

void PrintVersion() {
  std::printf(
      "%s %s\n"
      "Copyright (C) 2026 The %s developers.\n"
      "License: MIT <https://opensource.org/licenses/MIT>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n",
      kProgramName, kVersion, kDisplayName);
}

// A write error on stdout (a full disk, a closed pipe) is a failure, not a
// silent success.
int Flushed() {
  // fflush reports on what was still buffered; ferror catches a failure in an earlier printf.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: write error\n", kProgramName);
    return 1;
  }
  return 0;
}

int UsageError(const char* format, std::string_view argument) {
  // `format` must take the program name, then a length and a pointer for %.*s, in that order. The
  // length is passed because a string_view need not end in a null.
  std::fprintf(stderr, format, kProgramName, static_cast<int>(argument.size()), argument.data());
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgramName);
  return kUsageError;
}

}  // namespace

std::optional<int> HandleCommandLine(int argc, const char* const* argv) {
  // The first argument decides, as with getopt: "--help --bogus" is help.
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Only the first "--" ends the options; a second one is an operand, and so is a --help after
    // it.
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (!options) return UsageError("%s: extra operand '%.*s'\n", arg);
    if (arg == "--help") {
      PrintUsage();
      return Flushed();
    }
    if (arg == "--version") {
      PrintVersion();
      return Flushed();
    }
    // The size test makes a lone "-" an operand and keeps front() off an empty argument.
    if (arg.size() > 1 && arg.front() == '-') return UsageError("%s: unrecognized option '%.*s'\n", arg);
    return UsageError("%s: extra operand '%.*s'\n", arg);
  }
  return std::nullopt;
}

}  // namespace spinora::entry
