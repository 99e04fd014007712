#include "host/desktop_lost.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace plat::host {

void ExitDesktopLost(std::string_view reason) {
  std::string line = program_invocation_short_name;
  line.append(": ").append(reason).append("\n");
  // One write, so the line is not interleaved with another process's output.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  _exit(1);
}

}  // namespace plat::host
