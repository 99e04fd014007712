// Invalidation, the paint cycle and the DCs of windows.
#include "user/painting.h"

#include <algorithm>

#include "gdi/window_system.h"
#include "user/top_level.h"
#include "user/window_frame.h"
#include "user/window_system.h"
#include "win/rect.h"
#include "win/user.h"
#include "win/window_styles.h"

namespace plat::user {

namespace {

// Collects what must be redrawn in each window's update region, in client coordinates, and hands
// it out again as clipped DCs. InvalidateRect and RedrawWindow add to the regions; the message
// loop finds windows through NextWindowToPaint, while UpdateWindow sends WM_PAINT straight away.
// BeginPaint empties the region and opens a DC on the top-level window's surface, limited to what
// is both invalid and visible. Each open DC is recorded in the window system until CloseDC removes
// it and marks its bounds for the next present, so every BeginPaint needs its EndPaint.
enum class Children { None, Overlapped, All };

void InvalidateWindow(HWND hwnd, const RECT* rect, bool erase, Children children) {
  WindowSystem& ws = WindowSystem::Get();
  Window* w = ws.Find(hwnd);
  if (!w) return;
  const RECT client{0, 0, w->Width(), w->Height()};
  RECT area;
  // Cutting to the client area keeps the update region inside the window. A rectangle wholly
  // outside it changes nothing, not even the erase flag.
  if (!IntersectRect(&area, rect ? rect : &client, &client)) return;
  w->update.Add(area);
  w->eraseNeeded = w->eraseNeeded || erase;
  if (children == Children::None || (children == Children::Overlapped && (w->style & WS_CLIPCHILDREN))) return;
  const RECT screenArea = ClientRectToScreen(hwnd, area);
  for (HWND child : std::vector<HWND>(w->children)) {
    const Window* c = ws.Find(child);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    const RECT screenChild = ScreenRect(child);
    RECT overlap;
    if (!IntersectRect(&overlap, &screenArea, &screenChild)) continue;
    // Screen coordinates are the common ground between parent and child. If the area covers 0 to
    // 80 on both screen axes and the child starts at 50,50 and is 100 wide and high, the overlap
    // is 50 to 80, which the child receives as 0 to 30.
    const RECT childArea = ScreenRectToClient(child, overlap);
    InvalidateWindow(child, &childArea, erase, children);
  }
}

// The part of the top-level surface that the window may draw on: its client
// area within every ancestor's, less its children with WS_CLIPCHILDREN and
// less the siblings above it with WS_CLIPSIBLINGS.
Region VisibleRegion(HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  Region region{kUpdatePieces};
  // The window must exist, since the lookups here are not checked; GetWindowDc and BeginPaint both
  // make sure of it first.
  const RECT rootScreen = WindowRectOf(*ws.Find(RootOf(hwnd)));
  auto toSurface = [&](RECT r) {
    OffsetRect(&r, -rootScreen.left, -rootScreen.top);
    return r;
  };
  RECT visible = toSurface(ScreenRect(hwnd));
  for (const Window* a = ws.Find(ws.Find(hwnd)->parent); a; a = ws.Find(a->parent)) {
    const RECT ancestor = toSurface(ScreenRect(a->handle));
    IntersectRect(&visible, &visible, &ancestor);
  }
  region.Add(visible);
  const Window* w = ws.Find(hwnd);
  if (w->style & WS_CLIPCHILDREN) {
    for (HWND child : w->children) {
      if (IsWindowVisible(child)) region.Subtract(toSurface(ScreenRect(child)));
    }
  }
  if ((w->style & WS_CLIPSIBLINGS) && w->parent) {
    for (HWND sibling : ws.Find(w->parent)->children) {
      // Children are listed from the top of the z-order down, so the siblings before this window
      // cover it and those after it do not.
      if (sibling == hwnd) break;
      if (IsWindowVisible(sibling)) region.Subtract(toSurface(ScreenRect(sibling)));
    }
  }
  return region;
}

// `clip` is in coordinates of the top-level window's surface, not of `hwnd`. The bounds of its
// pieces are recorded with the DC, because CloseDC marks that whole rectangle dirty whatever was
// actually drawn.
HDC OpenDC(HWND hwnd, const std::vector<RECT>& clip) {
  WindowSystem& ws = WindowSystem::Get();
  Window* root = ws.Find(RootOf(hwnd));
  const HDC hdc = gdi::CreateSurfaceDc(SurfaceOf(*root), OriginInRoot(hwnd), clip, root->top->scale);
  if (!hdc) return nullptr;
  RECT bounds{};
  for (const RECT& r : clip) UnionRect(&bounds, &bounds, &r);
  ws.windowDCs.push_back({hdc, hwnd, bounds});
  return hdc;
}

// What was drawn through the DC is shown at the next present.
bool CloseDC(HDC hdc) {
  WindowSystem& ws = WindowSystem::Get();
  const auto it =
      std::find_if(ws.windowDCs.begin(), ws.windowDCs.end(), [&](const auto& e) { return e.hdc == hdc; });
  if (it == ws.windowDCs.end()) return false;
  // Copied because erasing the entry invalidates the iterator, and its window and bounds are still
  // needed.
  const WindowSystem::WindowDC record = *it;
  ws.windowDCs.erase(it);
  MarkDirty(RootOf(record.hwnd), record.bounds);
  gdi::DestroySurfaceDc(hdc);
  return true;
}

// A minimised window paints itself (its icon) but none of its children.
bool ShowsChildren(const Window& w) { return !w.top || !w.top->minimized; }

void UpdateTree(HWND hwnd) {
  if (UpdateRegion::WindowsWithUpdates() == 0) return;
  WindowSystem& ws = WindowSystem::Get();
  const Window* w = ws.Find(hwnd);
  if (!w || !IsWindowVisible(hwnd)) return;
  if (!w->update.Empty()) SendMessageW(hwnd, WM_PAINT, 0, 0);
  // The WM_PAINT handler may have destroyed the window, so it is looked up again before its
  // children are read. The loop below walks a copy of the list, since handlers may add or remove
  // children; one that is gone by then is skipped by its own lookup.
  if (!(w = ws.Find(hwnd)) || !ShowsChildren(*w)) return;
  for (HWND child : std::vector<HWND>(w->children)) UpdateTree(child);
}

HWND FindPaintable(HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  const Window* w = ws.Find(hwnd);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  // A parent is reported before its children, so what they draw afterwards lands on top of its
  // background.
  if (!w->update.Empty()) return hwnd;
  if (!ShowsChildren(*w)) return nullptr;
  for (HWND child : w->children) {
    if (HWND found = FindPaintable(child)) return found;
  }
  return nullptr;
}

// GetDC and ReleaseDC of the drawing layer hand windows to this source.
class WindowDcs final : public gdi::WindowDcSource {
 public:
  WindowDcs() { gdi::SetWindowDcSource(this); }
  ~WindowDcs() override { gdi::SetWindowDcSource(nullptr); }
  HDC GetWindowDc(HWND hwnd) override {
    if (!IsWindow(hwnd)) return nullptr;
    return OpenDC(hwnd, VisibleRegion(hwnd).Rects());
  }
  int ReleaseWindowDc(HWND, HDC hdc) override { return CloseDC(hdc) ? 1 : 0; }
};

}  // namespace

std::unique_ptr<gdi::WindowDcSource> MakeWindowDcSource() { return std::make_unique<WindowDcs>(); }

void InvalidateTree(HWND hwnd, const RECT* rect, bool erase, bool allChildren) {
  InvalidateWindow(hwnd, rect, erase, allChildren ? Children::All : Children::Overlapped);
}

HWND NextWindowToPaint(HWND within) {
  if (UpdateRegion::WindowsWithUpdates() == 0) return nullptr;
  WindowSystem& ws = WindowSystem::Get();
  if (within) return FindPaintable(within);
  for (HWND top : ws.topLevels) {
    if (HWND found = FindPaintable(top)) return found;
  }
  return nullptr;
}

void ForgetPaintDCs(HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  std::vector<HDC> open;
  // The handles are gathered first because CloseDC erases from the list being walked here.
  for (const auto& record : ws.windowDCs) {
    if (record.hwnd == hwnd) open.push_back(record.hdc);
  }
  for (HDC hdc : open) CloseDC(hdc);
}

}  // namespace plat::user

using plat::user::Window;
using plat::user::WindowSystem;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  WindowSystem& ws = WindowSystem::Get();
  if (!hwnd) {
    // A null window means every top-level window in full, with all children included even where a
    // parent has WS_CLIPCHILDREN.
    for (HWND top : std::vector<HWND>(ws.topLevels)) plat::user::InvalidateTree(top, nullptr, erase, true);
    return TRUE;
  }
  if (!ws.Find(hwnd)) return FALSE;
  plat::user::InvalidateTree(hwnd, rect, erase != FALSE, false);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = WindowSystem::Get().Find(hwnd);
  if (!w) return FALSE;
  if (rect) {
    w->update.Subtract(*rect);
  } else {
    w->update.Clear();
  }
  // With nothing left to paint, the erase request lapses too; kept, it would make a later
  // invalidation erase without having asked for it.
  if (w->update.Empty()) w->eraseNeeded = false;
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  plat::user::UpdateTree(hwnd);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  using plat::user::Children;
  // Regions are not offered by the drawing layer; rectangles cover every use.
  if (region || !IsWindow(hwnd)) return FALSE;
  // The steps run in a fixed order, whatever the mix of flags: invalidate, validate, cancel the
  // erase, then paint at once what is left.
  if (flags & RDW_INVALIDATE) {
    const Children children = (flags & RDW_ALLCHILDREN)   ? Children::All
                              : (flags & RDW_NOCHILDREN) ? Children::None
                                                         : Children::Overlapped;
    plat::user::InvalidateWindow(hwnd, rect, (flags & RDW_ERASE) != 0, children);
  }
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
  if (flags & RDW_NOERASE) {
    if (Window* w = WindowSystem::Get().Find(hwnd)) w->eraseNeeded = false;
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) plat::user::UpdateTree(hwnd);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  WindowSystem& ws = WindowSystem::Get();
  Window* w = ws.Find(hwnd);
  if (!w || !paint) return nullptr;
  const plat::Region area = w->update.Area();
  const bool erase = w->eraseNeeded;
  // Cleared before WM_ERASEBKGND is sent and before the caller draws, so whatever is invalidated
  // meanwhile stays for the next paint.
  w->update.Clear();
  w->eraseNeeded = false;

  const POINT origin = plat::user::OriginInRoot(hwnd);
  const plat::Region visible = plat::user::VisibleRegion(hwnd);
  std::vector<RECT> clip;
  // Update rectangles move from client to surface coordinates and are cut against each visible
  // piece. With the origin at 10,20, an update of 0,0,50,50 becomes 10,20,60,70; if the window is
  // visible only from x = 30, the piece 30,20,60,70 is kept.
  for (RECT r : area.Rects()) {
    OffsetRect(&r, origin.x, origin.y);
    for (const RECT& v : visible.Rects()) {
      RECT piece;
      if (IntersectRect(&piece, &r, &v)) clip.push_back(piece);
    }
  }
  *paint = {};
  paint->hdc = plat::user::OpenDC(hwnd, clip);
  // Stays in client coordinates and covers the whole update area, including parts that other
  // windows hide.
  paint->rcPaint = area.Bounds();
  if (paint->hdc && erase) {
    // A handler that returns 0 has not erased, so fErase tells the painter to do it.
    paint->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0;
  }
  return paint->hdc;
}

// FALSE when the DC is not an open window DC, for example on a second call with the same
// structure.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  return paint && plat::user::CloseDC(paint->hdc);
}

HWND WindowFromDC(HDC hdc) {
  for (const auto& record : WindowSystem::Get().windowDCs) {
    if (record.hdc == hdc) return record.hwnd;
  }
  return nullptr;
}
