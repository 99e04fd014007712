#include "host/x11/x11_window.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "base/text.h"
#include "win/rect.h"

namespace plat::host::x11 {
namespace {

// ICCCM's WM_HINTS and WM_NORMAL_HINTS flags and states.
constexpr std::uint32_t kInputHint = 1, kStateHint = 2;
constexpr std::uint32_t kNormalState = 1, kIconicState = 3;
constexpr std::uint32_t kUSPosition = 1, kPPosition = 4, kPMinSize = 16, kPMaxSize = 32, kPWinGravity = 512;
constexpr std::uint32_t kStaticGravity = 10;
// EWMH: a message that comes from a normal application.
constexpr std::uint32_t kSourceApplication = 1;

// Latin-1 for the core WM_NAME; what it cannot hold is in _NET_WM_NAME.
std::string Latin1(const std::wstring& text) {
  std::string out;
  // The first 256 Unicode codes are Latin-1, so a cast is the whole conversion: code 233 stays
  // byte 233, while the euro sign, 8364, becomes '?'.
  for (const wchar_t c : text) out.push_back(c < 256 ? static_cast<char>(c) : '?');
  return out;
}

// X carries a window's size in 16 bits and refuses zero. Clamping before the cast gives 1 for 0
// and 32767 for 65536, which would otherwise wrap to 0.
std::uint16_t Extent(LONG device) { return static_cast<std::uint16_t>(std::clamp<LONG>(device, 1, 32767)); }

POINT ToDevice(ScaleFactor scale, POINT p) {
  return POINT{static_cast<LONG>(scale.ToDevice(p.x)), static_cast<LONG>(scale.ToDevice(p.y))};
}

POINT ToLogical(ScaleFactor scale, POINT p) {
  return POINT{static_cast<LONG>(scale.ToLogical(p.x)), static_cast<LONG>(scale.ToLogical(p.y))};
}

}  // namespace

Window::Window(Connection& connection, const WindowSpec& spec, ScaleFactor scale, const std::string& appId)
    : connection_(connection),
      id_(xcb_generate_id(connection.Get())),
      scale_(scale),
      logicalSize_(spec.clientSize),
      position_(spec.position),
      devicePosition_(ToDevice(scale, spec.position)),
      popup_(spec.popup),
      frames_(connection, id_, DeviceSize()) {
  xcb_connection_t* c = connection.Get();
  const std::uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                               XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_PROPERTY_CHANGE |
                               XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
                               XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                               XCB_EVENT_MASK_LEAVE_WINDOW;
  // No background: the server would paint it before each frame and flicker.
  const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, spec.popup ? 1u : 0u, events, connection.Colormap()};
  xcb_create_window(c, connection.Format().depth, id_, connection.Root(),
                    static_cast<std::int16_t>(devicePosition_.x), static_cast<std::int16_t>(devicePosition_.y),
                    static_cast<std::uint16_t>(DeviceSize().cx), static_cast<std::uint16_t>(DeviceSize().cy), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, connection.Visual(),
                    XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK |
                        XCB_CW_COLORMAP,
                    values);
  const Atoms& atom = connection.Atom();
  // The desktop matches the window to its desktop file by WM_CLASS.
  std::string windowClass = appId + '\0' + appId + '\0';
  SetProperty(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(windowClass.size()), windowClass.data());
  SetTitle(spec.title);
  const xcb_atom_t type = spec.popup ? atom.netWmWindowTypePopupMenu : atom.netWmWindowTypeNormal;
  SetProperty(atom.netWmWindowType, XCB_ATOM_ATOM, 32, 1, &type);
  const xcb_atom_t protocols[] = {atom.wmDeleteWindow, atom.netWmPing};
  SetProperty(atom.wmProtocols, XCB_ATOM_ATOM, 32, 2, protocols);
  const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
  SetProperty(atom.netWmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) == 0) {
    SetProperty(XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(std::char_traits<char>::length(host)),
                host);
  }
  SetWmHints(false);
  SetSizeHints();
}

Window::~Window() { xcb_destroy_window(connection_.Get(), id_); }

// `count` is in items of `format` bits, not in bytes: a five-letter string is 5 at format 8, one
// pid is 1 at format 32. The old value is replaced whole, so a property can be set again at any
// time.
void Window::SetProperty(xcb_atom_t property, xcb_atom_t type, std::uint8_t format, std::uint32_t count,
                         const void* data) {
  xcb_change_property(connection_.Get(), XCB_PROP_MODE_REPLACE, id_, property, type, format, count, data);
}

void Window::SetTitle(const std::wstring& title) {
  const std::string latin1 = Latin1(title);
  SetProperty(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(latin1.size()), latin1.data());
  // Managers that follow EWMH prefer this name to WM_NAME; both are rewritten together so that
  // neither keeps an old title.
  const std::string utf8 = Utf8FromWide(title);
  SetProperty(connection_.Atom().netWmName, connection_.Atom().utf8String, 8, static_cast<std::uint32_t>(utf8.size()),
              utf8.data());
}

void Window::SetIcon(const Surface& image) {
  // An empty image leaves the icon set before in place.
  if (image.Width() <= 0 || image.Height() <= 0) return;
  // Width, height, then the rows as 0xAARRGGBB CARDINALs.
  std::vector<std::uint32_t> data;
  data.reserve(2 + image.Pixels().size());
  data.push_back(static_cast<std::uint32_t>(image.Width()));
  data.push_back(static_cast<std::uint32_t>(image.Height()));
  // Exactly width times height pixels must follow the two sizes: a 16 by 16 icon makes 2 + 256 =
  // 258 items.
  for (int y = 0; y < image.Height(); ++y) data.insert(data.end(), image.Row(y), image.Row(y) + image.Width());
  SetProperty(connection_.Atom().netWmIcon, XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(data.size()), data.data());
}

// Nine fields: flags, input, initial state, and six left zero because no flag announces them. A
// manager reads the initial state when an unmapped window is mapped, so Show calls this before it
// maps, not after.
void Window::SetWmHints(bool iconic) {
  const std::uint32_t hints[9] = {kInputHint | kStateHint, 1, iconic ? kIconicState : kNormalState};
  SetProperty(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
}

void Window::SetSizeHints() {
  // A dialog keeps the size its template gives it: minimum and maximum are
  // its size. The position is the client area's, where the window system
  // put it (centred, say): static gravity has the window manager put its
  // frame around it rather than at it.
  const auto width = static_cast<std::uint32_t>(DeviceSize().cx);
  const auto height = static_cast<std::uint32_t>(DeviceSize().cy);
  std::uint32_t hints[18] = {kUSPosition | kPPosition | kPMinSize | kPMaxSize | kPWinGravity,
                             static_cast<std::uint32_t>(devicePosition_.x),
                             static_cast<std::uint32_t>(devicePosition_.y),
                             width,
                             height,
                             width,
                             height,
                             width,
                             height};
  hints[17] = kStaticGravity;
  SetProperty(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
}

void Window::Show(ShowMode mode) {
  xcb_connection_t* c = connection_.Get();
  switch (mode) {
    case ShowMode::Hidden:
      if (!mapped_) return;
      mapped_ = false;
      minimized_ = false;
      xcb_unmap_window(c, id_);
      break;
    case ShowMode::Normal:
      if (mapped_ && !minimized_) return;
      if (!mapped_) SetWmHints(false);
      mapped_ = true;
      // Mapping an iconic window brings it back (ICCCM 4.1.4).
      xcb_map_window(c, id_);
      break;
    case ShowMode::Minimized:
      if (!mapped_) {
        SetWmHints(true);
        mapped_ = true;
        xcb_map_window(c, id_);
        break;
      }
      // Asked again for what the window manager has just done, it would do
      // it again, and tell of it again.
      if (minimized_) return;
      xcb_client_message_event_t message{};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = id_;
      message.type = connection_.Atom().wmChangeState;
      message.data.data32[0] = kIconicState;
      xcb_send_event(c, 0, connection_.Root(),
                     XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&message));
      break;
  }
}

void Window::Move(POINT position) {
  position_ = position;
  devicePosition_ = ToDevice(scale_, position);
  const std::uint32_t values[] = {static_cast<std::uint32_t>(devicePosition_.x),
                                  static_cast<std::uint32_t>(devicePosition_.y)};
  xcb_configure_window(connection_.Get(), id_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  SetSizeHints();
}

bool Window::Configured(POINT device) {
  if (device.x == devicePosition_.x && device.y == devicePosition_.y) return false;
  devicePosition_ = device;
  position_ = ToLogical(scale_, device);
  return true;
}

SIZE Window::DeviceSize() const {
  return SIZE{Extent(scale_.ToDevice(logicalSize_.cx)), Extent(scale_.ToDevice(logicalSize_.cy))};
}

void Window::Sized(SIZE device) {
  const SIZE own = DeviceSize();
  const bool stretched = device.cx > own.cx || device.cy > own.cy;
  if (stretched == stretched_) return;
  stretched_ = stretched;
  xcb_connection_t* c = connection_.Get();
  if (!stretched) {
    // No background, as made: the server would paint it over each exposed part before its frame comes.
    const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(c, id_, XCB_CW_BACK_PIXMAP, &none);
    return;
  }
  const PixelFormat& format = connection_.Format();
  const std::uint32_t black = format.depth == 32 ? ~(format.red | format.green | format.blue) : 0;
  xcb_change_window_attributes(c, id_, XCB_CW_BACK_PIXEL, &black);
  // Width or height 0: to the window's edge.
  xcb_clear_area(c, 0, id_, static_cast<std::int16_t>(own.cx), 0, 0, 0);
  xcb_clear_area(c, 0, id_, 0, static_cast<std::int16_t>(own.cy), static_cast<std::uint16_t>(own.cx), 0);
}

// EWMH: the root names a window of the manager's, which names itself. A
// manager that went away leaves the root's property behind, naming a
// window that is gone or another program's.
bool Window::ManagerPresent() const {
  xcb_connection_t* c = connection_.Get();
  const auto named = [&](xcb_window_t on) -> xcb_window_t {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, on, connection_.Atom().netSupportingWmCheck, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4) return XCB_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  };
  const xcb_window_t check = named(connection_.Root());
  return check != XCB_NONE && named(check) == check;
}

void Window::Activate(xcb_timestamp_t userTime) {
  xcb_connection_t* c = connection_.Get();
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(c, id_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  // A window manager that says it follows EWMH decides; without one the
  // window takes the focus itself.
  if (ManagerPresent()) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id_;
    message.type = connection_.Atom().netActiveWindow;
    message.data.data32[0] = kSourceApplication;
    // The manager can weigh this time against newer input elsewhere and refuse to take the focus
    // from it.
    message.data.data32[1] = userTime;
    xcb_send_event(c, 0, connection_.Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
  } else if (mapped_) {
    // The server refuses the focus to a window that is not viewable, hence the test of mapped_;
    // Mapped sets the focus once a window other than a popup is on screen.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id_, userTime);
  }
}

void Window::Rescale(ScaleFactor scale) {
  scale_ = scale;
  // It stays where it is on the screen, which is elsewhere in logical pixels.
  position_ = ToLogical(scale, devicePosition_);
  const SIZE device = DeviceSize();
  // The hints first, or a window manager holds the window at its old size.
  SetSizeHints();
  const std::uint32_t values[] = {static_cast<std::uint32_t>(device.cx), static_cast<std::uint32_t>(device.cy)};
  xcb_configure_window(connection_.Get(), id_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  frames_.Resize(device);
}

void Window::Present(const Surface& pixels, const RECT& rect) {
  const auto device = [this](LONG e) { return static_cast<LONG>(scale_.ToDevice(e)); };
  const RECT asked{device(rect.left), device(rect.top), device(rect.right), device(rect.bottom)};
  const RECT whole{0, 0, std::min<LONG>(pixels.Width(), DeviceSize().cx), std::min<LONG>(pixels.Height(), DeviceSize().cy)};
  RECT shown;
  if (!IntersectRect(&shown, &asked, &whole)) return;
  frames_.Present(pixels, shown);
}

void Window::SetCursor(xcb_cursor_t cursor) {
  xcb_change_window_attributes(connection_.Get(), id_, XCB_CW_CURSOR, &cursor);
}

void Window::Mapped() {
  // A window shown is the active one, as on Windows: a window manager sees
  // to that, and where there is none the window takes the focus itself.
  if (!popup_ && !minimized_ && !ManagerPresent()) {
    xcb_set_input_focus(connection_.Get(), XCB_INPUT_FOCUS_PARENT, id_, XCB_CURRENT_TIME);
  }
}

EventKind Window::StateChanged(bool hidden) {
  // One minimize may be told both here and through Unmapped. The first to come sets minimized_ and
  // the other finds it set: StateChanged(true) gives Minimized, and an Unmapped after it gives
  // Quit.
  if (!mapped_ || hidden == minimized_) return EventKind::Quit;
  minimized_ = hidden;
  return hidden ? EventKind::Minimized : EventKind::Restored;
}

}  // namespace plat::host::x11
