#include "user/top_level.h"

#include <algorithm>

#include "gdi/window_system.h"
#include "user/builtin_controls.h"
#include "user/window_frame.h"
#include "user/window_system.h"
#include "win/rect.h"
#include "win/window_styles.h"

namespace plat::user {

bool IsTransientPopup(const Window& w) {
  return (w.style & WS_POPUP) && !(w.style & WS_CAPTION) && (w.exStyle & WS_EX_TOOLWINDOW);
}

namespace {

RECT WholeWindow(const Window& w) {
  const RECT r = WindowRectOf(w);
  return {0, 0, r.right - r.left, r.bottom - r.top};
}

bool FitsSurface(const RECT& window, ScaleFactor scale) {
  return scale.ToDevice(window.right - window.left) * scale.ToDevice(window.bottom - window.top) <=
         Surface::kMaxPixels;
}

SIZE DeviceSize(const Window& w) {
  const RECT whole = WholeWindow(w);
  return SIZE{static_cast<LONG>(w.top->scale.ToDevice(whole.right)),
              static_cast<LONG>(w.top->scale.ToDevice(whole.bottom))};
}

// A surface of the host window's own, where it has one, for the pixels the
// window already has: the host then shows them from where they are drawn.
void MoveToHostSurface(Window& w, host::Host& host) {
  if (!w.top->surface) return;
  const SIZE size = DeviceSize(w);
  std::optional<Surface> surface = host.CreateSurface(w.top->hostWindow, size);
  if (!surface || surface->Width() != w.top->surface->Width() || surface->Height() != w.top->surface->Height()) return;
  std::ranges::copy(w.top->surface->Pixels(), surface->Pixels().begin());
  // DCs still open on the old pixels keep them alive and draw there harmlessly.
  w.top->surface = std::make_shared<Surface>(std::move(*surface));
}

}  // namespace

bool MakeTopLevel(Window& w) {
  host::Host* host = CurrentHost();
  const ScaleFactor scale = host ? host->DeviceScale() : ScaleFactor();
  if (!FitsSurface(w.rect, scale)) return false;
  w.top = std::make_unique<TopLevel>();
  w.top->scale = scale;
  // The rectangle given is the whole window; the client area is what the frame leaves.
  const RECT f = FrameInsets(w.style, !host || host->DrawsFrames());
  w.top->frame = f;
  w.rect = {w.rect.left + f.left, w.rect.top + f.top, std::max(w.rect.left + f.left, w.rect.right - f.right),
            std::max(w.rect.top + f.top, w.rect.bottom - f.bottom)};
  return true;
}

std::shared_ptr<Surface> SurfaceOf(Window& w) {
  host::Host* host = CurrentHost();
  const host::WindowId id = host ? w.top->hostWindow : 0;
  if (!w.top->surface) {
    const SIZE size = DeviceSize(w);
    std::optional<Surface> surface = id ? host->CreateSurface(id, size) : std::nullopt;
    if (!surface) surface = Surface::Create(size.cx, size.cy);
    if (surface) w.top->surface = std::make_shared<Surface>(std::move(*surface));
  } else if (id) {
    host->AwaitSurface(id);
  }
  return w.top->surface;
}

namespace {

void MarkAllDirty(Window& w) {
  w.top->dirty = WholeWindow(w);
  MarkFrameDirty(w);
}

}  // namespace

void DropSurface(Window& w) {
  // DCs still open on the old pixels keep them alive and draw there harmlessly.
  w.top->surface.reset();
  MarkAllDirty(w);
}

namespace {

void Rescale(Window& w, ScaleFactor scale) {
  if (w.top->scale == scale || !FitsSurface(WindowRectOf(w), scale)) return;
  w.top->scale = scale;
  DropSurface(w);
  RedrawWindow(w.handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace

void RescaleTopLevel(HWND top, ScaleFactor scale) {
  if (Window* w = WindowSystem::Get().Find(top); w && w->top) Rescale(*w, scale);
}

void ReframeTopLevel(HWND top, bool desktopFrame) {
  Window* w = WindowSystem::Get().Find(top);
  if (!w || !w->top) return;
  const RECT f = FrameInsets(w->style, desktopFrame);
  if (EqualRect(&f, &w->top->frame)) return;
  const RECT whole{w->rect.left - f.left, w->rect.top - f.top, w->rect.right + f.right, w->rect.bottom + f.bottom};
  if (!FitsSurface(whole, w->top->scale)) return;
  w->top->frame = f;
  DropSurface(*w);
  if (host::Host* host = CurrentHost(); host && w->top->hostWindow) host->SetFrame(w->top->hostWindow, f);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void ShowHostWindow(Window& w, host::ShowMode mode) {
  host::Host* host = CurrentHost();
  if (!host) return;
  // Hosts make windows at a fixed size: one sized anew while hidden (a tip
  // for another text) is made anew at its next show.
  if (w.top->hostWindow && mode != host::ShowMode::Hidden &&
      (w.top->hostSize.cx != w.Width() || w.top->hostSize.cy != w.Height())) {
    DestroyHostWindow(w);
  }
  if (!w.top->hostWindow) {
    if (mode == host::ShowMode::Hidden) return;
    // The desktop's scale may have changed since the window was made (a
    // tooltip made at start-up and first shown later): the host window is
    // made at the scale of now, and the pixels must be too.
    Rescale(w, host->DeviceScale());
    host::WindowSpec spec;
    spec.title = w.text;
    spec.position = {w.rect.left, w.rect.top};
    spec.clientSize = {w.Width(), w.Height()};
    spec.minimizeBox = (w.style & WS_MINIMIZEBOX) != 0;
    spec.frame = w.top->frame;
    spec.popup = IsTransientPopup(w);
    spec.grabsInput = spec.popup && w.cls && w.cls->name == kMenuClass;
    if (const Window* owner = WindowSystem::Get().Find(w.owner ? RootOf(w.owner) : nullptr); owner && owner->top) {
      spec.owner = owner->top->hostWindow;
    }
    spec.scale = w.top->scale;
    w.top->hostWindow = host->CreateTopLevel(spec);
    if (!w.top->hostWindow) return;
    WindowSystem::Get().hostWindows.push_back({w.top->hostWindow, w.handle});
    w.top->hostSize = spec.clientSize;
    MoveToHostSurface(w, *host);
    UpdateHostIcon(w);
  }
  host->Show(w.top->hostWindow, mode);
  if (mode != host::ShowMode::Hidden) MarkAllDirty(w);
}

void MoveHostWindow(const Window& w) {
  if (host::Host* host = CurrentHost(); host && w.top->hostWindow) {
    host->Move(w.top->hostWindow, {w.rect.left, w.rect.top});
  }
}

void DestroyHostWindow(Window& w) {
  if (!w.top->hostWindow) return;
  std::erase_if(WindowSystem::Get().hostWindows, [&](const auto& made) { return made.id == w.top->hostWindow; });
  if (host::Host* host = CurrentHost()) host->DestroyTopLevel(w.top->hostWindow);
  w.top->hostWindow = 0;
}

void UpdateHostTitle(const Window& w) {
  if (host::Host* host = CurrentHost(); host && w.top && w.top->hostWindow) host->SetTitle(w.top->hostWindow, w.text);
}

void UpdateHostIcon(const Window& w) {
  host::Host* host = CurrentHost();
  if (!host || !w.top || !w.top->hostWindow) return;
  const HICON icon = w.top->bigIcon ? w.top->bigIcon : w.top->smallIcon;
  if (!icon) return;
  if (auto image = gdi::IconImage(icon)) host->SetIcon(w.top->hostWindow, *image);
}

HWND TopLevelOfHostWindow(host::WindowId id) {
  for (const auto& made : WindowSystem::Get().hostWindows) {
    if (made.id == id) return made.hwnd;
  }
  return nullptr;
}

void MarkDirty(HWND top, const RECT& rect) {
  Window* w = WindowSystem::Get().Find(top);
  if (!w || !w->top) return;
  const RECT whole = WholeWindow(*w);
  RECT changed;
  if (!IntersectRect(&changed, &rect, &whole)) return;
  UnionRect(&w->top->dirty, &w->top->dirty, &changed);
  WindowSystem::Get().unpresented = true;
}

void MarkFrameDirty(Window& w) {
  w.top->frameDirty = true;
  WindowSystem::Get().unpresented = true;
}

void PresentDirty() {
  WindowSystem& ws = WindowSystem::Get();
  if (!ws.host || !ws.unpresented) return;
  ws.unpresented = false;
  // By index: drawing a frame sends messages, which may make or destroy windows.
  for (std::size_t i = 0; i < ws.hostWindows.size(); ++i) {
    Window* w = ws.Find(ws.hostWindows[i].hwnd);
    // A window not shown now is marked whole when it is shown again.
    if (!w || !(w->style & WS_VISIBLE) || w->top->minimized) continue;
    PaintFrameIfDirty(*w);
    if (!w->top->surface || IsRectEmpty(&w->top->dirty)) continue;
    ws.host->Present(w->top->hostWindow, *w->top->surface, w->top->dirty);
    w->top->dirty = {};
  }
}

}  // namespace plat::user
