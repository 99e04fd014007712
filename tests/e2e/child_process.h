// Child processes of an end-to-end test: started with a chosen environment
// and log, bounded in time, ended by their process id.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace spinora::testing {

// This process's environment without the variables that name a display or
// its runtime directory or set a scale, which a session chooses, and with
// `extra` added.
std::vector<std::string> SessionEnvironment(const std::vector<std::string>& extra);
// Starts `argv` with `env`, its stdout and stderr in `log`. The child does
// not outlive the test, even one that crashes or is killed on timeout.
pid_t StartChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log);
// Waits up to `timeout` for the child to end; its wait status.
std::optional<int> ReapChild(pid_t pid, std::chrono::milliseconds timeout);
// Asks the child to end, then makes it.
void StopChild(pid_t pid);

}  // namespace spinora::testing
