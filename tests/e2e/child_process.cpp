/*
 * Starts programs as direct children of the test: an environment is composed, the child is forked
 * with its output sent to a log, and the returned pid is the one handle to it. StopChild builds on
 * ReapChild, which polls without blocking so that a stuck child cannot hang the caller. Once a
 * status has been collected the pid may be reused, so it must not be passed on again.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <thread>

extern char** environ;

namespace spinora::testing {

std::vector<std::string> SessionEnvironment(const std::vector<std::string>& extra) {
  static const std::set<std::string> kSessions{"DISPLAY",       "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR",
                                               "SPINORA_SCALE", "GDK_SCALE",       "GDK_DPI_SCALE",  "SWAYSOCK"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!kSessions.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

pid_t StartChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before prctl took effect, and then no death signal would come; a
    // changed parent id shows it.
    if (getppid() != parent) _exit(127);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

std::optional<int> ReapChild(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void StopChild(pid_t pid) {
  // kill would take 0 as the caller's own process group and -1, a failed fork, as every process it
  // may signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!ReapChild(pid, std::chrono::seconds(5))) {
    kill(pid, SIGKILL);
    ReapChild(pid, std::chrono::seconds(5));
  }
}

}  // namespace spinora::testing
