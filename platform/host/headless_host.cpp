/*
 * Plays a desktop in memory: requests change window records at once, while pushed events wait in a
 * queue until NextEvent takes them. Taking one moves the clock forward, applies the event to the
 * records and converts pointer positions to logical client coordinates. The push methods share the
 * script's end time and last pointer position, so they must be called in the order the input is
 * meant to happen.
 */
#include "headless_host.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/png.h"

namespace plat::host {

WindowId HeadlessHost::CreateTopLevel(const WindowSpec& spec) {
  const RECT& f = spec.frame;
  // The surface holds frame and client area in device pixels: a 200x100 client with a frame of 4,
  // 24, 4, 4 at scale 2 needs 416x256. It is made first, so a failure uses up no id and leaves no
  // record.
  std::optional<Surface> shown =
      Surface::Create(static_cast<int>(scale_.ToDevice(spec.clientSize.cx + f.left + f.right)),
                      static_cast<int>(scale_.ToDevice(spec.clientSize.cy + f.top + f.bottom)));
  if (!shown) return 0;
  const WindowId id = nextId_++;
  Window& window = windows_[id];
  window.title = spec.title;
  window.position = spec.position;
  window.clientSize = spec.clientSize;
  window.scale = scale_;
  window.minimizeBox = spec.minimizeBox;
  window.popup = spec.popup;
  window.grabsInput = spec.grabsInput;
  window.owner = spec.owner;
  window.frame = spec.frame;
  window.shown = std::move(*shown);
  return id;
}

void HeadlessHost::DestroyTopLevel(WindowId window) {
  if (windows_.erase(window) == 0) return;
  if (active_ == window) active_ = 0;
  if (captured_ == window) captured_ = 0;
}

void HeadlessHost::SetTitle(WindowId window, const std::wstring& title) {
  if (Window* w = FindMutable(window)) w->title = title;
}

void HeadlessHost::SetIcon(WindowId window, const Surface& image) {
  if (Window* w = FindMutable(window)) w->icon = image.Clone();
}

void HeadlessHost::Show(WindowId window, ShowMode mode) {
  if (Window* w = FindMutable(window)) w->show = mode;
}

void HeadlessHost::SetFrame(WindowId window, const RECT& frame) {
  Window* w = FindMutable(window);
  if (!w) return;
  // Uses the window's own scale, which can differ from the host's current one. The old frame and
  // pixels stay together if the new surface cannot be made, so the record never mixes two sizes.
  std::optional<Surface> shown =
      Surface::Create(static_cast<int>(w->scale.ToDevice(w->clientSize.cx + frame.left + frame.right)),
                      static_cast<int>(w->scale.ToDevice(w->clientSize.cy + frame.top + frame.bottom)));
  if (!shown) return;
  w->frame = frame;
  w->shown = std::move(*shown);
}

void HeadlessHost::Move(WindowId window, POINT position) {
  if (Window* w = FindMutable(window)) w->position = position;
}

void HeadlessHost::Activate(WindowId window) {
  if (FindMutable(window)) active_ = window;
}

namespace {

// Memory of the host's own for a window's surface.
class HeldPixels final : public Surface::Storage {
 public:
  // The vector starts zeroed and is never resized, so the pointer from Pixels stays valid as long
  // as this object lives.
  explicit HeldPixels(std::size_t count) : pixels_(count) {}
  std::uint32_t* Pixels() override { return pixels_.data(); }

 private:
  std::vector<std::uint32_t> pixels_;
};

}  // namespace

std::optional<Surface> HeadlessHost::CreateSurface(WindowId window, SIZE size) {
  Window* w = FindMutable(window);
  // The product is taken in 64 bits, since two 32-bit sides can overflow, and negative sides are
  // refused before the casts to size_t below.
  if (!handsOutSurfaces_ || !w || size.cx < 0 || size.cy < 0 ||
      std::int64_t{size.cx} * size.cy > Surface::kMaxPixels) {
    return std::nullopt;
  }
  std::optional<Surface> surface = Surface::OnStorage(
      size.cx, size.cy, std::make_unique<HeldPixels>(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy)));
  if (surface) w->handedOut = surface->Pixels().data();
  return surface;
}

void HeadlessHost::AwaitSurface(WindowId window) {
  if (Window* w = FindMutable(window)) ++w->surfaceAwaits;
}

void HeadlessHost::Present(WindowId window, const Surface& pixels, const RECT& rect) {
  Window* w = FindMutable(window);
  if (!w) return;
  const auto device = [&](LONG e) { return static_cast<LONG>(w->scale.ToDevice(e)); };
  // Clipped to both surfaces, since the same coordinates index source and target. At scale 2, {0,
  // 0, 300, 50} becomes {0, 0, 600, 100} and, with both surfaces 416x256, is cut to {0, 0, 416,
  // 100}.
  const RECT clipped{std::max<LONG>(device(rect.left), 0), std::max<LONG>(device(rect.top), 0),
                     std::min<LONG>({device(rect.right), pixels.Width(), w->shown.Width()}),
                     std::min<LONG>({device(rect.bottom), pixels.Height(), w->shown.Height()})};
  if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) return;
  const std::size_t bytes = static_cast<std::size_t>(clipped.right - clipped.left) * sizeof(std::uint32_t);
  for (LONG y = clipped.top; y < clipped.bottom; ++y) {
    std::memcpy(w->shown.Row(y) + clipped.left, pixels.Row(y) + clipped.left, bytes);
  }
  w->presented.push_back(clipped);
}

void HeadlessHost::CaptureMouse(WindowId window) { captured_ = FindMutable(window) ? window : 0; }

void HeadlessHost::BeginMove(WindowId window) {
  if (Window* w = FindMutable(window)) ++w->movesBegun;
}

void HeadlessHost::ShowWindowMenu(WindowId window, POINT pt) {
  if (Window* w = FindMutable(window)) w->windowMenus.push_back(pt);
}

void HeadlessHost::SetSystemCursor(SystemCursor cursor) { cursor_ = cursor; }

void HeadlessHost::SetImageCursor(const Surface& image, POINT hotSpot) {
  cursor_ = ImageCursor{image.Clone(), hotSpot};
}

bool HeadlessHost::NextEvent(Event& event, bool wait) {
  // Served before the script is looked at, so events that a callback pushes can be taken by this
  // same call.
  watched_.ServeReady();
  if (script_.empty()) {
    if (!wait) return false;
    // Covers a pause at the end of the script, which has no event to carry the clock there.
    now_ = std::max(now_, scriptEnd_);
    // A copy, so that the callback may replace itself.
    if (std::function<void()> idle = idle_) idle();
    if (script_.empty()) {
      event = Event{};
      event.kind = EventKind::Quit;
      event.time = now_;
      return true;
    }
  }
  event = script_.front();
  script_.pop_front();
  // Advance may already have moved the clock past the event; the clock then stays, and the event
  // keeps its earlier time.
  now_ = std::max(now_, event.time);
  Apply(event);
  ToLogical(event);
  return true;
}

void HeadlessHost::Apply(const Event& event) {
  Window* w = FindMutable(event.window);
  switch (event.kind) {
    case EventKind::Minimized:
      if (w) w->show = ShowMode::Minimized;
      break;
    case EventKind::Restored:
      if (w) w->show = ShowMode::Normal;
      break;
    case EventKind::PopupDismissed:
      if (w) w->show = ShowMode::Hidden;
      break;
    case EventKind::Moved:
      if (w) w->position = event.pt;
      break;
    case EventKind::FocusGained:
      if (w) active_ = event.window;
      break;
    case EventKind::FocusLost:
      // If another window has gained the focus in the meantime, this event leaves it alone.
      if (active_ == event.window) active_ = 0;
      break;
    case EventKind::ScaleChanged:
      if (w) {
        const RECT& f = w->frame;
        // Scale and pixels change together or not at all. This happens as the event is taken, so
        // pointer events queued behind it are converted at the new scale.
        if (auto shown = Surface::Create(static_cast<int>(event.scale.ToDevice(w->clientSize.cx + f.left + f.right)),
                                         static_cast<int>(event.scale.ToDevice(w->clientSize.cy + f.top + f.bottom)))) {
          w->scale = event.scale;
          w->shown = std::move(*shown);
        }
      }
      break;
    default:
      break;
  }
}

void HeadlessHost::ToLogical(Event& event) const {
  const bool pointer =
      event.kind == EventKind::MouseMove || event.kind == EventKind::MouseDown || event.kind == EventKind::MouseUp;
  const Window* w = Find(event.window);
  if (!pointer || !w) return;
  // Scales first, then subtracts the logical frame: at scale 2 with a frame of left 4 and top 24,
  // device (28, 68) becomes (14 - 4, 34 - 24) = (10, 10). Points on the left or top frame come out
  // negative.
  event.pt = {static_cast<LONG>(w->scale.ToLogical(event.pt.x)) - w->frame.left,
              static_cast<LONG>(w->scale.ToLogical(event.pt.y)) - w->frame.top};
}

void HeadlessHost::SetScreenSize(SIZE size) {
  screen_ = size;
  workArea_ = RECT{0, 0, size.cx, size.cy};
}

std::vector<WindowId> HeadlessHost::Windows() const {
  std::vector<WindowId> ids;
  // Ids only grow, so the map's order is the order of creation.
  for (const auto& [id, window] : windows_) ids.push_back(id);
  return ids;
}

const HeadlessHost::Window* HeadlessHost::Find(WindowId window) const {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

HeadlessHost::Window* HeadlessHost::FindMutable(WindowId window) {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

const Surface* HeadlessHost::Snapshot(WindowId window) const {
  const Window* w = Find(window);
  return w ? &w->shown : nullptr;
}

bool HeadlessHost::WriteSnapshot(WindowId window, const std::string& path) const {
  const Surface* shown = Snapshot(window);
  return shown && WritePng(*shown, path);
}

void HeadlessHost::Push(Event event) {
  // With the script ending at 50, Pause(100) moves its end to 150, and an event pushed with time 0
  // is stamped 150, or 200 if the clock is there already.
  event.time = std::max({event.time, scriptEnd_, now_});
  scriptEnd_ = event.time;
  script_.push_back(event);
}

void HeadlessHost::PushPointer(EventKind kind, WindowId window, POINT pt, MouseButton button) {
  // The nested call is a move, so it skips this branch and recurses no further; it also updates
  // the pointer's place and handles leaving the previous window.
  if (kind != EventKind::MouseMove && (pointerWindow_ != window || pointer_.x != pt.x || pointer_.y != pt.y)) {
    PushMouseMove(window, pt);
  }
  if (kind == EventKind::MouseMove && pointerWindow_ != 0 && pointerWindow_ != window) {
    PushMouseLeave(pointerWindow_);
  }
  Event event;
  event.kind = kind;
  event.window = window;
  event.pt = pt;
  event.button = button;
  Push(event);
  pointerWindow_ = window;
  pointer_ = pt;
}

void HeadlessHost::PushMouseMove(WindowId window, POINT pt) { PushPointer(EventKind::MouseMove, window, pt, {}); }

void HeadlessHost::PushMousePress(WindowId window, POINT pt, MouseButton button) {
  PushPointer(EventKind::MouseDown, window, pt, button);
}

void HeadlessHost::PushMouseRelease(WindowId window, POINT pt, MouseButton button) {
  PushPointer(EventKind::MouseUp, window, pt, button);
}

void HeadlessHost::PushClick(WindowId window, POINT pt, MouseButton button) {
  PushMousePress(window, pt, button);
  PushMouseRelease(window, pt, button);
}

void HeadlessHost::PushDoubleClick(WindowId window, POINT pt, MouseButton button) {
  PushClick(window, pt, button);
  // Both clicks share a point, so no move comes between them, and the second press is stamped 100
  // ms after the first release.
  Pause(kDoubleClickGap);
  PushClick(window, pt, button);
}

void HeadlessHost::PushMouseLeave(WindowId window) {
  PushWindowEvent(window, EventKind::MouseLeave);
  // Forgetting the window makes the next press send a move first, even at the same point.
  if (pointerWindow_ == window) pointerWindow_ = 0;
}

void HeadlessHost::PushKeyDown(WindowId window, UINT vk, bool repeat) {
  Event event;
  event.kind = EventKind::KeyDown;
  event.window = window;
  event.vk = vk;
  event.repeat = repeat;
  Push(event);
}

void HeadlessHost::PushKeyUp(WindowId window, UINT vk) {
  Event event;
  event.kind = EventKind::KeyUp;
  event.window = window;
  event.vk = vk;
  Push(event);
}

void HeadlessHost::PushKeyPress(WindowId window, UINT vk) {
  PushKeyDown(window, vk);
  PushKeyUp(window, vk);
}

void HeadlessHost::PushWindowEvent(WindowId window, EventKind kind) {
  Event event;
  event.kind = kind;
  event.window = window;
  Push(event);
}

void HeadlessHost::PushScaleChanged(WindowId window, ScaleFactor scale) {
  Event event;
  event.kind = EventKind::ScaleChanged;
  event.window = window;
  event.scale = scale;
  Push(event);
}

void HeadlessHost::PushMoved(WindowId window, POINT position) {
  Event event;
  event.kind = EventKind::Moved;
  event.window = window;
  event.pt = position;
  Push(event);
}

// Apply does nothing with this event: after creation, the record's frame changes only through
// SetFrame.
void HeadlessHost::PushFrameChanged(WindowId window, bool desktopFrame) {
  Event event;
  event.kind = EventKind::FrameChanged;
  event.window = window;
  event.desktopFrame = desktopFrame;
  Push(event);
}

}  // namespace plat::host
