#include "host/wait_set.h"

#include <poll.h>

#include <cerrno>
#include <vector>

namespace plat::host {

WaitSet::Wake WaitSet::Wait(int displayFd, int timeoutMs) {
  const Ready ready = Poll(displayFd, timeoutMs);
  Serve(ready);
  return ready.wake;
}

WaitSet::Ready WaitSet::Poll(int displayFd, int timeoutMs) const {
  std::vector<pollfd> fds;
  fds.reserve(watched_.size() + 1);
  if (displayFd >= 0) fds.push_back({displayFd, POLLIN, 0});
  for (const auto& [fd, ready] : watched_) fds.push_back({fd, POLLIN, 0});
  Ready ready;
  if (fds.empty()) return ready;
  int n;
  do {
    n = poll(fds.data(), fds.size(), timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return ready;
  bool display = false;
  for (const pollfd& p : fds) {
    if (p.revents == 0) continue;
    if (p.fd == displayFd) {
      display = true;
    } else {
      ready.watched.emplace_back(p.fd, p.revents);
    }
  }
  ready.wake = display ? Wake::Display : Wake::Watched;
  return ready;
}

void WaitSet::Serve(const Ready& ready) {
  for (const auto& [fd, revents] : ready.watched) {
    // A callback may watch or unwatch descriptors, so each is looked up anew.
    const auto it = watched_.find(fd);
    if (it == watched_.end()) continue;
    const std::function<void()> callback = it->second;
    callback();
    if (revents & (POLLHUP | POLLERR | POLLNVAL)) watched_.erase(fd);
  }
}

}  // namespace plat::host
