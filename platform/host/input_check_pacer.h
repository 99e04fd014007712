// How often a host looks for input between messages.
#pragma once

#include <cstdint>

#include "base/tick_clock.h"

namespace plat::host {

// The message loop asks the host for input, without waiting, between any
// two messages. Looking costs a system call, and a burst of messages (the
// controls of a window painting) asks dozens of times within a millisecond:
// the host looks at most once an interval. The wait before the loop blocks
// always looks, so nothing is left unread there. Asked that often, the
// interval is read on the tick clock, so the host looks at most once a tick.
class InputCheckPacer {
 public:
  bool Due() const { return TickClockNs() - last_ >= kIntervalNs; }
  void Checked() { last_ = TickClockNs(); }

 private:
  static constexpr std::int64_t kIntervalNs = 1'000'000;  // 1 ms

  // Far enough back that the first look is due.
  std::int64_t last_ = -kIntervalNs;
};

}  // namespace plat::host
