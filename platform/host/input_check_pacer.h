// How often a host looks for input between messages.
#pragma once

#include <chrono>

namespace plat::host {

// The message loop asks the host for input, without waiting, between any
// two messages. Looking costs a system call, and a burst of messages (the
// controls of a window painting) asks dozens of times within a millisecond:
// the host looks at most once an interval. The wait before the loop blocks
// always looks, so nothing is left unread there.
class InputCheckPacer {
 public:
  bool Due() const { return Clock::now() - last_ >= kInterval; }
  void Checked() { last_ = Clock::now(); }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{1};
  Clock::time_point last_{};
};

}  // namespace plat::host
