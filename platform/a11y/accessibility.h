// Makes the windows of the program visible to screen readers and other
// assistive technologies over the desktop's accessibility bus (AT-SPI).
#pragma once

#include <memory>

#include "host/host.h"

namespace plat::a11y {

class Accessibility {
 public:
  virtual ~Accessibility() = default;
};

// Looks for the accessibility bus without waiting for it: the bus's address
// and the registry's answer come in through `host`'s wait, and the windows
// are served from there on the program's thread. Null when the desktop has
// no session bus to ask; a desktop without an accessibility bus, or a bus
// that goes away, turns the bridge off without a word. Destroy it before
// the host.
std::unique_ptr<Accessibility> StartAccessibility(host::Host& host);

}  // namespace plat::a11y
