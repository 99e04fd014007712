// A listener that sees each key before the window system acts on it and
// may keep it (a screen reader's own commands): the one outside hook on
// keyboard input.
#pragma once

#include "host/host.h"

namespace plat::user {

class KeyFilter {
 public:
  virtual ~KeyFilter() = default;
  // True when the key is the listener's: the window system then drops it.
  virtual bool Consumes(const host::Event& key) = 0;
};

// Installs the one filter (null removes it); the caller keeps it alive while
// installed.
void SetKeyFilter(KeyFilter* filter);
// Whether the filter, if there is one, keeps the key.
bool KeyConsumed(const host::Event& key);

}  // namespace plat::user
