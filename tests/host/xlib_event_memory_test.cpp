// Giving back the queue entries Xlib keeps after a burst of events, on a
// real connection to a private Xvfb.
#include <gtest/gtest.h>

// After gtest, whose names Xlib's macros (None) would take.
#include "host/xlib_event_memory.h"
#include "x11_probe.h"
#include "xvfb_server.h"

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>

namespace {

using spinora::testing::XvfbServer;

int FreeEntries(const Display* display) {
  int count = 0;
  for (const _XQEvent* entry = display->qfree; entry; entry = entry->next) ++count;
  return count;
}

XEvent Message(::Window window, long number) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.format = 32;
  event.xclient.data.l[0] = number;
  return event;
}

TEST(XlibEventMemory, AWorkedOffBurstIsFreedAndTheQueueGoesOnInOrder) {
  std::string error;
  std::optional<XvfbServer> server = XvfbServer::Start(error);
  ASSERT_TRUE(server) << error;
  spinora::testing::DisplayPtr owner = spinora::testing::OpenDisplay(server->Display());
  ASSERT_TRUE(owner);
  Display* display = owner.get();
  const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);

  // A burst read at once, then worked off: every entry stays on the list.
  constexpr int kBurst = 3000;
  for (long i = 0; i < kBurst; ++i) {
    XEvent event = Message(window, i);
    XSendEvent(display, window, False, NoEventMask, &event);
  }
  XSync(display, False);
  ASSERT_EQ(XPending(display), kBurst);
  for (int i = 0; i < kBurst; ++i) {
    XEvent event;
    XNextEvent(display, &event);
  }
  EXPECT_GE(FreeEntries(display), kBurst);

  plat::host::ReleaseFreedEventEntries(display);
  EXPECT_EQ(FreeEntries(display), 0);

  // Xlib allocates afresh and delivers what comes next, in order; closing
  // the display afterwards frees nothing twice (the sanitizer build checks).
  for (long i = 0; i < 3; ++i) {
    XEvent event = Message(window, 100 + i);
    XSendEvent(display, window, False, NoEventMask, &event);
  }
  XSync(display, False);
  for (long i = 0; i < 3; ++i) {
    XEvent event;
    XNextEvent(display, &event);
    ASSERT_EQ(event.type, ClientMessage);
    EXPECT_EQ(event.xclient.data.l[0], 100 + i);
  }
  plat::host::ReleaseFreedEventEntries(nullptr);
}

}  // namespace
