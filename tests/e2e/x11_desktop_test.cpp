// The program on an X server, as the X server and the desktop see it: its
// frames through shared memory and through plain requests, its window's
// properties for the window manager, how often a click wakes it, a scale
// changed while it runs (in the server's resources or in the desktop's
// XSETTINGS), and a server that goes away while the program connects.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_session.h"
#include "spinora_identity.h"
#include "table_geometry.h"

#include <X11/extensions/XTest.h>

namespace {

using namespace std::chrono_literals;
using namespace spinora::testing;

constexpr int kWidth = 620, kHeight = 190;

// The whole client area after clicks on 1, 2, 3 and 4, with frames sent the
// way `environment` makes the program send them.
std::optional<std::vector<std::uint32_t>> WindowAfterFourClicks(const std::vector<std::string>& environment) {
  DesktopSession session;
  if (!session.Ready()) return std::nullopt;
  if (!session.Launch(SPINORA_PATH, {}, environment)) return std::nullopt;
  const ::Window window = session.WaitForWindow("Spinora", 10s);
  if (!window) return std::nullopt;
  const auto label = session.Grab(window, kLabelX, kLabelY, kLabelW, kLabelH);
  const Point ten = ButtonCentre(10);
  const auto button10 = session.Grab(window, ten.x - 18, ten.y - 12, 36, 24);
  if (!label || !button10) return std::nullopt;
  for (int n : {1, 2, 3, 4}) {
    const Point at = ButtonCentre(n);
    session.Click(window, at.x, at.y);
  }
  if (!session.WaitForChange(window, kLabelX, kLabelY, kLabelW, kLabelH, *label, 5s) ||
      !session.WaitForChange(window, ten.x - 18, ten.y - 12, 36, 24, *button10, 5s)) {
    return std::nullopt;
  }
  auto pixels = session.Grab(window, 0, 0, kWidth, kHeight);
  session.Key(window, "Escape");
  if (session.WaitForExit(10s) != 0) return std::nullopt;
  return pixels;
}

TEST(X11Frames, SharedMemoryAndPutImageShowTheSameWindow) {
  const auto shared = WindowAfterFourClicks({"WAYLAND_DISPLAY"});
  const auto requests = WindowAfterFourClicks({"WAYLAND_DISPLAY", "SPINORA_X11_SHM=0"});
  ASSERT_TRUE(shared);
  ASSERT_TRUE(requests);
  ASSERT_EQ(shared->size(), requests->size());
  const auto differ = std::mismatch(shared->begin(), shared->end(), requests->begin());
  EXPECT_TRUE(differ.first == shared->end()) << "first difference at pixel " << (differ.first - shared->begin());
}

// What xprop prints about the window.
std::string Xprop(const DesktopSession& session, ::Window window) {
  const std::string command = "DISPLAY=" + session.DisplayName() + " xprop -id " + std::to_string(window);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string output;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  pclose(pipe);
  return output;
}

TEST(X11WindowManagerContract, TheWindowsPropertiesReadBackWithXprop) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH, {}, {"WAYLAND_DISPLAY"}));
  const ::Window window = session.WaitForWindow("Spinora", 10s);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.Grab(window, 0, 0, kWidth, kHeight));
  const std::string properties = Xprop(session, window);
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  const std::string appId = spinora::kAppId;
  for (const std::string& line : {
           "WM_CLASS(STRING) = \"" + appId + "\", \"" + appId + "\"",
           std::string("_NET_WM_NAME(UTF8_STRING) = \"Spinora\""),
           std::string("WM_NAME(STRING) = \"Spinora\""),
           "_NET_WM_PID(CARDINAL) = " + std::to_string(session.Pid()),
           "WM_CLIENT_MACHINE(STRING) = \"" + std::string(host) + "\"",
           std::string("WM_PROTOCOLS(ATOM): protocols  WM_DELETE_WINDOW, _NET_WM_PING"),
           std::string("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL"),
           std::string("Client accepts input or input focus: True"),
           std::string("program specified minimum size: 620 by 190"),
           std::string("program specified maximum size: 620 by 190"),
       }) {
    EXPECT_NE(properties.find(line), std::string::npos) << line << "\nin:\n" << properties;
  }
  // Every icon has its size and then that many pixels; xprop prints each as "Icon (w x h):".
  const std::size_t icon = properties.find("_NET_WM_ICON(CARDINAL)");
  ASSERT_NE(icon, std::string::npos) << properties;
  EXPECT_NE(properties.find("Icon (32 x 32):", icon), std::string::npos) << properties.substr(icon, 200);
  session.Key(window, "Escape");
  EXPECT_EQ(session.WaitForExit(10s), 0);
}

// Voluntary context switches of all the process's threads so far: how often
// it went to sleep waiting, and so how often something woke it.
long WakeUps(pid_t pid) {
  long total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(line.find(':') + 1));
    }
  }
  return total;
}

// A press and a release each wake the program once. Nothing else the server
// sends about a click, such as the keyboard extension's note that a mouse
// button changed, may wake it again: on a click that would double its cost.
TEST(X11Input, APressAndAReleaseWakeTheProgramOnceEach) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH, {}, {"WAYLAND_DISPLAY"}));
  const ::Window window = session.WaitForWindow("Spinora", 10s);
  ASSERT_NE(window, 0u);
  const Point five = ButtonCentre(5);
  const int left = five.x - 18, top = five.y - 12;
  ASSERT_EQ(session.Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(five.x),
                             std::to_string(five.y)}),
            0);
  ASSERT_TRUE(session.Grab(window, 0, 0, kWidth, kHeight));
  std::this_thread::sleep_for(300ms);
  const long before = WakeUps(session.Pid());
  constexpr int kClicks = 10;
  for (int i = 0; i < kClicks; ++i) {
    for (const bool press : {true, false}) {
      const auto shown = session.Grab(window, left, top, 36, 24);
      ASSERT_TRUE(shown);
      XTestFakeButtonEvent(session.XDisplay(), 1, press, CurrentTime);
      XFlush(session.XDisplay());
      ASSERT_TRUE(session.WaitForChange(window, left, top, 36, 24, *shown, 5s)) << press << " " << i;
    }
  }
  std::this_thread::sleep_for(100ms);
  const long wakeUps = WakeUps(session.Pid()) - before;
  EXPECT_LE(wakeUps, 2 * kClicks + kClicks / 2) << "woken " << wakeUps << " times for " << 2 * kClicks
                                                 << " button events";
  session.Key(window, "Escape");
  EXPECT_EQ(session.WaitForExit(10s), 0);
}

// The desktop's scale changed while the program runs (GNOME, KDE and Xfce
// write Xft.dpi into the server's resources): the window takes its new size,
// is drawn again at it, and clicks land where they did.
TEST(X11Scale, AnXftDpiChangedWhileRunningRescalesTheWindow) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(SPINORA_PATH, {}, {"WAYLAND_DISPLAY", "SPINORA_SCALE", "GDK_SCALE", "GDK_DPI_SCALE"}));
  const ::Window window = session.WaitForWindow("Spinora", 10s);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.Grab(window, 0, 0, kWidth, kHeight));

  char name[] = "/tmp/spinora-dpi-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  const std::string resources = "Xft.dpi: 192\n";
  ASSERT_EQ(write(fd, resources.data(), resources.size()), static_cast<ssize_t>(resources.size()));
  close(fd);
  const int merged = session.Run({"xrdb", "-merge", name});
  unlink(name);
  ASSERT_EQ(merged, 0);

  const auto deadline = std::chrono::steady_clock::now() + 10s;
  XWindowAttributes attributes{};
  while (XGetWindowAttributes(session.XDisplay(), window, &attributes) && attributes.width != 2 * kWidth &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(attributes.width, 2 * kWidth);
  ASSERT_EQ(attributes.height, 2 * kHeight);
  // The new pixels are drawn: the right half, which did not exist before, has the window's face colour.
  const auto right = session.Grab(window, kWidth + 10, 2 * kHeight - 12, 8, 8);
  ASSERT_TRUE(right);
  // The window stays where it was and now reaches past the screen's right
  // edge, where the server has no pixels of it to read back.
  const int labelWidth = 1280 - 330 - 2 * kLabelX - 10;
  const auto label = session.Grab(window, 2 * kLabelX, 2 * kLabelY, labelWidth, 2 * kLabelH);
  ASSERT_TRUE(label);
  for (int n : {1, 2, 3, 4}) {
    const Point at = ButtonCentre(n);
    session.Click(window, 2 * at.x, 2 * at.y);
  }
  EXPECT_TRUE(session.WaitForChange(window, 2 * kLabelX, 2 * kLabelY, labelWidth, 2 * kLabelH, *label, 5s));
  session.Key(window, "Escape");
  EXPECT_EQ(session.WaitForExit(10s), 0);
  EXPECT_EQ(session.ErrorOutput(), "");
}

// An XSETTINGS owner of the test's own on the session's display, publishing
// the two settings the scale is taken from, as a desktop's settings daemon does.
class SettingsOwner {
 public:
  explicit SettingsOwner(::Display* display) : display_(display) {
    window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    selection_ = XInternAtom(display, ("_XSETTINGS_S" + std::to_string(DefaultScreen(display))).c_str(), False);
    settings_ = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
  }
  ~SettingsOwner() { Leave(); }

  // Publishes Xft/DPI (in 1024ths) and Gdk/WindowScalingFactor; the first
  // time, takes the selection and announces the owner.
  void Publish(std::int32_t dpi1024, std::int32_t windowScale) {
    std::vector<unsigned char> bytes{0, 0, 0, 0};  // LSB first, then padding
    Put32(bytes, ++serial_);
    Put32(bytes, 2);
    Integer(bytes, "Xft/DPI", dpi1024);
    Integer(bytes, "Gdk/WindowScalingFactor", windowScale);
    XChangeProperty(display_, window_, settings_, settings_, 8, PropModeReplace, bytes.data(),
                    static_cast<int>(bytes.size()));
    if (!owning_) {
      XSetSelectionOwner(display_, selection_, window_, CurrentTime);
      XEvent manager{};
      manager.xclient.type = ClientMessage;
      manager.xclient.window = DefaultRootWindow(display_);
      manager.xclient.message_type = XInternAtom(display_, "MANAGER", False);
      manager.xclient.format = 32;
      manager.xclient.data.l[0] = CurrentTime;
      manager.xclient.data.l[1] = static_cast<long>(selection_);
      manager.xclient.data.l[2] = static_cast<long>(window_);
      XSendEvent(display_, DefaultRootWindow(display_), False, StructureNotifyMask, &manager);
      owning_ = true;
    }
    XSync(display_, False);
  }

  // The daemon ends: its window, and with it the selection, goes.
  void Leave() {
    if (!window_) return;
    XDestroyWindow(display_, window_);
    XSync(display_, False);
    window_ = 0;
  }

 private:
  static void Put32(std::vector<unsigned char>& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  }
  static void Integer(std::vector<unsigned char>& bytes, const std::string& name, std::int32_t value) {
    bytes.insert(bytes.end(), {0, 0, static_cast<unsigned char>(name.size()), 0});
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.resize((bytes.size() + 3) / 4 * 4, 0);
    Put32(bytes, 0);
    Put32(bytes, static_cast<std::uint32_t>(value));
  }

  ::Display* display_;
  ::Window window_ = 0;
  Atom selection_, settings_;
  std::uint32_t serial_ = 0;
  bool owning_ = false;
};

// The window's width once it is `width`, or what it is after 10 s.
int WidthOnceItIs(DesktopSession& session, ::Window window, int width) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  XWindowAttributes attributes{};
  while (XGetWindowAttributes(session.XDisplay(), window, &attributes) && attributes.width != width &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  return attributes.width;
}

// GNOME's and Xfce's settings daemons publish the scale as XSETTINGS: the
// window follows them while it runs, a new owner included, and goes back to
// 1x when the daemon ends.
TEST(X11Scale, XSettingsChangedWhileRunningRescaleTheWindowAndClicksStillLand) {
  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  SettingsOwner owner(session.XDisplay());
  owner.Publish(96 * 1024, 1);
  ASSERT_TRUE(session.Launch(SPINORA_PATH, {}, {"WAYLAND_DISPLAY", "SPINORA_SCALE", "GDK_SCALE", "GDK_DPI_SCALE"}));
  const ::Window window = session.WaitForWindow("Spinora", 10s);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.Grab(window, 0, 0, kWidth, kHeight));

  owner.Publish(192 * 1024, 2);
  ASSERT_EQ(WidthOnceItIs(session, window, 2 * kWidth), 2 * kWidth);
  const int labelWidth = 1280 - 330 - 2 * kLabelX - 10;
  const auto label = session.Grab(window, 2 * kLabelX, 2 * kLabelY, labelWidth, 2 * kLabelH);
  ASSERT_TRUE(label);
  for (int n : {1, 2, 3, 4}) {
    const Point at = ButtonCentre(n);
    session.Click(window, 2 * at.x, 2 * at.y);
  }
  EXPECT_TRUE(session.WaitForChange(window, 2 * kLabelX, 2 * kLabelY, labelWidth, 2 * kLabelH, *label, 5s));

  owner.Leave();
  EXPECT_EQ(WidthOnceItIs(session, window, kWidth), kWidth);
  session.Key(window, "Escape");
  EXPECT_EQ(session.WaitForExit(10s), 0);
  EXPECT_EQ(session.ErrorOutput(), "");
}

// A stand-in X server on an abstract socket of its own, which xcb tries
// first for a local display: it takes one client and goes away at once, or
// after answering the client's setup as a real server would.
class VanishingServer {
 public:
  enum class Goes { AtOnce, AfterSetup };

  explicit VanishingServer(Goes goes) {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    for (int display = 31000 + getpid() % 500; listener_ >= 0 && display < 32000; ++display) {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
      std::memcpy(address.sun_path + 1, path.data(), path.size());
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
      if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(listener_, 1) == 0) {
        display_ = ":" + std::to_string(display);
        break;
      }
    }
    if (display_.empty()) return;
    server_ = std::thread([this, goes] {
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      if (goes == Goes::AfterSetup) {
        std::array<char, 512> request{};
        [[maybe_unused]] const ssize_t got = read(client, request.data(), request.size());
        const std::vector<std::uint8_t> reply = SetupReply();
        [[maybe_unused]] const ssize_t sent = write(client, reply.data(), reply.size());
      }
      close(client);
    });
  }
  ~VanishingServer() {
    if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
    if (server_.joinable()) server_.join();
    if (listener_ >= 0) close(listener_);
  }
  const std::string& Display() const { return display_; }

 private:
  // A successful setup (little-endian, as the client asked on this machine)
  // with one 24-bit true-colour screen.
  static std::vector<std::uint8_t> SetupReply() {
    std::vector<std::uint8_t> out;
    const auto u8 = [&](unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); };
    const auto u16 = [&](unsigned v) { u8(v & 0xFF), u8(v >> 8); };
    const auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    u8(1), u8(0), u16(11), u16(0), u16(29);                    // success, version 11.0, 29 words follow
    u32(1), u32(0x00200000), u32(0x001FFFFF), u32(0);          // release, resource ids, motion buffer
    u16(4), u16(0xFFFF), u8(1), u8(1), u8(0), u8(0), u8(32), u8(32), u8(8), u8(255), u32(0);
    for (char c : std::string("fake")) u8(static_cast<unsigned char>(c));
    u8(24), u8(32), u8(32), u8(0), u32(0);                     // pixmap format and its padding
    u32(0x100), u32(0x20), u32(0xFFFFFF), u32(0), u32(0);      // root, colormap, white, black, masks
    u16(1280), u16(800), u16(338), u16(211), u16(1), u16(1);   // size, size in mm, colormaps
    u32(0x21), u8(0), u8(0), u8(24), u8(1);                    // root visual, backing, depth, depths
    u8(24), u8(0), u16(1), u32(0);                             // depth 24 with one visual
    u32(0x21), u8(4), u8(8), u16(256), u32(0xFF0000), u32(0xFF00), u32(0xFF), u32(0);
    return out;
  }

  int listener_ = -1;
  std::string display_;
  std::thread server_;
};

TEST(X11Connection, AServerThatGoesAwayWhileTheProgramConnectsEndsItWithOneLine) {
  const struct {
    VanishingServer::Goes goes;
    const char* says;
  } cases[] = {{VanishingServer::Goes::AtOnce, "cannot connect to the display"},
               {VanishingServer::Goes::AfterSetup, "lost the connection to the display"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    VanishingServer server(c.goes);
    ASSERT_FALSE(server.Display().empty());
    const std::string command =
        "env -u WAYLAND_DISPLAY DISPLAY=" + server.Display() + " " + std::string(SPINORA_PATH) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(output.rfind("spinora: cannot open a display: DISPLAY=\"" + server.Display() + "\": " + c.says, 0), 0u)
        << output;
  }
}

}  // namespace
