// What happens to windows, told to one outside listener (the accessibility
// bridge) as it happens. The listener reads the windows through the window
// API; this only says which window changed and how.
#pragma once

#include "win/types.h"

namespace plat::user {

enum class WindowChange {
  Created,      // fully created: WM_CREATE has run
  Destroyed,    // its children are gone; the handle is still valid for this call
  Shown,
  Hidden,
  Enabled,
  Disabled,
  Activated,    // a top-level window became the active one
  Deactivated,
  Focused,      // took the keyboard focus
  Unfocused,    // lost it
  TextChanged,  // its window text was set
};

class WindowObserver {
 public:
  virtual ~WindowObserver() = default;
  virtual void WindowChanged(HWND hwnd, WindowChange change) = 0;
};

// Installs the one listener (null removes it); the caller keeps it alive
// while installed.
void SetWindowObserver(WindowObserver* observer);
// Tells the listener, if there is one.
void NotifyWindowChange(HWND hwnd, WindowChange change);

}  // namespace plat::user
