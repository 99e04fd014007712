// The program's command line: --help and --version, and the error for
// anything else. No argument changes what the program does once it runs.
#pragma once

#include <optional>

namespace spinora::entry {

// Handles the arguments before anything else starts. An exit status when
// the program must end without opening its window, nullopt to go on.
std::optional<int> HandleCommandLine(int argc, const char* const* argv);

}  // namespace spinora::entry
