// The program under real window managers: openbox, which comes, is
// replaced and goes while the program runs, as happens when a desktop
// session starts its manager late or a user switches managers; and
// matchbox, which makes every window fill the screen.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "desktop_session.h"
#include "table_geometry.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using namespace spinora::testing;

constexpr long kNormalState = 1, kIconicState = 3;

// The window manager's word on the window (ICCCM WM_STATE); 0 for none.
long WmState(::Display* display, ::Window window) {
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long state = 0;
  if (XGetWindowProperty(display, window, wmState, 0, 1, False, wmState, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count == 1) {
    state = *reinterpret_cast<long*>(data);
  }
  if (data) XFree(data);
  return state;
}

::Window ParentOf(::Display* display, ::Window window) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// How often WM_STATE changes within `span`, as PropertyNotify events of the
// test's own connection tell. A manager settling in may write it once more;
// a window and its manager that bat the state back and forth change it
// thousands of times a second.
int WmStateChangesWithin(::Display* display, ::Window window, std::chrono::milliseconds span) {
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  XSelectInput(display, window, PropertyChangeMask);
  XSync(display, False);
  int changes = 0;
  const auto end = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < end) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == PropertyNotify && event.xproperty.window == window && event.xproperty.atom == wmState) {
        ++changes;
      }
    }
    std::this_thread::sleep_for(10ms);
  }
  XSelectInput(display, window, NoEventMask);
  return changes;
}

class X11WindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.Ready()) << session_.Error();
    char home[] = "/tmp/spinora-wm-XXXXXX";
    ASSERT_TRUE(mkdtemp(home));
    home_ = home;
  }
  void TearDown() override {
    for (pid_t manager : managers_) StopChild(manager);
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }

  // Starts openbox on the session's display; `replace` takes over from the
  // manager that runs.
  void StartManager(bool replace) {
    std::vector<std::string> argv{"openbox"};
    if (replace) argv.push_back("--replace");
    StartManager(argv);
  }
  void StartManager(const std::vector<std::string>& argv) {
    managers_.push_back(StartChild(
        argv, SessionEnvironment({"DISPLAY=" + session_.DisplayName(), "HOME=" + home_, "XDG_CONFIG_HOME=" + home_}),
        home_ + "/manager.log"));
  }

  // Waits until a manager has taken the window into a frame of its own.
  bool Framed(::Window window, ::Window notIn = 0) {
    ::Display* x = session_.XDisplay();
    return WaitUntil(
        [&] {
          const ::Window parent = ParentOf(x, window);
          return parent && parent != DefaultRootWindow(x) && parent != notIn && WmState(x, window) == kNormalState;
        },
        10s);
  }

  // The program's window under openbox, framed; 0 when it did not come.
  ::Window LaunchUnderOpenbox() {
    StartManager(false);
    if (!session_.Launch(SPINORA_PATH, {}, {"WAYLAND_DISPLAY"})) return 0;
    const ::Window window = session_.WaitForWindow("Spinora", 10s);
    return window && Framed(window) ? window : 0;
  }

  DesktopSession session_;
  std::string home_;
  std::vector<pid_t> managers_;
};

// A manager that starts after the window, or replaces the one that framed
// it, unmaps and maps the window to take it into its frame: that is no
// minimising, and the window stays shown, its state left alone.
TEST_F(X11WindowManager, AManagerThatComesOrTakesOverLeavesTheWindowShown) {
  ASSERT_TRUE(session_.Launch(SPINORA_PATH, {}, {"WAYLAND_DISPLAY"}));
  const ::Window window = session_.WaitForWindow("Spinora", 10s);
  ASSERT_NE(window, 0u);
  ::Display* x = session_.XDisplay();
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "a manager that takes over" : "a manager that comes");
    const ::Window before = ParentOf(x, window);
    StartManager(replace);
    ASSERT_TRUE(Framed(window, replace ? before : 0));
    EXPECT_LE(WmStateChangesWithin(x, window, 1500ms), 2);
    EXPECT_EQ(WmState(x, window), kNormalState);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(x, window, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
  }
}

// Framed where the program centred its table; minimised and restored by
// the manager: the state the manager reports stays as it set it (the
// program does not ask for it again), and the restored window is drawn and
// answers clicks.
TEST_F(X11WindowManager, MinimisedAndRestoredTheWindowKeepsTheStateTheManagerGave) {
  const ::Window window = LaunchUnderOpenbox();
  ASSERT_NE(window, 0u);
  ::Display* x = session_.XDisplay();
  // The table is where the program centred it, its frame around it.
  int left = 0, top = 0;
  ::Window child = 0;
  ASSERT_TRUE(XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child));
  EXPECT_EQ(left, (1280 - 620) / 2);
  EXPECT_EQ(top, (800 - 190) / 2);
  const auto label = session_.Grab(window, kLabelX, kLabelY, kLabelW, kLabelH);
  ASSERT_TRUE(label);

  ASSERT_EQ(session_.Xdotool({"windowminimize", std::to_string(window)}), 0);
  ASSERT_TRUE(WaitUntil([&] { return WmState(x, window) == kIconicState; }, 10s));
  EXPECT_LE(WmStateChangesWithin(x, window, 1000ms), 2);
  EXPECT_EQ(WmState(x, window), kIconicState);

  ASSERT_EQ(session_.Xdotool({"windowactivate", std::to_string(window)}), 0);
  ASSERT_TRUE(WaitUntil([&] { return WmState(x, window) == kNormalState; }, 10s));
  EXPECT_LE(WmStateChangesWithin(x, window, 1000ms), 2);
  for (int n : {1, 2, 3, 4}) {
    const Point at = ButtonCentre(n);
    session_.Click(window, at.x, at.y);
  }
  EXPECT_TRUE(session_.WaitForChange(window, kLabelX, kLabelY, kLabelW, kLabelH, *label, 5s));
}

// A manager that went away leaves its mark on the root window behind: the
// window no longer counts on it and takes the focus itself when clicked.
TEST_F(X11WindowManager, WhenTheManagerIsGoneAClickGivesTheWindowTheFocus) {
  const ::Window window = LaunchUnderOpenbox();
  ASSERT_NE(window, 0u);
  ::Display* x = session_.XDisplay();
  StopChild(managers_.back());
  managers_.pop_back();
  ASSERT_TRUE(WaitUntil([&] { return ParentOf(x, window) == DefaultRootWindow(x); }, 10s));

  XSetInputFocus(x, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(x, False);
  const Point zero = ButtonCentre(0);
  session_.Click(window, zero.x, zero.y);
  EXPECT_TRUE(WaitUntil(
      [&] {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(x, &focus, &revert);
        return focus == window;
      },
      5s));
}

// A manager that makes the window larger than its fixed size: the part
// past the table shows black, never what was on the screen before.
TEST_F(X11WindowManager, APartBeyondTheFixedSizeIsFilledNotLeftAsItWas) {
  ::Display* x = session_.XDisplay();
  // Something else on the screen first, which the manager leaves alone.
  XSetWindowAttributes red{};
  red.override_redirect = True;
  red.background_pixel = 0xFF0000;
  const ::Window before = XCreateWindow(x, DefaultRootWindow(x), 0, 0, 1280, 800, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWOverrideRedirect | CWBackPixel, &red);
  XMapWindow(x, before);
  XSync(x, False);
  StartManager({"matchbox-window-manager", "-use_titlebar", "no"});
  ASSERT_TRUE(session_.Launch(SPINORA_PATH, {}, {"WAYLAND_DISPLAY"}));
  const ::Window window = session_.WaitForWindow("Spinora", 10s);
  ASSERT_NE(window, 0u);
  XWindowAttributes attributes{};
  ASSERT_TRUE(WaitUntil([&] { return XGetWindowAttributes(x, window, &attributes) && attributes.width > 700; }, 10s));
  ASSERT_TRUE(session_.Grab(window, 0, 0, 620, 190));
  XDestroyWindow(x, before);
  XSync(x, False);
  for (const Point at : {Point{700, 50}, Point{50, 300}, Point{attributes.width - 20, 300}}) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    std::optional<std::vector<std::uint32_t>> part;
    EXPECT_TRUE(WaitUntil(
        [&] {
          part = session_.Grab(window, at.x, at.y, 10, 10);
          return part && std::all_of(part->begin(), part->end(), [](std::uint32_t p) { return p == 0; });
        },
        5s))
        << std::hex << (part && !part->empty() ? part->front() : 0xFFFFFFFFu);
  }
  // The table itself is drawn as ever.
  const auto table = session_.Grab(window, 0, 0, 620, 190);
  ASSERT_TRUE(table);
  EXPECT_NE((*table)[5 * 620 + 5], 0u);
}

}  // namespace
