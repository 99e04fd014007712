// A desktop host's events in the order they came, stamped on the host's
// clock, with pointer moves coalesced as the desktop's own input queue does.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

#include "host/host.h"

namespace plat::host {

class EventQueue {
 public:
  // Milliseconds since the host started, on a monotonic clock.
  std::uint32_t Now() const {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }

  // Stamps the event with the time it was read: the compositor's own
  // timestamps run on a clock of its choosing.
  void Push(Event event) {
    event.time = Now();
    // A move not yet taken is replaced by the next one of the same window.
    if (event.kind == EventKind::MouseMove && !events_.empty() && events_.back().kind == EventKind::MouseMove &&
        events_.back().window == event.window) {
      events_.back() = event;
      return;
    }
    events_.push_back(event);
  }

  bool Pop(Event& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::deque<Event> events_;
};

}  // namespace plat::host
