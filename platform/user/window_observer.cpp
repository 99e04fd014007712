/*
 * Holds the single installed listener and calls it directly, so its code runs before the notifier
 * goes on.
 */
#include "user/window_observer.h"

namespace plat::user {

namespace {

WindowObserver* g_observer = nullptr;

}  // namespace

void SetWindowObserver(WindowObserver* observer) { g_observer = observer; }

void NotifyWindowChange(HWND hwnd, WindowChange change) {
  if (g_observer) g_observer->WindowChanged(hwnd, change);
}

}  // namespace plat::user
