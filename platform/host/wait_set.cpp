#include "host/wait_set.h"

#include <poll.h>

#include <cerrno>
#include <vector>

namespace plat::host {

WaitSet::Wake WaitSet::Wait(int displayFd, int timeoutMs, bool untilWritable) {
  std::vector<pollfd> fds;
  fds.reserve(watched_.size() + 1);
  if (displayFd >= 0) fds.push_back({displayFd, static_cast<short>(untilWritable ? POLLIN | POLLOUT : POLLIN), 0});
  for (const auto& [fd, ready] : watched_) fds.push_back({fd, POLLIN, 0});
  if (fds.empty()) return Wake::Timeout;
  int n;
  do {
    n = poll(fds.data(), fds.size(), timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return Wake::Timeout;
  bool display = false, writable = false, served = false;
  for (const pollfd& p : fds) {
    if (p.revents == 0) continue;
    if (p.fd == displayFd) {
      (p.revents == POLLOUT ? writable : display) = true;
      continue;
    }
    // A callback may watch or unwatch descriptors, so each is looked up anew.
    const auto it = watched_.find(p.fd);
    if (it == watched_.end()) continue;
    const std::function<void()> ready = it->second;
    ready();
    served = true;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) watched_.erase(p.fd);
  }
  if (display) return Wake::Display;
  // A watched callback's work comes first; the display's output is sent before the next wait anyway.
  return writable && !served ? Wake::DisplayWritable : Wake::Watched;
}

}  // namespace plat::host
