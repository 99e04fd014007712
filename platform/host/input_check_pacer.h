// How often a host looks for input between messages.
#pragma once

#include <time.h>

#include <cstdint>

namespace plat::host {

// The message loop asks the host for input, without waiting, between any
// two messages. Looking costs a system call, and a burst of messages (the
// controls of a window painting) asks dozens of times within a millisecond:
// the host looks at most once an interval. The wait before the loop blocks
// always looks, so nothing is left unread there.
//
// The interval is read on the kernel's tick clock: a burst asks it dozens of
// times, and that clock is a plain memory read where the precise one reads
// the hardware counter. Its steps are the tick (1 to 10 ms), so the host
// looks at most once a tick.
class InputCheckPacer {
 public:
  bool Due() const { return Ticks() - last_ >= kIntervalNs; }
  void Checked() { last_ = Ticks(); }

 private:
  static constexpr std::int64_t kIntervalNs = 1'000'000;  // 1 ms

  static std::int64_t Ticks() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
  }

  // Far enough back that the first look is due.
  std::int64_t last_ = -kIntervalNs;
};

}  // namespace plat::host
