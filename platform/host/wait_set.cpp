/*
 * Waits with poll on the display connection and the watched descriptors together, then runs the
 * callbacks of those that are ready. Poll only collects results and Serve acts on them, so a
 * caller can do its display read in between.
 */
#include "host/wait_set.h"

#include <poll.h>

#include <cerrno>
#include <vector>

namespace plat::host {

WaitSet::Wake WaitSet::Wait(int displayFd, int timeoutMs, bool untilWritable) {
  const Ready ready = Poll(displayFd, timeoutMs, untilWritable);
  Serve(ready);
  return ready.wake;
}

WaitSet::Ready WaitSet::Poll(int displayFd, int timeoutMs, bool untilWritable) const {
  std::vector<pollfd>& fds = fds_;
  fds.clear();
  if (displayFd >= 0) fds.push_back({displayFd, static_cast<short>(untilWritable ? POLLIN | POLLOUT : POLLIN), 0});
  for (const auto& [fd, watch] : watched_) {
    const bool output = watch.holdsOutput && watch.holdsOutput();
    fds.push_back({fd, static_cast<short>(output ? POLLIN | POLLOUT : POLLIN), 0});
  }
  Ready ready;
  // With nothing to wait on, this reports Timeout at once, even when timeoutMs is -1.
  if (fds.empty()) return ready;
  int n;
  do {
    n = poll(fds.data(), fds.size(), timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return ready;
  bool display = false, writable = false;
  for (const pollfd& p : fds) {
    if (p.revents == 0) continue;
    // POLLOUT alone means writable; input, a hang-up or an error, with or without it, counts as
    // Display.
    if (p.fd == displayFd) {
      (p.revents == POLLOUT ? writable : display) = true;
    } else {
      ready.watched.emplace_back(p.fd, p.revents);
    }
  }
  // A watched callback's work comes first; the display's output is sent before the next wait anyway.
  ready.wake = display ? Wake::Display : writable && ready.watched.empty() ? Wake::DisplayWritable : Wake::Watched;
  return ready;
}

void WaitSet::Serve(const Ready& ready) {
  for (const auto& [fd, revents] : ready.watched) {
    // A callback may watch or unwatch descriptors, so each is looked up anew.
    const auto it = watched_.find(fd);
    if (it == watched_.end()) continue;
    // Copied because the callback may unwatch its own descriptor, which would destroy the function
    // while it runs.
    const std::function<void()> callback = it->second.ready;
    callback();
    if (revents & (POLLHUP | POLLERR | POLLNVAL)) watched_.erase(fd);
  }
}

}  // namespace plat::host
