// The kernel's tick clock: coarse, and cheap to read often.
#pragma once

#include <time.h>

#include <cstdint>

namespace plat {

// Nanoseconds on CLOCK_MONOTONIC_COARSE. It advances once a tick (1 to 10 ms
// by the kernel's configuration) and reads as a plain memory load, where
// the precise clock reads the hardware counter.
inline std::int64_t TickClockNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace plat
