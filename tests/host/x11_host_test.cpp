// The X11 host on a real X server: a private Xvfb, read back through the X
// server's own view of the screen and driven with xdotool.
#include <X11/Xatom.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "base/surface.h"
#include "base/text.h"
#include "host/x11/x11_cursor.h"
#include "host/x11/x11_host.h"
#include "win/virtual_keys.h"
#include "x11_probe.h"
#include "xvfb_server.h"

// After gtest: Xlib's macros (None) would break its names.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

namespace probe = spinora::testing;
using plat::host::Event;
using plat::host::EventKind;
using plat::host::Host;
using plat::host::MouseButton;
using plat::host::ShowMode;
using plat::host::WindowId;
using plat::host::WindowSpec;

constexpr auto kPatience = std::chrono::seconds(10);

// What x11_host_child.cpp paints its window with.
constexpr std::uint32_t kChildColour = 0x00F0F0F0;

// Polls `done` until it holds or the patience runs out.
bool PollFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs a program on the test's display; true when it succeeded.
bool RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return RunProgram(std::move(args));
}

std::set<std::string> Environment() {
  std::set<std::string> variables;
  for (char** v = environ; *v; ++v) variables.insert(*v);
  return variables;
}

class X11HostOnX : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    server_ = probe::XvfbServer::Start(error);
    ASSERT_TRUE(server_) << error;
    ::setenv("DISPLAY", server_->Display().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    environmentAtStart_ = Environment();
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server_);
    std::string error;
    host_ = plat::host::CreateX11Host(error, "x11-host-test");
    ASSERT_TRUE(host_) << error;
    x_ = probe::OpenDisplay(server_->Display());
    ASSERT_TRUE(x_);
  }

  // A shown window whose first frame is on the screen, and its X window.
  WindowId OpenWindow(const std::wstring& title, POINT position, SIZE size, const plat::Surface& frame,
                      ::Window* xWindow = nullptr) {
    WindowSpec spec;
    spec.title = title;
    spec.position = position;
    spec.clientSize = size;
    const WindowId window = host_->CreateTopLevel(spec);
    EXPECT_NE(window, 0u);
    host_->Show(window, ShowMode::Normal);
    const RECT all{0, 0, size.cx, size.cy};
    const bool shown = PumpUntil([&] {
      host_->Present(window, frame, all);
      return ScreenShows(position, frame, all);
    });
    EXPECT_TRUE(shown) << "the first frame never reached the screen";
    if (xWindow) *xWindow = probe::FindWindowByTitle(x_.get(), plat::Utf8FromWide(title));
    return window;
  }

  // Takes the host's events into events_ while waiting for `done`.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
      Event event;
      while (host_->NextEvent(event, false)) events_.push_back(event);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // Waits for an event matching `match` and returns it, taking it and the
  // events before it out of events_ (`match` sees each of them).
  std::optional<Event> WaitFor(const std::function<bool(const Event&)>& match) {
    std::optional<Event> found;
    PumpUntil([&] {
      for (std::size_t i = 0; i < events_.size(); ++i) {
        if (match(events_[i])) {
          found = events_[i];
          events_.erase(events_.begin(), events_.begin() + static_cast<long>(i) + 1);
          return true;
        }
      }
      return false;
    });
    return found;
  }

  // True when the screen shows `rect` of `frame` at client origin `origin`.
  bool ScreenShows(POINT origin, const plat::Surface& frame, const RECT& rect) {
    const auto pixels = probe::Grab(x_.get(), DefaultRootWindow(x_.get()), origin.x + rect.left,
                                    origin.y + rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (!pixels) return false;
    std::size_t i = 0;
    for (LONG y = rect.top; y < rect.bottom; ++y) {
      for (LONG x = rect.left; x < rect.right; ++x) {
        if ((*pixels)[i++] != (frame.Row(y)[x] & 0x00FFFFFF)) return false;
      }
    }
    return true;
  }

  static inline std::optional<probe::XvfbServer> server_;
  static inline std::set<std::string> environmentAtStart_;  // before any host was made
  std::unique_ptr<Host> host_;
  probe::DisplayPtr x_;
  std::vector<Event> events_;
};

plat::Surface Quadrants(int width, int height) {
  plat::Surface s = *plat::Surface::Create(width, height);
  const std::uint32_t colours[] = {0x00C03010, 0x0010C030, 0x003010C0, 0x00F0F0F0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      s.Row(y)[x] = colours[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)] + static_cast<std::uint32_t>(x);
    }
  }
  return s;
}

// RENDER takes a cursor image premultiplied, in the server's byte order,
// which need not be ours (a big-endian server across the network).
TEST(X11CursorImage, IsPremultipliedInTheServersByteOrder) {
  plat::Surface image = *plat::Surface::Create(4, 1);
  const std::uint32_t pixels[] = {0xFF102030, 0x80FF0000, 0x00FFFFFF, 0x01FFFFFF};
  std::copy(std::begin(pixels), std::end(pixels), image.Pixels().begin());
  const std::vector<std::uint8_t> lsb = plat::host::x11::CursorImageBytes(image, true);
  const std::vector<std::uint8_t> msb = plat::host::x11::CursorImageBytes(image, false);
  EXPECT_EQ(lsb, (std::vector<std::uint8_t>{0x30, 0x20, 0x10, 0xFF, 0x00, 0x00, 0x80, 0x80, 0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(msb, (std::vector<std::uint8_t>{0xFF, 0x10, 0x20, 0x30, 0x80, 0x80, 0x00, 0x00, 0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST_F(X11HostOnX, PresentsOnlyTheGivenRectangleAtTheClientPosition) {
  const POINT origin{40, 30};
  plat::Surface frame = Quadrants(64, 48);
  ::Window xWindow = 0;
  const WindowId window = OpenWindow(L"Spinora \u2713 host", origin, SIZE{64, 48}, frame, &xWindow);
  EXPECT_NE(xWindow, 0u) << "no X window carries the UTF-8 title";

  const plat::Surface before = frame.Clone();
  for (std::uint32_t& p : frame.Pixels()) p = 0x00204060;
  const RECT part{10, 8, 30, 20};
  host_->Present(window, frame, part);
  ASSERT_TRUE(PumpUntil([&] { return ScreenShows(origin, frame, part); }));
  for (const RECT& untouched : {RECT{0, 0, 64, 8}, RECT{0, 20, 64, 48}, RECT{0, 8, 10, 20}, RECT{30, 8, 64, 20}}) {
    EXPECT_TRUE(ScreenShows(origin, before, untouched))
        << untouched.left << "," << untouched.top << " - " << untouched.right << "," << untouched.bottom;
  }
  // Rectangles reaching outside the window are clipped to it.
  for (std::uint32_t& p : frame.Pixels()) p = 0x00A0B0C0;
  host_->Present(window, frame, RECT{50, 40, 500, 500});
  EXPECT_TRUE(PumpUntil([&] { return ScreenShows(origin, frame, RECT{50, 40, 64, 48}); }));
}

// The surface the host hands out lies in memory the server reads: a present
// sends which part to show, and only that part changes on the screen though
// the whole surface was drawn over.
TEST_F(X11HostOnX, PresentsFromItsOwnSurfaceOnlyTheGivenRectangle) {
  const POINT origin{40, 30};
  const SIZE size{64, 48};
  const plat::Surface quadrants = Quadrants(size.cx, size.cy);
  const WindowId window = OpenWindow(L"Shared surface", origin, size, quadrants);
  std::optional<plat::Surface> surface = host_->CreateSurface(window, size);
  ASSERT_TRUE(surface) << "Xvfb shares memory: the host should hand out a surface";
  std::ranges::copy(quadrants.Pixels(), surface->Pixels().begin());
  host_->Present(window, *surface, RECT{0, 0, size.cx, size.cy});
  ASSERT_TRUE(PumpUntil([&] { return ScreenShows(origin, quadrants, RECT{0, 0, size.cx, size.cy}); }));

  // Drawn over again straight after, before the server has said anything.
  host_->AwaitSurface(window);
  for (std::uint32_t& p : surface->Pixels()) p = 0x00204060;
  const RECT part{10, 8, 30, 20};
  host_->Present(window, *surface, part);
  ASSERT_TRUE(PumpUntil([&] { return ScreenShows(origin, *surface, part); }));
  for (const RECT& untouched : {RECT{0, 0, 64, 8}, RECT{0, 20, 64, 48}, RECT{0, 8, 10, 20}, RECT{30, 8, 64, 20}}) {
    EXPECT_TRUE(ScreenShows(origin, quadrants, untouched))
        << untouched.left << "," << untouched.top << " - " << untouched.right << "," << untouched.bottom;
  }
  // A surface of another size than the window's is not handed out.
  EXPECT_FALSE(host_->CreateSurface(window, SIZE{size.cx + 1, size.cy}));
}

TEST_F(X11HostOnX, IconAndTitleReachTheWindow) {
  ::Window xWindow = 0;
  const WindowId window = OpenWindow(L"Icon test", POINT{0, 0}, SIZE{20, 20}, Quadrants(20, 20), &xWindow);
  ASSERT_NE(xWindow, 0u);
  plat::Surface icon = *plat::Surface::Create(3, 2);
  const std::uint32_t pixels[] = {0xFF102030, 0x80405060, 0x00000000, 0x11FFFFFF, 0xFFFF0000, 0x7F00FF00};
  std::copy(std::begin(pixels), std::end(pixels), icon.Pixels().begin());
  host_->SetIcon(window, icon);
  host_->SetTitle(window, L"Zahl \u00FC 17");
  // The host's requests reach the server on its own connection: wait for them.
  EXPECT_TRUE(PumpUntil([&] { return probe::FindWindowByTitle(x_.get(), "Zahl \xC3\xBC 17") == xWindow; }));
  std::vector<std::uint32_t> property;
  PumpUntil([&] { return !(property = probe::Icon(x_.get(), xWindow)).empty(); });
  ASSERT_EQ(property.size(), 2u + 6u);
  EXPECT_EQ(property[0], 3u);
  EXPECT_EQ(property[1], 2u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(property[2 + i], pixels[i]) << i;
}

TEST_F(X11HostOnX, ScreenAndWorkAreaComeFromTheDisplay) {
  EXPECT_EQ(host_->ScreenSize().cx, 1280);
  EXPECT_EQ(host_->ScreenSize().cy, 800);
  const RECT area = host_->WorkArea();  // no panels on a bare X server
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.right, 1280);
  EXPECT_EQ(area.bottom, 800);
  const std::uint32_t start = host_->Now();
  ASSERT_TRUE(PumpUntil([&] { return host_->Now() - start >= 20; }));
}

TEST_F(X11HostOnX, MovesTheWindowAndReportsMovesByOthers) {
  const plat::Surface frame = Quadrants(30, 20);
  ::Window xWindow = 0;
  const WindowId window = OpenWindow(L"Move test", POINT{10, 10}, SIZE{30, 20}, frame, &xWindow);
  const RECT all{0, 0, 30, 20};
  // Moved by another before the program ever moved it, to the screen's corner.
  ASSERT_TRUE(Xdotool({"windowmove", "--sync", std::to_string(xWindow), "0", "0"}));
  const auto cornered = WaitFor([&](const Event& e) { return e.kind == EventKind::Moved; });
  ASSERT_TRUE(cornered);
  EXPECT_EQ(cornered->pt.x, 0);
  EXPECT_EQ(cornered->pt.y, 0);
  host_->Move(window, POINT{200, 150});
  EXPECT_TRUE(PumpUntil([&] {
    host_->Present(window, frame, all);
    return ScreenShows(POINT{200, 150}, frame, all);
  }));
  // Someone else (the window manager, the user dragging) moves it.
  ASSERT_TRUE(Xdotool({"windowmove", "--sync", std::to_string(xWindow), "321", "123"}));
  const auto moved = WaitFor([&](const Event& e) { return e.kind == EventKind::Moved; });
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->window, window);
  EXPECT_EQ(moved->pt.x, 321);
  EXPECT_EQ(moved->pt.y, 123);
}

// The desktop's scale changes while the window is shown: the window keeps
// its place on the screen, which is another place in logical pixels, and
// says so after its new scale.
TEST_F(X11HostOnX, AWindowRescaledStaysInPlaceAndSaysWhereThatIsNow) {
  for (const char* variable : {"SPINORA_SCALE", "GDK_SCALE"}) ::unsetenv(variable);
  ::Window xWindow = 0;
  const WindowId window = OpenWindow(L"Rescale test", POINT{100, 60}, SIZE{30, 20}, Quadrants(30, 20), &xWindow);
  ASSERT_TRUE(Xdotool({"windowmove", "--sync", std::to_string(xWindow), "300", "200"}));
  ASSERT_TRUE(WaitFor([&](const Event& e) { return e.kind == EventKind::Moved; }));
  struct Step {
    const char* dpi;
    double scale;
    POINT position;
  };
  for (const Step& step : {Step{"192", 2.0, {150, 100}}, Step{"96", 1.0, {300, 200}}}) {
    SCOPED_TRACE(step.dpi);
    ASSERT_TRUE(RunProgram({"sh", "-c", std::string("echo 'Xft.dpi: ") + step.dpi + "' | xrdb -merge"}));
    const auto rescaled = WaitFor([&](const Event& e) { return e.kind == EventKind::ScaleChanged; });
    ASSERT_TRUE(rescaled);
    EXPECT_EQ(rescaled->scale.Value(), step.scale);
    const auto moved = WaitFor([&](const Event& e) { return e.kind == EventKind::Moved; });
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->window, window);
    EXPECT_EQ(moved->pt.x, step.position.x);
    EXPECT_EQ(moved->pt.y, step.position.y);
  }
  ASSERT_TRUE(RunProgram({"xrdb", "-remove"}));
}

TEST_F(X11HostOnX, MouseButtonsArriveInClientCoordinates) {
  const POINT origin{100, 120};
  const WindowId window = OpenWindow(L"Mouse test", origin, SIZE{80, 60}, Quadrants(80, 60));
  const struct {
    const char* xButton;
    MouseButton button;
    POINT at;
  } cases[] = {{"1", MouseButton::Left, {5, 7}}, {"2", MouseButton::Middle, {40, 30}}, {"3", MouseButton::Right, {79, 59}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xButton);
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(origin.x + c.at.x), std::to_string(origin.y + c.at.y),
                         "click", c.xButton}));
    for (const EventKind kind : {EventKind::MouseDown, EventKind::MouseUp}) {
      const auto event = WaitFor([&](const Event& e) { return e.kind == kind; });
      ASSERT_TRUE(event);
      EXPECT_EQ(event->window, window);
      EXPECT_EQ(event->button, c.button);
      EXPECT_EQ(event->pt.x, c.at.x);
      EXPECT_EQ(event->pt.y, c.at.y);
    }
  }
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "5", "5"}));
  const auto left = WaitFor([](const Event& e) { return e.kind == EventKind::MouseLeave; });
  ASSERT_TRUE(left);
  EXPECT_EQ(left->window, window);
}

TEST_F(X11HostOnX, PressDraggedOutAndBackIsFollowedAndReleasedToItsWindow) {
  const POINT origin{100, 120};
  const WindowId window = OpenWindow(L"Drag test", origin, SIZE{80, 60}, Quadrants(80, 60));
  // A press of its own, not chained to the move: xdotool would send a chained
  // one to the window as a synthetic event, which starts no implicit grab.
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(origin.x + 10), std::to_string(origin.y + 10)}));
  ASSERT_TRUE(Xdotool({"mousedown", "1"}));
  ASSERT_TRUE(WaitFor([](const Event& e) { return e.kind == EventKind::MouseDown; }));
  host_->CaptureMouse(window);
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(origin.x + 150), std::to_string(origin.y + 100)}));
  const auto moved = WaitFor([](const Event& e) { return e.kind == EventKind::MouseMove && e.pt.x >= 80; });
  ASSERT_TRUE(moved) << "the pressed window did not hear that the pointer went out";
  EXPECT_EQ(moved->window, window);
  EXPECT_EQ(moved->pt.x, 150);
  EXPECT_EQ(moved->pt.y, 100);
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(origin.x + 60), std::to_string(origin.y + 40)}));
  ASSERT_TRUE(Xdotool({"mouseup", "1"}));
  const auto up = WaitFor([](const Event& e) { return e.kind == EventKind::MouseUp; });
  ASSERT_TRUE(up);
  EXPECT_EQ(up->window, window);
  EXPECT_EQ(up->pt.x, 60);
  EXPECT_EQ(up->pt.y, 40);
  host_->CaptureMouse(0);
}

TEST_F(X11HostOnX, EveryClickArrivesOnceAndMovesCoalesce) {
  const POINT origin{100, 120};
  OpenWindow(L"Click count", origin, SIZE{80, 60}, Quadrants(80, 60));
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(origin.x + 20), std::to_string(origin.y + 20)}));
  // Clicks spaced out and clicks all at once, interleaved with moves that
  // are not taken in between.
  constexpr int kClicks = 40;
  ASSERT_TRUE(Xdotool({"click", "--repeat", std::to_string(kClicks / 2), "--delay", "5", "1"}));
  for (int i = 0; i < kClicks / 2; ++i) {
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(origin.x + 20 + i % 3), std::to_string(origin.y + 20), "click",
                         "1"}));
  }
  int downs = 0, ups = 0, moves = 0;
  PumpUntil([&] {
    for (const Event& e : events_) {
      downs += e.kind == EventKind::MouseDown;
      ups += e.kind == EventKind::MouseUp;
      moves += e.kind == EventKind::MouseMove;
    }
    events_.clear();
    return ups >= kClicks;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Event late;
  while (host_->NextEvent(late, false)) {
    downs += late.kind == EventKind::MouseDown;
    ups += late.kind == EventKind::MouseUp;
  }
  EXPECT_EQ(downs, kClicks);
  EXPECT_EQ(ups, kClicks);
  EXPECT_LE(moves, kClicks / 2 + 1);
}

TEST_F(X11HostOnX, ClickThatActivatesTheWindowIsDelivered) {
  const POINT origin{100, 120};
  ::Window xWindow = 0;
  const WindowId window = OpenWindow(L"Activation test", origin, SIZE{80, 60}, Quadrants(80, 60), &xWindow);
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(origin.x + 30), std::to_string(origin.y + 20)}));
  ASSERT_TRUE(WaitFor([](const Event& e) { return e.kind == EventKind::MouseMove; }));
  probe::Unfocus(x_.get());
  ASSERT_TRUE(WaitFor([](const Event& e) { return e.kind == EventKind::FocusLost; }));
  probe::FocusAndClick(x_.get(), xWindow, 30, 20, 1);
  const auto focus = WaitFor([](const Event& e) { return e.kind == EventKind::FocusGained; });
  ASSERT_TRUE(focus);
  const auto down = WaitFor([](const Event& e) { return e.kind == EventKind::MouseDown; });
  ASSERT_TRUE(down) << "the click that activated the window was dropped";
  EXPECT_EQ(down->window, window);
  EXPECT_EQ(down->pt.x, 30);
  EXPECT_EQ(down->pt.y, 20);
}

TEST_F(X11HostOnX, KeysArriveAsVirtualKeyCodes) {
  const WindowId window = OpenWindow(L"Key test", POINT{300, 300}, SIZE{40, 40}, Quadrants(40, 40));
  host_->Activate(window);
  ASSERT_TRUE(WaitFor([&](const Event& e) { return e.kind == EventKind::FocusGained && e.window == window; }))
      << "the window never got the keyboard focus";
  const struct {
    const char* keysym;
    UINT vk;
  } keys[] = {
      {"BackSpace", VK_BACK}, {"Tab", VK_TAB},        {"Return", VK_RETURN},   {"Escape", VK_ESCAPE},
      {"space", VK_SPACE},    {"Prior", VK_PRIOR},    {"Next", VK_NEXT},       {"End", VK_END},
      {"Home", VK_HOME},      {"Left", VK_LEFT},      {"Up", VK_UP},           {"Right", VK_RIGHT},
      {"Down", VK_DOWN},      {"Insert", VK_INSERT},  {"Delete", VK_DELETE},   {"0", '0'},
      {"9", '9'},             {"a", 'A'},             {"z", 'Z'},              {"F1", VK_F1},
      {"F12", VK_F12},        {"Shift_L", VK_SHIFT},  {"Shift_R", VK_SHIFT},   {"Control_L", VK_CONTROL},
      {"Control_R", VK_CONTROL}, {"Alt_L", VK_MENU},  {"KP_Add", VK_ADD},      {"KP_Enter", VK_RETURN},
      {"KP_Home", VK_HOME},   {"comma", VK_OEM_COMMA}, {"bracketleft", VK_OEM_4},
  };
  for (const auto& key : keys) {
    SCOPED_TRACE(key.keysym);
    // One key per run: xdotool holds modifiers of a key list until the next one.
    ASSERT_TRUE(Xdotool({"key", key.keysym}));
    for (const EventKind kind : {EventKind::KeyDown, EventKind::KeyUp}) {
      const auto event = WaitFor([&](const Event& e) { return e.kind == kind; });
      ASSERT_TRUE(event);
      EXPECT_EQ(event->window, window);
      EXPECT_EQ(event->vk, key.vk);
      EXPECT_FALSE(event->repeat);
    }
  }
}

TEST_F(X11HostOnX, HeldKeyRepeats) {
  const WindowId window = OpenWindow(L"Repeat test", POINT{300, 300}, SIZE{40, 40}, Quadrants(40, 40));
  host_->Activate(window);
  ASSERT_TRUE(WaitFor([&](const Event& e) { return e.kind == EventKind::FocusGained; }));
  ASSERT_TRUE(Xdotool({"keydown", "x"}));
  const auto first = WaitFor([](const Event& e) { return e.kind == EventKind::KeyDown; });
  const auto repeated = WaitFor([](const Event& e) { return e.kind == EventKind::KeyDown; });
  ASSERT_TRUE(Xdotool({"keyup", "x"}));
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->repeat);
  ASSERT_TRUE(repeated) << "the server sent no auto-repeat";
  EXPECT_TRUE(repeated->repeat);
  EXPECT_EQ(repeated->vk, static_cast<UINT>('X'));
  EXPECT_GE(repeated->time, first->time);
  const auto up = WaitFor([](const Event& e) { return e.kind == EventKind::KeyUp; });
  ASSERT_TRUE(up);
  EXPECT_EQ(up->vk, static_cast<UINT>('X'));
}

TEST_F(X11HostOnX, CursorsFollowTheRequests) {
  const POINT origin{500, 400};
  OpenWindow(L"Cursor test", origin, SIZE{40, 40}, Quadrants(40, 40));
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(origin.x + 20), std::to_string(origin.y + 20)}));
  auto imageCursor = [](std::uint32_t base) {
    plat::Surface image = *plat::Surface::Create(3, 4);
    for (std::size_t i = 0; i < image.Pixels().size(); ++i) {
      image.Pixels()[i] = i % 5 == 4 ? 0 : 0xFF000000 | (base + static_cast<std::uint32_t>(i) * 0x0F0F);
    }
    return image;
  };
  auto shows = [&](const plat::Surface& image, POINT hotSpot) {
    const auto cursor = probe::CurrentCursor(x_.get());
    return cursor && cursor->width == image.Width() && cursor->height == image.Height() &&
           cursor->xHot == hotSpot.x && cursor->yHot == hotSpot.y &&
           std::equal(cursor->pixels.begin(), cursor->pixels.end(), image.Pixels().begin());
  };

  const plat::Surface first = imageCursor(0x102030);
  host_->SetImageCursor(first, POINT{1, 2});
  EXPECT_TRUE(PumpUntil([&] { return shows(first, POINT{1, 2}); }));
  host_->SetSystemCursor(plat::host::SystemCursor::Hand);
  EXPECT_TRUE(PumpUntil([&] { return !shows(first, POINT{1, 2}); }));
  // A new image after a system cursor, and the cached system cursor again.
  const plat::Surface second = imageCursor(0x405060);
  host_->SetImageCursor(second, POINT{0, 3});
  EXPECT_TRUE(PumpUntil([&] { return shows(second, POINT{0, 3}); }));
  host_->SetImageCursor(first, POINT{2, 0});
  EXPECT_TRUE(PumpUntil([&] { return shows(first, POINT{2, 0}); }));
  host_->SetSystemCursor(plat::host::SystemCursor::Hand);
  EXPECT_TRUE(PumpUntil([&] { return !shows(first, POINT{2, 0}); }));
}

// A popup is left alone by the window manager (override-redirect, so no
// frame, no task-bar entry, no focus) and says it is a menu.
TEST_F(X11HostOnX, PopupWindowsAreMenusThatTheWindowManagerLeavesAlone) {
  auto windowType = [&](::Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Atom found = None;
    if (XGetWindowProperty(x_.get(), w, XInternAtom(x_.get(), "_NET_WM_WINDOW_TYPE", False), 0, 1, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data && count == 1) {
      found = *reinterpret_cast<Atom*>(data);
    }
    if (data) XFree(data);
    return found;
  };
  for (const bool popup : {false, true}) {
    SCOPED_TRACE(popup);
    WindowSpec spec;
    spec.title = popup ? L"Popup test" : L"Framed test";
    spec.position = POINT{200, 100};
    spec.clientSize = SIZE{60, 40};
    spec.popup = popup;
    const WindowId window = host_->CreateTopLevel(spec);
    ASSERT_NE(window, 0u);
    host_->Show(window, ShowMode::Normal);
    const plat::Surface frame = Quadrants(60, 40);
    const RECT all{0, 0, 60, 40};
    ASSERT_TRUE(PumpUntil([&] {
      host_->Present(window, frame, all);
      return ScreenShows(spec.position, frame, all);
    }));
    const ::Window xWindow = probe::FindWindowByTitle(x_.get(), plat::Utf8FromWide(spec.title));
    ASSERT_NE(xWindow, 0u);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(x_.get(), xWindow, &attributes));
    EXPECT_EQ(attributes.override_redirect != False, popup);
    const Atom menuType = XInternAtom(x_.get(), "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    EXPECT_EQ(windowType(xWindow) == menuType, popup);
    host_->DestroyTopLevel(window);
  }
}

// The layout switched while the program runs applies to the next key: the
// key labelled Z on a US keyboard gives Y on a German one, and back.
TEST_F(X11HostOnX, KeysFollowALayoutSwitchedWhileRunning) {
  const WindowId window = OpenWindow(L"Layout test", POINT{300, 300}, SIZE{40, 40}, Quadrants(40, 40));
  host_->Activate(window);
  ASSERT_TRUE(WaitFor([&](const Event& e) { return e.kind == EventKind::FocusGained && e.window == window; }));
  const KeyCode zKey = XKeysymToKeycode(x_.get(), XK_z);
  ASSERT_NE(zKey, 0);
  const struct {
    const char* layout;
    UINT vk;
  } layouts[] = {{"us", 'Z'}, {"de", 'Y'}, {"us", 'Z'}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.layout);
    ASSERT_TRUE(RunProgram({"setxkbmap", "-layout", layout.layout}));
    XTestFakeKeyEvent(x_.get(), zKey, True, CurrentTime);
    XTestFakeKeyEvent(x_.get(), zKey, False, CurrentTime);
    XSync(x_.get(), False);
    for (const EventKind kind : {EventKind::KeyDown, EventKind::KeyUp}) {
      const auto event = WaitFor([&](const Event& e) { return e.kind == kind; });
      ASSERT_TRUE(event);
      EXPECT_EQ(event->vk, layout.vk);
    }
  }
}

// Programs the window system starts (ShellExecute passes on this process's
// environment) must not inherit settings the host made for itself.
TEST_F(X11HostOnX, TheHostLeavesTheEnvironmentAlone) {
  const WindowId window = OpenWindow(L"Environment test", POINT{10, 10}, SIZE{40, 40}, Quadrants(40, 40));
  host_->SetSystemCursor(plat::host::SystemCursor::Hand);
  host_->SetIcon(window, Quadrants(16, 16));
  host_->Activate(window);
  const std::uint32_t start = host_->Now();
  PumpUntil([&] { return host_->Now() - start >= 50; });
  EXPECT_EQ(Environment(), environmentAtStart_);
}

TEST_F(X11HostOnX, CloseBoxOnlyAsksToClose) {
  ::Window xWindow = 0;
  const WindowId window = OpenWindow(L"Close test", POINT{0, 0}, SIZE{40, 40}, Quadrants(40, 40), &xWindow);
  ASSERT_TRUE(probe::RequestClose(x_.get(), xWindow));
  const auto close = WaitFor([](const Event& e) { return e.kind == EventKind::CloseRequested; });
  ASSERT_TRUE(close);
  EXPECT_EQ(close->window, window);
  // The close request of the last window must not end the session: a
  // pointer move sent afterwards marks the end of what came with it.
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "20", "20"}));
  bool quit = false;
  ASSERT_TRUE(WaitFor([&](const Event& e) {
    quit = quit || e.kind == EventKind::Quit;
    return e.kind == EventKind::MouseMove;
  }));
  EXPECT_FALSE(quit) << "the host ended the session when the last window was asked to close";
}

// A program closed the way a window manager closes it destroys its window
// and ends with status 0: no error about the destroyed window (a frame still
// in flight, a property change) ends it with status 1. The program is a child
// process, closed as often as it takes to meet a race.
TEST_F(X11HostOnX, ProgramClosedThroughItsWindowExitsCleanly) {
  host_.reset();
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // The server may not yet have taken away the window of the child before,
    // and may give the next child's window the same id.
    ASSERT_TRUE(PollFor([&] { return probe::FindWindowByTitle(x_.get(), "Child window") == 0; }));
    char path[] = X11_HOST_CHILD;
    char* argv[] = {path, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, path, nullptr, nullptr, argv, environ), 0);
    ::Window xWindow = 0;
    const bool shown = PollFor([&] {
      if (!xWindow) xWindow = probe::FindWindowByTitle(x_.get(), "Child window");
      const auto pixel = xWindow ? probe::Grab(x_.get(), xWindow, 0, 0, 1, 1) : std::nullopt;
      return pixel && (*pixel)[0] == kChildColour;
    });
    if (shown) probe::RequestClose(x_.get(), xWindow);
    else ::kill(pid, SIGKILL);
    int status = -1;
    ASSERT_TRUE(PollFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) << "the child did not end";
    ASSERT_TRUE(shown) << "the child showed no frame";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

// A watched descriptor is served on the waiting thread while the host blocks
// for display events, which go on arriving; the wait returns after serving,
// so that the message loop sees what the callback did.
TEST_F(X11HostOnX, WaitServesWatchedDescriptorsBesideTheDisplay) {
  const POINT origin{100, 100};
  OpenWindow(L"Watch test", origin, SIZE{40, 40}, Quadrants(40, 40));
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::thread::id waiter = std::this_thread::get_id();
  std::atomic<int> served{0};
  host_->Watch(fds[0], [&] {
    char byte;
    EXPECT_EQ(::read(fds[0], &byte, 1), 1);
    EXPECT_EQ(std::this_thread::get_id(), waiter);
    ++served;
  }, {});
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(::write(fds[1], "x", 1), 1);
    PollFor([&] { return served == 1; });
    Xdotool({"mousemove", std::to_string(origin.x + 10), std::to_string(origin.y + 10)});
  });
  Event event;
  int servedEvents = 0;
  do {
    ASSERT_TRUE(host_->NextEvent(event, true));
    if (event.kind == EventKind::WatchServed) {
      EXPECT_EQ(served, 1);
      ++servedEvents;
    }
  } while (event.kind != EventKind::MouseMove);
  other.join();
  EXPECT_EQ(served, 1);
  EXPECT_EQ(servedEvents, 1);
  host_->Unwatch(fds[0]);
  ::close(fds[0]);
  ::close(fds[1]);
}

// The display and a watched descriptor ready at once, the display with an
// event that means nothing to the program: the wait still returns after
// serving the descriptor, for what the callback posted to be seen, rather
// than blocking again until something else arrives.
TEST_F(X11HostOnX, WaitReturnsAfterServingEvenWhenTheDisplayWokeItToo) {
  OpenWindow(L"Watch test", POINT{100, 100}, SIZE{40, 40}, Quadrants(40, 40));
  // What showing the window brings (its focus among it) is taken first.
  Event event;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
       std::chrono::steady_clock::now() < end;) {
    while (host_->NextEvent(event, false)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  int served = 0;
  host_->Watch(fds[0], [&] {
    char byte;
    if (::read(fds[0], &byte, 1) == 1) ++served;
  }, {});
  // A root property the host does not follow: a PropertyNotify it drops.
  const ::Window root = DefaultRootWindow(x_.get());
  const unsigned char value = 1;
  XChangeProperty(x_.get(), root, XInternAtom(x_.get(), "SPINORA_TEST_NOISE", False), XA_CARDINAL, 8,
                  PropModeReplace, &value, 1);
  XSync(x_.get(), False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(::write(fds[1], "x", 1), 1);
  // Only a wait that missed the first byte is still waiting when this comes.
  std::atomic<bool> unblocked{false};
  std::thread rescue([&] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    unblocked = true;
    EXPECT_EQ(::write(fds[1], "y", 1), 1);
  });
  // An event of the window's own may still come first.
  do {
    ASSERT_TRUE(host_->NextEvent(event, true));
  } while (served == 0);
  EXPECT_FALSE(unblocked) << "the wait blocked again after serving the descriptor";
  rescue.join();
  host_->Unwatch(fds[0]);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(X11HostWithoutDisplay, FailsWithAReasonNamingTheProblem) {
  ::setenv("DISPLAY", ":65000", 1);  // no server listens there
  ::unsetenv("WAYLAND_DISPLAY");
  std::string error;
  EXPECT_FALSE(plat::host::CreateX11Host(error, "x11-host-test"));
  EXPECT_NE(error.find("display"), std::string::npos) << error;
  EXPECT_NE(error.find("cannot connect"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

}  // namespace
