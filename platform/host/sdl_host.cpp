#include "sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>

#include "base/text.h"
#include "host/desktop_lost.h"
#include "host/device_scale.h"
#include "host/sdl_keys.h"
#include "host/sdl_lean_start.h"
#include "host/stderr_capture.h"
#include "host/wait_set.h"
#include "host/x11_error_filter.h"
#include "host/x11_resources.h"
#include "host/xlib_event_memory.h"
#include "spinora_identity.h"

namespace plat::host {
namespace {

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct CursorDeleter {
  void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using CursorPtr = std::unique_ptr<SDL_Cursor, CursorDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL's video subsystem, ended after every window and cursor is gone: the
// host holds it as its first member, so it is destroyed last.
class SdlSession {
 public:
  // Null with `error` set when no desktop display can be opened.
  static std::unique_ptr<SdlSession> Open(const char* driver, std::string& error) {
    // Constructed before SDL starts, so the filter is the handler SDL saves
    // and puts back as it ends: the stale error arrives just after that.
    auto session = std::unique_ptr<SdlSession>(new SdlSession);
    // The client libraries write why a server turned them away on stderr
    // themselves; the program says it in its own line instead.
    StderrCapture capture;
    const bool started = InitLeanSdlVideo() == 0;
    std::string said = capture.Finish();
    if (!started) {
      said = said.substr(0, said.find('\n'));
      if (said.empty()) {
        error = std::string("cannot connect to the display (SDL: ") + SDL_GetError() + ")";
      } else if (std::strcmp(driver, "x11") == 0) {
        error = "the display refused the connection (" + said + ")";
      } else {
        error = "cannot connect to the display (" + said + "; SDL: " + SDL_GetError() + ")";
      }
      return nullptr;
    }
    if (!said.empty()) std::fputs(said.c_str(), stderr);
    // SDL has no window surface for an indexed (8-bit) display, so nothing
    // would ever be shown on one.
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || SDL_ISPIXELFORMAT_INDEXED(mode.format) ||
        SDL_BITSPERPIXEL(mode.format) < 15) {
      error = "the display's colour depth is not supported (true colour of 15 bits per pixel or more is needed)";
      return nullptr;
    }
    // The X events themselves, to see a window destroyed by another client.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return session;
  }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  ~SdlSession() { SDL_Quit(); }

  X11ErrorFilter& X11Errors() { return x11Errors_; }

 private:
  SdlSession() = default;

  X11ErrorFilter x11Errors_;
};

// A copy of a 0xAARRGGBB image as an SDL surface of the same layout.
SurfacePtr ToSdlSurface(const Surface& image) {
  if (image.Width() == 0 || image.Height() == 0) return nullptr;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, image.Width(), image.Height(), 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return nullptr;
  for (int y = 0; y < image.Height(); ++y) {
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
                image.Row(y), static_cast<std::size_t>(image.Width()) * sizeof(std::uint32_t));
  }
  return surface;
}

SDL_SystemCursor SdlCursor(SystemCursor cursor) {
  switch (cursor) {
    case SystemCursor::Arrow: return SDL_SYSTEM_CURSOR_ARROW;
    case SystemCursor::Hand: return SDL_SYSTEM_CURSOR_HAND;
    case SystemCursor::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursor::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case SystemCursor::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case SystemCursor::No: return SDL_SYSTEM_CURSOR_NO;
  }
  return SDL_SYSTEM_CURSOR_ARROW;
}

bool TranslateWindowEvent(const SDL_WindowEvent& e, Event& event) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: event.kind = EventKind::CloseRequested; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: event.kind = EventKind::FocusGained; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: event.kind = EventKind::FocusLost; break;
    case SDL_WINDOWEVENT_MINIMIZED: event.kind = EventKind::Minimized; break;
    case SDL_WINDOWEVENT_RESTORED: event.kind = EventKind::Restored; break;
    case SDL_WINDOWEVENT_EXPOSED: event.kind = EventKind::Exposed; break;
    case SDL_WINDOWEVENT_LEAVE: event.kind = EventKind::MouseLeave; break;
    case SDL_WINDOWEVENT_MOVED:
      event.kind = EventKind::Moved;
      event.pt = POINT{e.data1, e.data2};
      break;
    default: return false;
  }
  event.window = e.windowID;
  return true;
}

bool TranslateButton(Uint8 sdlButton, MouseButton& button) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: button = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: button = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; return true;
    default: return false;
  }
}

// SDL reports device pixels; the window system sees logical ones.
POINT Logical(ScaleFactor scale, int x, int y) {
  return POINT{static_cast<LONG>(scale.ToLogical(x)), static_cast<LONG>(scale.ToLogical(y))};
}

// False for SDL events that have no counterpart here.
bool Translate(const SDL_Event& e, ScaleFactor scale, Event& event) {
  event = Event{};
  event.time = e.common.timestamp;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      event.kind = EventKind::MouseMove;
      event.window = e.motion.windowID;
      event.pt = Logical(scale, e.motion.x, e.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp;
      event.window = e.button.windowID;
      event.pt = Logical(scale, e.button.x, e.button.y);
      return TranslateButton(e.button.button, event.button);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      event.kind = e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
      event.window = e.key.windowID;
      event.vk = VirtualKeyFromSdl(e.key.keysym);
      event.repeat = e.key.repeat != 0;
      return event.vk != 0;
    case SDL_WINDOWEVENT:
      if (!TranslateWindowEvent(e.window, event)) return false;
      if (event.kind == EventKind::Moved) event.pt = Logical(scale, event.pt.x, event.pt.y);
      return true;
    case SDL_QUIT:
      event.kind = EventKind::Quit;
      return true;
    default:
      return false;
  }
}

class SdlHost final : public Host {
 public:
  SdlHost(std::unique_ptr<SdlSession> session, ScaleFactor scale) : session_(std::move(session)), scale_(scale) {
    SDL_SetEventFilter(&SdlHost::Intercept, this);
  }
  ~SdlHost() override { SDL_SetEventFilter(nullptr, nullptr); }
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  ScaleFactor DeviceScale() const override { return scale_; }

  WindowId CreateTopLevel(const WindowSpec& spec) override {
    // SDL gives no say over the title bar's buttons, so spec.minimizeBox is
    // left to the window manager, which offers a minimise button by default.
    const std::string title = Utf8FromWide(spec.title);
    const Uint32 kind = spec.popup ? SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS : 0;
    WindowPtr window(SDL_CreateWindow(title.c_str(), Device(spec.position.x), Device(spec.position.y),
                                      Device(spec.clientSize.cx), Device(spec.clientSize.cy),
                                      SDL_WINDOW_HIDDEN | kind));
    if (!window) return 0;
    const WindowId id = SDL_GetWindowID(window.get());
    if (id == 0) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window.get(), &info) && info.subsystem == SDL_SYSWM_X11) {
      display_ = info.info.x11.display;
      xWindows_[info.info.x11.window] = id;
      session_->X11Errors().Shown(info.info.x11.window);
      SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    windows_[id] = std::move(window);
    return id;
  }

  void DestroyTopLevel(WindowId window) override {
    // Errors about the window from here on come from its destruction.
    if (SDL_Window* w = Find(window)) session_->X11Errors().Forget(X11Window(w));
    std::erase_if(xWindows_, [&](const auto& entry) { return entry.second == window; });
    windows_.erase(window);
  }

  void SetTitle(WindowId window, const std::wstring& title) override {
    if (SDL_Window* w = Find(window)) SDL_SetWindowTitle(w, Utf8FromWide(title).c_str());
  }

  void SetIcon(WindowId window, const Surface& image) override {
    SDL_Window* w = Find(window);
    if (!w) return;
    // SDL keeps its own copy of the icon.
    if (SurfacePtr icon = ToSdlSurface(image)) SDL_SetWindowIcon(w, icon.get());
  }

  void Show(WindowId window, ShowMode mode) override {
    SDL_Window* w = Find(window);
    if (!w) return;
    switch (mode) {
      case ShowMode::Hidden:
        SDL_HideWindow(w);
        break;
      case ShowMode::Normal:
        SDL_ShowWindow(w);
        if (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w);
        break;
      case ShowMode::Minimized:
        SDL_ShowWindow(w);
        SDL_MinimizeWindow(w);
        break;
    }
  }

  void Move(WindowId window, POINT position) override {
    if (SDL_Window* w = Find(window)) SDL_SetWindowPosition(w, Device(position.x), Device(position.y));
  }

  void Activate(WindowId window) override {
    if (SDL_Window* w = Find(window)) SDL_RaiseWindow(w);
  }

  void Present(WindowId window, const Surface& pixels, const RECT& rect) override {
    SDL_Window* w = Find(window);
    if (!w) return;
    SDL_Surface* target = SDL_GetWindowSurface(w);
    if (!target) CannotShow();
    const int left = std::max<int>(Device(rect.left), 0);
    const int top = std::max<int>(Device(rect.top), 0);
    const int right = std::min<int>({Device(rect.right), pixels.Width(), target->w});
    const int bottom = std::min<int>({Device(rect.bottom), pixels.Height(), target->h});
    if (left >= right || top >= bottom) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) CannotShow();
    auto* dst = static_cast<std::uint8_t*>(target->pixels) + static_cast<std::size_t>(top) * target->pitch +
                static_cast<std::size_t>(left) * target->format->BytesPerPixel;
    const std::uint32_t* src = pixels.Row(top) + left;
    const Uint32 format = target->format->format;
    if (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) {
      const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
      for (int y = top; y < bottom; ++y) {
        std::memcpy(dst, src, bytes);
        dst += target->pitch;
        src += pixels.Width();
      }
    } else if (SDL_ConvertPixels(right - left, bottom - top, SDL_PIXELFORMAT_ARGB8888, src,
                                 pixels.Width() * static_cast<int>(sizeof(std::uint32_t)), format, dst,
                                 target->pitch) != 0) {
      CannotShow();
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    const SDL_Rect update{left, top, right - left, bottom - top};
    if (SDL_UpdateWindowSurfaceRects(w, &update, 1) != 0) CannotShow();
  }

  void CaptureMouse(WindowId window) override {
    const bool capture = window != 0 && Find(window);
    // From a press to its release X grabs the pointer for the pressed
    // window by itself; only a capture without a button held needs a grab.
    if (capture && heldButtons_ != 0 && window == heldWindow_) return;
    if (capture == captured_) return;
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
    captured_ = capture;
  }

  void SetSystemCursor(SystemCursor cursor) override {
    CursorPtr& cached = systemCursors_[static_cast<std::size_t>(cursor)];
    if (!cached) cached.reset(SDL_CreateSystemCursor(SdlCursor(cursor)));
    if (!cached) return;
    SDL_SetCursor(cached.get());
    // Freed only now that it is no longer the current cursor.
    imageCursor_.reset();
  }

  void SetImageCursor(const Surface& image, POINT hotSpot) override {
    SurfacePtr surface = ToSdlSurface(image);
    if (!surface) return;
    CursorPtr cursor(SDL_CreateColorCursor(surface.get(), hotSpot.x, hotSpot.y));
    if (!cursor) return;
    SDL_SetCursor(cursor.get());
    imageCursor_ = std::move(cursor);
  }

  SIZE ScreenSize() const override {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0) return SIZE{};
    return SIZE{Logical(bounds.w), Logical(bounds.h)};
  }

  RECT WorkArea() const override {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 && SDL_GetDisplayBounds(0, &area) != 0) return RECT{};
    return RECT{Logical(area.x), Logical(area.y), Logical(area.x + area.w), Logical(area.y + area.h)};
  }

  bool NextEvent(Event& event, bool wait) override {
    for (;;) {
      // The connection is read only when everything read before has been
      // taken: a backlog waits in the X server, not in this process.
      if (Take(event)) return true;
      SDL_PumpEvents();
      SDL_Event e;
      while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        Event translated;
        if (Translate(e, scale_, translated)) Queue(translated);
      }
      if (Take(event)) return true;
      if (!wait) {
        watched_.ServeReady();
        return false;
      }
      if (!display_) {
        // No window yet to reach the connection through: SDL waits alone.
        if (!SDL_WaitEvent(nullptr)) return Quit(event);
        continue;
      }
      // SDL reads the connection only once per round of polling, and a call
      // between rounds (a presented frame ends in XSync) can leave events in
      // Xlib's queue, where the wait would not see them. Flushed, what is
      // answered later comes on the connection, which the wait watches
      // beside the other descriptors.
      if (XEventsQueued(display_, QueuedAfterFlush) > 0) continue;
      ReleaseBurstMemory();
      if (watched_.Wait(ConnectionNumber(display_), -1) == WaitSet::Wake::Watched) {
        event = TimedEvent(EventKind::WatchServed, Now());
        return true;
      }
    }
  }

  void WatchReadable(int fd, std::function<void()> ready) override { watched_.Watch(fd, std::move(ready)); }
  void Unwatch(int fd) override { watched_.Unwatch(fd); }

  std::uint32_t Now() const override { return SDL_GetTicks(); }

 private:
  int Device(LONG logical) const { return static_cast<int>(scale_.ToDevice(logical)); }
  LONG Logical(int device) const { return static_cast<LONG>(scale_.ToLogical(device)); }

  SDL_Window* Find(WindowId window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.get();
  }

  // A window that cannot be drawn leaves the program running unseen.
  [[noreturn]] static void CannotShow() {
    ExitDesktopLost(std::string("cannot draw the window on the display (SDL: ") + SDL_GetError() + ")");
  }

  // The window's X11 id; 0 on another window system.
  static unsigned long X11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
  }

  // A window of the program destroyed by another client cannot come back,
  // and SDL does not notice: the program would go on without a window.
  void CheckStillShown(const SDL_SysWMmsg& message) const {
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = message.msg.x11.event;
    if (x.type == DestroyNotify && session_->X11Errors().IsShown(x.xdestroywindow.window)) ExitWindowDestroyed();
  }

  // SDL makes its key event from the X event it has just passed on: the
  // keysym, key code and modifiers are taken from there.
  void NoteX11Key(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) return;
    XEvent x = message.msg.x11.event;
    if (x.type != KeyPress && x.type != KeyRelease) return;
    KeySym keysym = NoSymbol;
    char text[8];
    XLookupString(&x.xkey, text, sizeof text, &keysym, nullptr);
    lastKey_ = {static_cast<std::uint32_t>(keysym), x.xkey.keycode, x.xkey.state};
  }
  void AddX11Key(Event& event) {
    event.keysym = lastKey_.keysym;
    event.keycode = lastKey_.keycode;
    event.modifiers = lastKey_.modifiers;
    lastKey_ = {};
  }

  // Takes SDL's events as SDL makes them, before they reach its queue,
  // whose entries are as large as an X event and are kept for reuse: a
  // flood of clicks would keep the memory of its whole backlog.
  static int SDLCALL Intercept(void* self, SDL_Event* e) {
    auto* host = static_cast<SdlHost*>(self);
    if (!host->display_) return 1;
    Event translated;
    if (e->type == SDL_SYSWMEVENT && e->syswm.msg) {
      host->CheckStillShown(*e->syswm.msg);
      host->NoteX11Key(*e->syswm.msg);
    }
    if (e->type == SDL_SYSWMEVENT ? host->TranslateX11Pointer(*e, translated)
                                  : !IsButtonReadFromX(*e) && Translate(*e, host->scale_, translated)) {
      if (translated.kind == EventKind::KeyDown || translated.kind == EventKind::KeyUp) host->AddX11Key(translated);
      if (translated.kind == EventKind::MouseLeave && SDL_GetMouseState(nullptr, nullptr) != 0) {
        host->Queue(host->PointerMovedOut(translated.window));
      }
      host->Queue(translated);
    }
    return 0;
  }

  // Where a held pointer went as it left the window: X then sends the moves
  // outside as XInput 2 events, which SDL drops without a grab of its own.
  Event PointerMovedOut(WindowId window) const {
    Event moved;
    moved.kind = EventKind::MouseMove;
    moved.window = window;
    moved.time = Now();
    int x = 0, y = 0, left = 0, top = 0;
    SDL_GetGlobalMouseState(&x, &y);
    if (SDL_Window* w = Find(window)) SDL_GetWindowPosition(w, &left, &top);
    moved.pt = POINT{Logical(x - left), Logical(y - top)};
    return moved;
  }

  static bool IsButtonReadFromX(const SDL_Event& e) {
    return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
  }

  // Buttons on X11 are read from the X events, and so are moves outside
  // the window: from a press to its release X sends them to the
  // pressed window, also outside it, where SDL without a grab of its own
  // drops moves and may drop the release or report it where the pointer
  // left the window.
  bool TranslateX11Pointer(const SDL_Event& e, Event& event) const {
    if (!e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    event = Event{};
    event.time = e.common.timestamp;
    ::Window xWindow = 0;
    switch (x.type) {
      case MotionNotify:
        event.kind = EventKind::MouseMove;
        event.pt = POINT{x.xmotion.x, x.xmotion.y};
        xWindow = x.xmotion.window;
        break;
      case ButtonPress:
      case ButtonRelease:
        event.kind = x.type == ButtonPress ? EventKind::MouseDown : EventKind::MouseUp;
        event.pt = POINT{x.xbutton.x, x.xbutton.y};
        xWindow = x.xbutton.window;
        if (!TranslateButton(static_cast<Uint8>(x.xbutton.button), event.button)) return false;
        break;
      default:
        return false;
    }
    const auto it = xWindows_.find(xWindow);
    if (it == xWindows_.end()) return false;
    event.window = it->second;
    if (event.kind == EventKind::MouseMove) {
      // SDL reports the moves inside.
      int width = 0, height = 0;
      SDL_GetWindowSize(Find(event.window), &width, &height);
      if (event.pt.x >= 0 && event.pt.y >= 0 && event.pt.x < width && event.pt.y < height) return false;
    }
    event.pt = POINT{Logical(event.pt.x), Logical(event.pt.y)};
    return true;
  }

  // Moves coalesce as the desktop's own input queue does: a move not yet
  // taken is replaced by the next one.
  void Queue(const Event& event) {
    if (event.kind == EventKind::MouseMove && !pending_.empty() && pending_.back().kind == EventKind::MouseMove &&
        pending_.back().window == event.window) {
      pending_.back() = event;
      return;
    }
    pending_.push_back(event);
    backlog_ = std::max(backlog_, pending_.size());
  }

  bool Take(Event& event) {
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    if (event.kind == EventKind::MouseDown) {
      heldButtons_ |= 1u << static_cast<unsigned>(event.button);
      heldWindow_ = event.window;
    } else if (event.kind == EventKind::MouseUp) {
      heldButtons_ &= ~(1u << static_cast<unsigned>(event.button));
    }
    return true;
  }

  // Called before the host waits: a burst has then been worked off, and
  // what it took goes back to the system.
  void ReleaseBurstMemory() {
    if (backlog_ <= kBacklogKeptInMemory) return;
    pending_.shrink_to_fit();
    ReleaseFreedEventEntries(display_);
    malloc_trim(0);
    backlog_ = 0;
  }

  bool Quit(Event& event) const {
    event = TimedEvent(EventKind::Quit, Now());
    return true;
  }

  static constexpr std::size_t kBacklogKeptInMemory = 256;

  std::unique_ptr<SdlSession> session_;
  ScaleFactor scale_;
  std::map<WindowId, WindowPtr> windows_;
  Display* display_ = nullptr;  // SDL's X11 connection, known once a window exists
  struct {
    std::uint32_t keysym, keycode, modifiers;
  } lastKey_{};
  std::map<::Window, WindowId> xWindows_;
  std::deque<Event> pending_;  // translated, not yet taken
  std::size_t backlog_ = 0;    // the most pending since the queue was last empty
  unsigned heldButtons_ = 0;   // as of the events taken
  WindowId heldWindow_ = 0;
  bool captured_ = false;       // SDL holds a pointer grab
  WaitSet watched_;
  std::array<CursorPtr, static_cast<std::size_t>(SystemCursor::No) + 1> systemCursors_;
  CursorPtr imageCursor_;
};

// SDL's framebuffer surfaces have no high-DPI drawable on Wayland, so the
// output scale is left to a native Wayland host. The X resources are read
// before SDL opens its own connection.
ScaleSources SdlScaleSources() {
  ScaleSources sources = EnvironmentScaleSources();
  if (std::getenv("DISPLAY")) sources.xftDpi = ReadXftDpi;
  return sources;
}

}  // namespace

std::unique_ptr<Host> CreateSdlHost(std::string& error, const char* driver) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    error = "a desktop host is already open in this process";
    return nullptr;
  }
  // Over SDL_VIDEODRIVER too: SDL would otherwise fall back to, or be told
  // to use, a driver that shows nothing and run on invisibly.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  // SDL's handlers turn SIGINT and SIGTERM into an event that waits for the
  // next input to be seen: an idle program would not end when told to.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Otherwise SDL loads a GL stack just to show the window surface: three
  // times the start-up time and ten times the memory.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE
  // The close box only asks; the window system decides whether the program ends.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
#endif
  // A click that activates the window is still a click, as on Windows; SDL
  // drops it by default.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL's defaults suit games: a dialog tool lets the screen saver run and
  // stays composited like any other window.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The desktop matches the window to its desktop file and icons by the
  // application id, WM_CLASS on X11. SDL reads it from the environment only;
  // one the user set is left alone.
  setenv("SDL_VIDEO_X11_WMCLASS", spinora::kAppId, 0);
  SDL_SetHint(SDL_HINT_APP_NAME, spinora::kDisplayName);
  std::unique_ptr<SdlSession> session = SdlSession::Open(driver, error);
  if (!session) return nullptr;
  // Once SDL is connected, so that a display that refuses connections is
  // reported by SDL's start alone.
  const ScaleFactor scale = DiscoverDeviceScale(SdlScaleSources());
  return std::make_unique<SdlHost>(std::move(session), scale);
}

}  // namespace plat::host
