// The end of a program whose desktop can no longer show its windows.
#pragma once

#include <string_view>

namespace plat::host {

// Prints "<program>: <reason>" on stderr and ends the process with status 1
// at once. Nothing else runs: no destructor may talk to a display whose
// connection is gone, and a program that cannot show its window must not go
// on running invisibly.
[[noreturn]] void ExitDesktopLost(std::string_view reason);

}  // namespace plat::host
