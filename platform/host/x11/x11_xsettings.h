// The desktop's XSETTINGS, read from the window of the screen's settings
// owner and followed while the program runs: a new owner announces itself
// on the root window, the owner rewrites its property, or it goes away.
#pragma once

#include <xcb/xcb.h>

#include "host/x11/x11_connection.h"
#include "host/xsettings.h"

namespace plat::host::x11 {

class XSettingsWatch {
 public:
  explicit XSettingsWatch(const Connection& connection);
  XSettingsWatch(const XSettingsWatch&) = delete;
  XSettingsWatch& operator=(const XSettingsWatch&) = delete;

  // The owner's settings as it publishes them now; none without an owner.
  XSettings Read() const;
  // True when `event` means the settings may have changed.
  bool Take(const xcb_generic_event_t& event);

 private:
  // Finds the screen's owner and asks to hear of its changes.
  void FindOwner();

  const Connection& connection_;
  xcb_atom_t selection_ = XCB_ATOM_NONE;  // _XSETTINGS_S<screen>
  xcb_atom_t settings_ = XCB_ATOM_NONE;   // _XSETTINGS_SETTINGS
  xcb_atom_t manager_ = XCB_ATOM_NONE;    // MANAGER
  xcb_window_t owner_ = XCB_NONE;
};

}  // namespace plat::host::x11
