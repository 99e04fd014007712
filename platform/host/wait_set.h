// Descriptors that a host's wait watches beside its display connection.
#pragma once

#include <poll.h>

#include <functional>
#include <map>
#include <vector>

namespace plat::host {

class WaitSet {
 public:
  // `holdsOutput`, where given, says whether the service behind `fd` has
  // output its full socket held back: the wait then also wakes when the
  // socket takes output again, for `ready` to send it.
  void Watch(int fd, std::function<void()> ready, std::function<bool()> holdsOutput = {}) {
    watched_[fd] = {std::move(ready), std::move(holdsOutput)};
  }
  void Unwatch(int fd) { watched_.erase(fd); }
  bool Empty() const { return watched_.empty(); }

  enum class Wake {
    Display,          // the display connection has something to read (or was closed)
    DisplayWritable,  // the display connection, asked with `untilWritable`, takes output again
    Watched,          // only watched descriptors were ready; their callbacks ran
    Timeout,
  };
  // Blocks until the display connection (when `displayFd` >= 0) or a watched
  // descriptor is readable (or writable, where it holds output back), or
  // `timeoutMs` passes (-1: no limit), and runs the callbacks of the watched
  // descriptors that are ready. With
  // `untilWritable`, also wakes when the display connection can take more of
  // the requests a full socket held back. A watched descriptor that hangs up
  // or fails is dropped after its callback has run once more.
  Wake Wait(int displayFd, int timeoutMs, bool untilWritable = false);

  // Runs the callbacks of the watched descriptors that are ready now.
  void ServeReady() { Wait(-1, 0); }

  // Wait in two steps, for a display whose read must not be interrupted by
  // other work (Wayland's prepared read): Poll blocks as Wait does but runs
  // no callback; Serve then runs the callbacks of what Poll found ready.
  struct Ready {
    Wake wake = Wake::Timeout;
    std::vector<std::pair<int, short>> watched;  // descriptor, poll events
  };
  Ready Poll(int displayFd, int timeoutMs, bool untilWritable = false) const;
  void Serve(const Ready& ready);

 private:
  struct Watched {
    std::function<void()> ready;
    std::function<bool()> holdsOutput;
  };
  std::map<int, Watched> watched_;
  // The descriptors of a wait, kept between waits so that a wait allocates nothing.
  mutable std::vector<pollfd> fds_;
};

}  // namespace plat::host
