/*
 * Runs a program's top-level windows on an X server and turns what the server sends into the
 * program's own events. Control enters through NextEvent, which drains the xcb connection;
 * Translate routes each X event to a handler, the handlers push events onto one queue, and Take
 * hands them to the caller. Requests about a window go the other way, through Find to its
 * x11::Window. Sizes and positions cross this border in logical pixels and are scaled from device
 * pixels by a factor that FollowScale keeps current. Requests are buffered, so they leave only at
 * a flush.
 */
#include "host/x11/x11_host.h"

#include <malloc.h>

#include <map>

#include "host/desktop_lost.h"
#include "host/device_scale.h"
#include "host/event_queue.h"
#include "host/input_check_pacer.h"
#include "host/wait_set.h"
#include "host/x11/x11_connection.h"
#include "host/x11/x11_cursor.h"
#include "host/x11/x11_keyboard.h"
#include "host/x11/x11_pointer.h"
#include "host/x11/x11_window.h"
#include "host/x11/x11_xsettings.h"

namespace plat::host {
namespace {

using x11::Connection;

// Where the scale of the session's windows comes from on X11; asked at
// start and again whenever the desktop's settings or the root window's
// resources change.
ScaleSources X11ScaleSources(const Connection& connection, const x11::XSettingsWatch& xsettings) {
  // The two functions added here keep references, so the result must not outlive the connection or
  // the watch it was built from.
  ScaleSources sources = EnvironmentScaleSources();
  sources.xsettings = [&xsettings] { return xsettings.Read(); };
  sources.xftDpi = [&connection] { return connection.XftDpi(); };
  return sources;
}

// Joins the window table, the input helpers and the event queue over one connection. A window is
// ours exactly while its id is in the table, and the handlers rely on that to drop events for
// other windows.
class X11Host final : public Host {
 public:
  X11Host(std::unique_ptr<Connection> connection, std::unique_ptr<x11::XSettingsWatch> xsettings, std::string appId,
          ScaleFactor scale)
      : connection_(std::move(connection)),
        xsettings_(std::move(xsettings)),
        appId_(std::move(appId)),
        scale_(scale),
        keyboard_(*connection_),
        cursor_(*connection_),
        pointer_(*connection_) {
    // The desktop's resources (Xft.dpi) are followed while the program runs.
    // A new XSETTINGS owner announces itself to the root's structure listeners.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // The server keeps one event mask per client and window, and this call replaces the whole mask
    // this connection had on the root, so both interests must be named together.
    xcb_change_window_attributes(connection_->Get(), connection_->Root(), XCB_CW_EVENT_MASK, &events);
  }

  ~X11Host() override {
    // The windows send their destroy requests from their destructors, which needs the connection
    // still open; the flush then gets those requests out before it closes.
    windows_.clear();
    xcb_flush(connection_->Get());
  }

  ScaleFactor DeviceScale() const override { return scale_; }

  WindowId CreateTopLevel(const WindowSpec& spec) override {
    // An empty client area makes no window. Id 0 stands for no window here, as it does in
    // CaptureMouse.
    if (spec.clientSize.cx <= 0 || spec.clientSize.cy <= 0) return 0;
    auto window = std::make_unique<x11::Window>(*connection_, spec, scale_, appId_);
    // ApplyCursor reaches only windows already in the table, so a new one has to be given the
    // current cursor here.
    if (cursor_.Current() != XCB_NONE) window->SetCursor(cursor_.Current());
    const WindowId id = window->Id();
    windows_[id] = std::move(window);
    return id;
  }

  void DestroyTopLevel(WindowId window) override {
    // Capture is given up first, so that the pointer never names a window that is gone.
    if (pointer_.Captured() == window) pointer_.Capture(0, false);
    // Erasing runs the window's destructor, which asks the server to destroy it. The DestroyNotify
    // that answers finds no entry in the table, which is how Translate tells our own destruction
    // from another program's.
    windows_.erase(window);
    xcb_flush(connection_->Get());
  }

  void SetTitle(WindowId window, const std::wstring& title) override {
    if (x11::Window* w = Find(window)) w->SetTitle(title);
  }

  void SetIcon(WindowId window, const Surface& image) override {
    if (x11::Window* w = Find(window)) w->SetIcon(image);
  }

  void Show(WindowId window, ShowMode mode) override {
    if (x11::Window* w = Find(window)) w->Show(mode);
    connection_->Flush();
  }

  void Move(WindowId window, POINT position) override {
    x11::Window* w = Find(window);
    if (!w) return;
    // Left in the buffer: NextEvent flushes before it polls or waits.
    w->Move(position);
  }

  void Activate(WindowId window) override {
    // The time of the last key or button event goes along, so a window manager can weigh the
    // request against newer user input.
    if (x11::Window* w = Find(window)) w->Activate(lastUserTime_);
  }

  std::optional<Surface> CreateSurface(WindowId window, SIZE size) override {
    x11::Window* w = Find(window);
    return w ? w->CreateSurface(size) : std::nullopt;
  }

  void AwaitSurface(WindowId window) override {
    if (x11::Window* w = Find(window)) w->AwaitSurface();
  }

  void Present(WindowId window, const Surface& pixels, const RECT& rect) override {
    if (x11::Window* w = Find(window)) w->Present(pixels, rect);
    connection_->Flush();
  }

  void CaptureMouse(WindowId window) override {
    // An unknown window turns the request into a release.
    if (window != 0 && !Find(window)) window = 0;
    // The server's own grab counts only for the window that took the last press. With the left
    // button held in window A, capturing for A passes true, while capturing for B passes false.
    pointer_.Capture(window, heldButtons_ != 0 && window == heldWindow_);
  }

  void SetSystemCursor(SystemCursor cursor) override { ApplyCursor(cursor_.System(cursor)); }
  void SetImageCursor(const Surface& image, POINT hotSpot) override { ApplyCursor(cursor_.Image(image, hotSpot)); }

  SIZE ScreenSize() const override {
    const xcb_screen_t& screen = connection_->Screen();
    return SIZE{Logical(screen.width_in_pixels), Logical(screen.height_in_pixels)};
  }

  RECT WorkArea() const override {
    xcb_connection_t* c = connection_->Get();
    // Waits for the server's answer. The property is a list of x, y, width and height, of which
    // the first four values are read; a failed request gives a null reply and falls through to the
    // whole screen.
    const x11::Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection_->Root(), connection_->Atom().netWorkarea, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 16) {
      const auto* area = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
      const auto at = [&](int i) { return Logical(static_cast<int>(area[i])); };
      // Right and bottom are summed in device pixels before scaling, so each edge is rounded once.
      // At scale 2, an area of 0, 30, 1920, 1050 becomes the rectangle 0, 15, 960, 540.
      return RECT{at(0), at(1), Logical(static_cast<int>(area[0] + area[2])), Logical(static_cast<int>(area[1] + area[3]))};
    }
    // Without a usable property, as where no window manager sets one, the work area is the whole
    // screen.
    const SIZE screen = ScreenSize();
    return RECT{0, 0, screen.cx, screen.cy};
  }

  // Gives the oldest event, or false when `wait` is false and there is none. It goes from the
  // cheapest source to the dearest: the queue, then what xcb has already read, then the socket.
  // With `wait` it loops until there is an event, since a wake-up may bring only X events that
  // translate to nothing.
  bool NextEvent(Event& event, bool wait) override {
    for (;;) {
      if (Take(event)) return true;
      // What the library has already read comes first, without a system call.
      while (x11::GenericEvent e{xcb_poll_for_queued_event(connection_->Get())}) Translate(*e);
      if (Take(event)) return true;
      // Requests still in the buffer could be the very ones whose effects the wait is for, so they
      // must go out before it sleeps.
      connection_->Flush();
      if (!wait) {
        // One poll for the display and the watched descriptors.
        if (checks_.Due()) {
          // A timeout of 0 only looks. The pacer decides how often a caller that polls in a loop
          // pays for this system call.
          if (watched_.Wait(connection_->Fd(), 0) == WaitSet::Wake::Display) ReadConnection();
          checks_.Checked();
        }
        // Whether or not the socket was looked at, the answer is what the queue now holds.
        return Take(event);
      }
      ReleaseBurstMemory();
      // Sleeps without a time limit until the display or a watched descriptor is ready.
      const WaitSet::Ready ready = watched_.Poll(connection_->Fd(), -1);
      // The wait looked at the descriptors too, so it counts as a check for the pacer.
      checks_.Checked();
      watched_.Serve(ready);
      if (ready.wake == WaitSet::Wake::Display) ReadConnection();
      if (Take(event)) return true;
      // What a watched descriptor's callback did (a message posted) is seen
      // before the next wait, even where the display woke too but gave no
      // event.
      if (!ready.watched.empty()) {
        // This event bypasses the queue, and so the counts that Push and Take keep.
        event = TimedEvent(EventKind::WatchServed, Now());
        return true;
      }
    }
  }

  void Watch(int fd, std::function<void()> ready, std::function<bool()> holdsOutput) override {
    watched_.Watch(fd, std::move(ready), std::move(holdsOutput));
  }
  void Unwatch(int fd) override { watched_.Unwatch(fd); }

  std::uint32_t Now() const override { return events_.Now(); }

 private:
  LONG Logical(int device) const { return static_cast<LONG>(scale_.ToLogical(device)); }

  // Null for an id that is not in the table. Callers must test for it, because events can still
  // arrive for a window already destroyed.
  x11::Window* Find(WindowId window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.get();
  }

  void ApplyCursor(xcb_cursor_t cursor) {
    // No cursor to show: the windows keep the one they have.
    if (cursor == XCB_NONE) return;
    for (const auto& [id, window] : windows_) window->SetCursor(cursor);
    xcb_flush(connection_->Get());
  }

  // One read takes in what the server has sent and the rest comes from what
  // it read: reading until the socket is empty would cost each wake-up a
  // second read that finds nothing. What one read could not hold wakes the
  // next wait at once.
  void ReadConnection() {
    // This call may read from the socket; the queued variant in the loop below never does.
    if (x11::GenericEvent e{xcb_poll_for_event(connection_->Get())}) {
      Translate(*e);
      while (x11::GenericEvent queued{xcb_poll_for_queued_event(connection_->Get())}) Translate(*queued);
    }
    // The poll gives null both for no event and for a broken connection, so the connection itself
    // has to be asked.
    connection_->CheckAlive();
  }

  // Button state changes when the caller takes an event, not when it arrives, so CaptureMouse sees
  // the buttons as the program knows them at that point. Each button has its own bit: with left
  // and right down, releasing left leaves right's bit set and the state still counts as held.
  bool Take(Event& event) {
    if (!events_.Pop(event)) return false;
    if (event.kind == EventKind::MouseDown) {
      heldButtons_ |= 1u << static_cast<unsigned>(event.button);
      heldWindow_ = event.window;
    } else if (event.kind == EventKind::MouseUp) {
      heldButtons_ &= ~(1u << static_cast<unsigned>(event.button));
    }
    // The count is unsigned, so it stops at 0 instead of wrapping round to a huge backlog.
    pending_ = pending_ > 0 ? pending_ - 1 : 0;
    return true;
  }

  void Push(Event event) {
    events_.Push(event);
    // The increment comes first, so the peak includes the event just queued.
    backlog_ = std::max(backlog_, ++pending_);
  }

  void Push(EventKind kind, WindowId window, POINT pt = {}) {
    Event event;
    event.kind = kind;
    event.window = window;
    event.pt = pt;
    Push(event);
  }

  // Called before the host waits: a burst of input has been worked off, and
  // the memory it took goes back to the system.
  void ReleaseBurstMemory() {
    // A peak of 256 keeps its memory, one of 257 gives it back. The peak is cleared only after a
    // trim, so quiet waits cost no more than this comparison.
    if (backlog_ <= kBacklogKeptInMemory) return;
    malloc_trim(0);
    backlog_ = 0;
  }

  void Translate(const xcb_generic_event_t& e);
  void TranslateError(const xcb_generic_error_t& error);
  void TranslatePointer(const xcb_generic_event_t& e, std::uint8_t type);
  void TranslateKey(const xcb_key_press_event_t& key, bool press);
  void TranslateClientMessage(const xcb_client_message_event_t& message);
  void TranslateConfigure(const xcb_configure_notify_event_t& configure);
  void TranslateProperty(const xcb_property_notify_event_t& property);
  void FollowScale();

  static constexpr std::size_t kBacklogKeptInMemory = 256;

  // Declared first and so destroyed last: the members below that were built on the connection may
  // use it in their destructors.
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<x11::XSettingsWatch> xsettings_;
  std::string appId_;
  ScaleFactor scale_;
  EventQueue events_;
  WaitSet watched_;
  InputCheckPacer checks_;
  x11::Keyboard keyboard_;
  x11::Cursor cursor_;
  x11::Pointer pointer_;
  std::map<WindowId, std::unique_ptr<x11::Window>> windows_;
  // Server time of the last key or button event on one of our windows; XCB_CURRENT_TIME until
  // there is one.
  xcb_timestamp_t lastUserTime_ = XCB_CURRENT_TIME;
  unsigned heldButtons_ = 0;  // as of the events taken
  // The window of the last press taken. It is not cleared on release, so it means something only
  // while heldButtons_ is not 0.
  WindowId heldWindow_ = 0;
  std::size_t pending_ = 0;   // queued, not yet taken
  std::size_t backlog_ = 0;   // the most queued since the host last waited
};

void X11Host::Translate(const xcb_generic_event_t& e) {
  connection_->NoteEvent(e);
  // The top bit marks an event sent by another client. Without it, a synthetic ConfigureNotify,
  // 0x96, is handled as the real one, 0x16; TranslateConfigure looks at the bit again.
  const std::uint8_t type = e.response_type & 0x7F;
  // Type 0 is an error rather than an event; xcb delivers both through the same queue.
  if (type == 0) {
    TranslateError(reinterpret_cast<const xcb_generic_error_t&>(e));
    return;
  }
  // Keyboard and settings events are offered to their owners before the switch, which knows only
  // core event types.
  if (keyboard_.Take(e)) return;
  if (xsettings_->Take(e)) {
    FollowScale();
    return;
  }
  switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      TranslateKey(reinterpret_cast<const xcb_key_press_event_t&>(e), type == XCB_KEY_PRESS);
      break;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_LEAVE_NOTIFY:
      TranslatePointer(e, type);
      break;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
      const auto& focus = reinterpret_cast<const xcb_focus_in_event_t&>(e);
      // Keyboard grabs (a window manager's Alt+Tab) and the pointer's
      // window under PointerRoot focus are not the window's focus.
      if (!Find(focus.event) || focus.mode == XCB_NOTIFY_MODE_GRAB || focus.mode == XCB_NOTIFY_MODE_UNGRAB ||
          focus.detail == XCB_NOTIFY_DETAIL_POINTER || focus.detail == XCB_NOTIFY_DETAIL_INFERIOR) {
        break;
      }
      // The releases of keys still down will go to another window. Left marked as held, such a
      // key's next press here would pass for a repeat.
      if (type == XCB_FOCUS_OUT) keyboard_.ForgetHeld();
      Push(type == XCB_FOCUS_IN ? EventKind::FocusGained : EventKind::FocusLost, focus.event);
      break;
    }
    case XCB_EXPOSE: {
      const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(e);
      // `count` says how many Expose events are still to follow. A series counting 2, 1, 0 gives
      // one Exposed, at its end, and that carries no rectangle.
      if (expose.count == 0 && Find(expose.window)) Push(EventKind::Exposed, expose.window);
      break;
    }
    case XCB_CONFIGURE_NOTIFY:
      TranslateConfigure(reinterpret_cast<const xcb_configure_notify_event_t&>(e));
      break;
    case XCB_REPARENT_NOTIFY: {
      const auto& reparent = reinterpret_cast<const xcb_reparent_notify_event_t&>(e);
      // A parent other than the root is a window manager's frame, which changes how
      // TranslateConfigure must read positions.
      if (x11::Window* w = Find(reparent.window)) w->SetReparented(reparent.parent != connection_->Root());
      break;
    }
    case XCB_MAP_NOTIFY:
      if (x11::Window* w = Find(reinterpret_cast<const xcb_map_notify_event_t&>(e).window)) w->Mapped();
      break;
    case XCB_DESTROY_NOTIFY:
      // The program's own windows leave the table before they are destroyed.
      if (Find(reinterpret_cast<const xcb_destroy_notify_event_t&>(e).window)) {
        ExitDesktopLost("another program destroyed the window");
      }
      break;
    case XCB_PROPERTY_NOTIFY:
      TranslateProperty(reinterpret_cast<const xcb_property_notify_event_t&>(e));
      break;
    case XCB_CLIENT_MESSAGE:
      TranslateClientMessage(reinterpret_cast<const xcb_client_message_event_t&>(e));
      break;
    default:
      break;
  }
}

void X11Host::TranslateError(const xcb_generic_error_t& error) {
  constexpr std::uint8_t kBadWindow = 3, kBadDrawable = 9, kBadMatch = 8;
  // An error about a window still in the table means that we did not destroy it ourselves. This
  // test must come before the one below that ignores bad windows.
  if ((error.error_code == kBadWindow || error.error_code == kBadDrawable) && Find(error.resource_id)) {
    ExitDesktopLost("another program destroyed the window");
  }
  // Asking for the focus fails harmlessly when the window is not yet viewable.
  if (error.major_code == XCB_SET_INPUT_FOCUS && error.error_code == kBadMatch) return;
  // Requests about a window of ours that is already gone.
  if (error.error_code == kBadWindow || error.error_code == kBadDrawable) return;
  // What is left is a request that should have worked. Failed queries do not arrive here: their
  // error goes to the call that collects the reply, which then returns null.
  ExitDesktopLost("the display refused a request (X error " + std::to_string(error.error_code) + " in request " +
                  std::to_string(error.major_code) + "." + std::to_string(error.minor_code) + ")");
}

void X11Host::TranslateKey(const xcb_key_press_event_t& key, bool press) {
  if (!Find(key.event)) return;
  lastUserTime_ = key.time;
  // Called even for keys that are dropped below, since these calls keep the record of held keys.
  // Key 0 comes back for a key with no virtual key and for the repeats of a key that does not
  // repeat.
  const x11::Keyboard::Key translated = press ? keyboard_.Pressed(key.detail) : keyboard_.Released(key.detail);
  if (translated.vk == 0) return;
  Event event;
  event.kind = press ? EventKind::KeyDown : EventKind::KeyUp;
  event.window = key.event;
  event.vk = translated.vk;
  event.repeat = translated.repeat;
  event.keysym = translated.keysym;
  event.keycode = key.detail;
  // The core modifier bits, as the X event carries them.
  event.modifiers = key.state & 0xFF;
  Push(event);
}

void X11Host::TranslatePointer(const xcb_generic_event_t& e, std::uint8_t type) {
  // Press, release, motion and crossing events share their layout up to the coordinates.
  const auto& p = reinterpret_cast<const xcb_button_press_event_t&>(e);
  const x11::Window* w = Find(p.event);
  if (!w) return;
  // The coordinates are signed and relative to the window: during a grab the pointer may be left
  // of it or above it, which gives negative values.
  const POINT pt{static_cast<LONG>(w->Scale().ToLogical(p.event_x)), static_cast<LONG>(w->Scale().ToLogical(p.event_y))};
  if (type == XCB_LEAVE_NOTIFY) {
    const auto& leave = reinterpret_cast<const xcb_leave_notify_event_t&>(e);
    // Moving into a child window is not leaving, nor is the crossing event that the start of a
    // grab produces.
    if (leave.detail == XCB_NOTIFY_DETAIL_INFERIOR || leave.mode == XCB_NOTIFY_MODE_GRAB) return;
    Push(EventKind::MouseLeave, p.event);
    return;
  }
  if (type == XCB_MOTION_NOTIFY) {
    Push(EventKind::MouseMove, p.event, pt);
    return;
  }
  // Set before the button is examined, so wheel steps count as user activity too, although they
  // give no event here.
  lastUserTime_ = p.time;
  Event event;
  switch (p.detail) {
    case XCB_BUTTON_INDEX_1: event.button = MouseButton::Left; break;
    case XCB_BUTTON_INDEX_2: event.button = MouseButton::Middle; break;
    case XCB_BUTTON_INDEX_3: event.button = MouseButton::Right; break;
    default: return;  // wheels and extra buttons
  }
  event.kind = type == XCB_BUTTON_PRESS ? EventKind::MouseDown : EventKind::MouseUp;
  event.window = p.event;
  event.pt = pt;
  Push(event);
}

void X11Host::TranslateClientMessage(const xcb_client_message_event_t& message) {
  const x11::Atoms& atom = connection_->Atom();
  // The first data word names the protocol and can be read as such only in a 32-bit message of
  // type WM_PROTOCOLS.
  if (message.type != atom.wmProtocols || message.format != 32 || !Find(message.window)) return;
  if (message.data.data32[0] == atom.wmDeleteWindow) {
    // Only a request: the window stays until the program calls DestroyTopLevel.
    Push(EventKind::CloseRequested, message.window);
  } else if (message.data.data32[0] == atom.netWmPing) {
    // Answered at once, the window manager knows the program is alive.
    xcb_client_message_event_t pong = message;
    // The copy still carries the mark of a sent event in its type, so the plain type is put back.
    // The answer is the same message with the root as its window, which is what EWMH asks for.
    pong.response_type = XCB_CLIENT_MESSAGE;
    pong.window = connection_->Root();
    xcb_send_event(connection_->Get(), 0, connection_->Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&pong));
  }
}

void X11Host::TranslateConfigure(const xcb_configure_notify_event_t& configure) {
  x11::Window* w = Find(configure.window);
  // The same change can also be reported through a parent's event mask; only the report made to
  // the window itself is used.
  if (!w || configure.event != configure.window) return;
  // The size is handled first because it holds even when the position cannot be found out below.
  w->Sized(SIZE{configure.width, configure.height});
  // Right as it stands for a window without a frame and for a synthetic event.
  POINT device{configure.x, configure.y};
  // A window manager's frame holds the window: the real event is relative
  // to the frame, its synthetic one (ICCCM 4.1.5) is on the root.
  if (w->Reparented() && !(configure.response_type & 0x80)) {
    xcb_connection_t* c = connection_->Get();
    // Asks where the window's own corner lies on the root. A window at 4, 28 in a frame whose
    // inside starts at 100, 100 comes out at 104, 128, where the event said 4, 28.
    const x11::Reply<xcb_translate_coordinates_reply_t> root(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, configure.window, connection_->Root(), 0, 0), nullptr));
    // No reply, as when the window has just gone: the last known position stands.
    if (!root) return;
    device = POINT{root->dst_x, root->dst_y};
  }
  // The window system knows where it put the window: only moves by others are news.
  if (w->Configured(device)) Push(EventKind::Moved, configure.window, w->Position());
}

void X11Host::TranslateProperty(const xcb_property_notify_event_t& property) {
  if (property.window == connection_->Root()) {
    // The root's resources hold Xft.dpi, one of the sources of the scale.
    if (property.atom == XCB_ATOM_RESOURCE_MANAGER) FollowScale();
    return;
  }
  x11::Window* w = Find(property.window);
  const x11::Atoms& atom = connection_->Atom();
  if (!w || (property.atom != atom.wmState && property.atom != atom.netWmState)) return;
  xcb_connection_t* c = connection_->Get();
  // Both requests are sent before either reply is awaited, which costs one round trip instead of
  // two.
  const xcb_get_property_cookie_t wmState = xcb_get_property(c, 0, property.window, atom.wmState, atom.wmState, 0, 1);
  const xcb_get_property_cookie_t netWmState =
      xcb_get_property(c, 0, property.window, atom.netWmState, XCB_ATOM_ATOM, 0, 64);
  const x11::Reply<xcb_get_property_reply_t> iconic(xcb_get_property_reply(c, wmState, nullptr));
  const x11::Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(c, netWmState, nullptr));
  constexpr std::uint32_t kIconicState = 3;  // ICCCM 4.1.3.1
  // Either property is enough to call the window hidden: the iconic state in WM_STATE, or the
  // hidden atom in the _NET_WM_STATE list. A missing or malformed property counts as not hidden.
  bool hidden = iconic && iconic->format == 32 && xcb_get_property_value_length(iconic.get()) >= 4 &&
                *static_cast<const std::uint32_t*>(xcb_get_property_value(iconic.get())) == kIconicState;
  if (state && state->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
    // The length is in bytes and each atom takes four.
    const int count = xcb_get_property_value_length(state.get()) / 4;
    for (int i = 0; i < count; ++i) hidden = hidden || atoms[i] == atom.netWmStateHidden;
  }
  // Quit stands for no change here. When a window manager updates both properties for one
  // minimize, the second notification finds the state already noted and pushes nothing.
  const EventKind kind = w->StateChanged(hidden);
  if (kind != EventKind::Quit) Push(kind, property.window);
}

void X11Host::FollowScale() {
  const ScaleFactor scale = ChooseDeviceScale(X11ScaleSources(*connection_, *xsettings_)).factor;
  // Many settings changes do not touch the scale; they end here without disturbing the windows.
  if (scale == scale_) return;
  scale_ = scale;
  for (const auto& [id, window] : windows_) {
    // The window keeps its device position, so its logical one changes: device x 300 is 300 at
    // scale 1 and 150 at scale 2. That is why a Moved follows each ScaleChanged, read after the
    // rescale.
    window->Rescale(scale);
    Event changed;
    changed.kind = EventKind::ScaleChanged;
    changed.window = id;
    changed.scale = scale;
    Push(changed);
    Push(EventKind::Moved, id, window->Position());
  }
}

}  // namespace

std::unique_ptr<Host> CreateX11Host(std::string& error, std::string appId) {
  std::unique_ptr<Connection> connection = Connection::Open(error);
  if (!connection) return nullptr;
  auto xsettings = std::make_unique<x11::XSettingsWatch>(*connection);
  // The settings watch has to exist by now, since it is one of the sources asked. Moving the
  // pointers into the host leaves the objects where they are, so references to the connection stay
  // valid.
  const ScaleFactor scale = DiscoverDeviceScale(X11ScaleSources(*connection, *xsettings));
  return std::make_unique<X11Host>(std::move(connection), std::move(xsettings), std::move(appId), scale);
}

}  // namespace plat::host
