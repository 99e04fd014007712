/*
 * Records which window has the mouse capture, and takes or drops a pointer grab of the program's
 * own to match, then flushes so that the request leaves at once.
 */
#include "host/x11/x11_pointer.h"

namespace plat::host::x11 {

void Pointer::Capture(WindowId window, bool pressed) {
  xcb_connection_t* c = connection_.Get();
  captured_ = window;
  const bool grab = window != 0 && !pressed;
  if (grab) {
    constexpr std::uint16_t kEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                      XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_LEAVE_WINDOW;
    // Not owner events: everything the pointer does is reported to the captured window.
    xcb_discard_reply(c, xcb_grab_pointer(c, 0, window, kEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                          XCB_NONE, XCB_CURRENT_TIME)
                             .sequence);
    // Only a grab taken here is ungrabbed later; the one a press starts ends by itself.
    grabbed_ = true;
  } else if (grabbed_ && !window) {
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    grabbed_ = false;
  }
  xcb_flush(c);
}

}  // namespace plat::host::x11
