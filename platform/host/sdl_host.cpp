#include "sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

#include "base/text.h"
#include "host/sdl_keys.h"
#include "host/sdl_lean_start.h"
#include "host/wait_set.h"
#include "host/x11_error_filter.h"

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
  static std::unique_ptr<SdlSession> Open(std::string& error) {
    // Constructed before SDL starts, so the filter is the handler SDL saves
    // and puts back as it ends: the stale error arrives just after that.
    auto session = std::unique_ptr<SdlSession>(new SdlSession);
    if (InitLeanSdlVideo() != 0) {
      error = std::string("cannot open an X11 or Wayland display (SDL: ") + SDL_GetError() + ")";
      return nullptr;
    }
    return session;
  }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  ~SdlSession() { SDL_Quit(); }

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

// False for SDL events that have no counterpart here.
bool TranslateSdlEvent(const SDL_Event& e, Event& event) {
  event = Event{};
  event.time = e.common.timestamp;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      event.kind = EventKind::MouseMove;
      event.window = e.motion.windowID;
      event.pt = POINT{e.motion.x, e.motion.y};
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp;
      event.window = e.button.windowID;
      event.pt = POINT{e.button.x, e.button.y};
      return TranslateButton(e.button.button, event.button);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      event.kind = e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
      event.window = e.key.windowID;
      event.vk = VirtualKeyFromSdl(e.key.keysym);
      event.repeat = e.key.repeat != 0;
      return event.vk != 0;
    case SDL_WINDOWEVENT:
      return TranslateWindowEvent(e.window, event);
    case SDL_QUIT:
      event.kind = EventKind::Quit;
      return true;
    default:
      return false;
  }
}

class SdlHost final : public Host {
 public:
  explicit SdlHost(std::unique_ptr<SdlSession> session) : session_(std::move(session)) {
    SDL_SetEventFilter(&SdlHost::Intercept, this);
  }
  ~SdlHost() override { SDL_SetEventFilter(nullptr, nullptr); }
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  WindowId CreateTopLevel(const WindowSpec& spec) override {
    // SDL gives no say over the title bar's buttons, so spec.minimizeBox is
    // left to the window manager, which offers a minimise button by default.
    const std::string title = Utf8FromWide(spec.title);
    const Uint32 kind = spec.popup ? SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS : 0;
    WindowPtr window(SDL_CreateWindow(title.c_str(), spec.position.x, spec.position.y, spec.clientSize.cx,
                                      spec.clientSize.cy, SDL_WINDOW_HIDDEN | kind));
    if (!window) return 0;
    const WindowId id = SDL_GetWindowID(window.get());
    if (id == 0) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window.get(), &info) && info.subsystem == SDL_SYSWM_X11) {
      display_ = info.info.x11.display;
      xWindows_[info.info.x11.window] = id;
      SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    windows_[id] = std::move(window);
    return id;
  }

  void DestroyTopLevel(WindowId window) override {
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
    if (SDL_Window* w = Find(window)) SDL_SetWindowPosition(w, position.x, position.y);
  }

  void Activate(WindowId window) override {
    if (SDL_Window* w = Find(window)) SDL_RaiseWindow(w);
  }

  void Present(WindowId window, const Surface& pixels, const RECT& rect) override {
    SDL_Window* w = Find(window);
    if (!w) return;
    SDL_Surface* target = SDL_GetWindowSurface(w);
    if (!target) return;
    const int left = std::max<int>(rect.left, 0);
    const int top = std::max<int>(rect.top, 0);
    const int right = std::min<int>({rect.right, pixels.Width(), target->w});
    const int bottom = std::min<int>({rect.bottom, pixels.Height(), target->h});
    if (left >= right || top >= bottom) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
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
    } else {
      SDL_ConvertPixels(right - left, bottom - top, SDL_PIXELFORMAT_ARGB8888, src,
                        pixels.Width() * static_cast<int>(sizeof(std::uint32_t)), format, dst, target->pitch);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    const SDL_Rect update{left, top, right - left, bottom - top};
    SDL_UpdateWindowSurfaceRects(w, &update, 1);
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
    return SIZE{bounds.w, bounds.h};
  }

  RECT WorkArea() const override {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 && SDL_GetDisplayBounds(0, &area) != 0) return RECT{};
    return RECT{area.x, area.y, area.x + area.w, area.y + area.h};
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
        if (TranslateSdlEvent(e, translated)) Queue(translated);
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
      // SDL has read every queued event; what is flushed now is answered on
      // the connection, which the wait watches beside the other descriptors.
      XFlush(display_);
      watched_.Wait(ConnectionNumber(display_), -1);
    }
  }

  void WatchReadable(int fd, std::function<void()> ready) override { watched_.Watch(fd, std::move(ready)); }
  void Unwatch(int fd) override { watched_.Unwatch(fd); }

  std::uint32_t Now() const override { return SDL_GetTicks(); }

 private:
  SDL_Window* Find(WindowId window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.get();
  }

  // Takes SDL's events as SDL makes them, before they reach its queue,
  // whose entries are as large as an X event and are kept for reuse: a
  // flood of clicks would keep the memory of its whole backlog.
  static int SDLCALL Intercept(void* self, SDL_Event* e) {
    auto* host = static_cast<SdlHost*>(self);
    if (!host->display_) return 1;
    Event translated;
    if (e->type == SDL_SYSWMEVENT ? host->TranslateX11Pointer(*e, translated)
                                  : !IsButtonReadFromX(*e) && TranslateSdlEvent(*e, translated)) {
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
    moved.pt = POINT{x - left, y - top};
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
    if (pending_.empty() && backlog_ > kBacklogKeptInMemory) {
      // A burst has been worked off: its memory goes back to the system.
      pending_.shrink_to_fit();
      malloc_trim(0);
      backlog_ = 0;
    }
    return true;
  }

  bool Quit(Event& event) const {
    event = Event{};
    event.kind = EventKind::Quit;
    event.time = Now();
    return true;
  }

  static constexpr std::size_t kBacklogKeptInMemory = 256;

  std::unique_ptr<SdlSession> session_;
  std::map<WindowId, WindowPtr> windows_;
  Display* display_ = nullptr;  // SDL's X11 connection, known once a window exists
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

}  // namespace

std::unique_ptr<Host> CreateSdlHost(std::string& error) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    error = "a desktop host is already open in this process";
    return nullptr;
  }
  // Only drivers that show windows on a desktop: without a display SDL would
  // otherwise fall back to its offscreen driver and run with nothing shown.
  // Wayland is tried only in a Wayland session: elsewhere its client
  // library complains on stderr before failing.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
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
  std::unique_ptr<SdlSession> session = SdlSession::Open(error);
  if (!session) return nullptr;
  return std::make_unique<SdlHost>(std::move(session));
}

}  // namespace plat::host
