// Device contexts: creation, selection and drawing state.
#include <limits>
#include <utility>

#include "base/region.h"
#include "raster.h"
#include "state.h"
#include "window_system.h"

namespace plat::gdi {

namespace {

// Gives a partly filled DC the stock pen, brush and font and turns it into a handle. The three are
// copied to `held` because `dc` is moved away before they can be retained, and they are retained
// only if a handle was issued, so a failure leaves them untouched. Kind, surface and clip are the
// caller's to set first.
HDC NewDc(Dc dc) {
  State& s = Layer();
  dc.pen = static_cast<HPEN>(s.stock[BLACK_PEN]);
  dc.brush = static_cast<HBRUSH>(s.stock[WHITE_BRUSH]);
  dc.font = static_cast<HFONT>(s.stock[SYSTEM_FONT]);
  const HGDIOBJ held[] = {dc.pen, dc.brush, dc.font};
  const HDC hdc = Issue<HDC>(std::make_unique<GdiObject>(GdiObject{std::move(dc)}));
  if (hdc) {
    for (HGDIOBJ object : held) Retain(object);
  }
  return hdc;
}

void ShowBitmap(Dc& dc, HBITMAP handle, Bitmap& bitmap) {
  // A DC is the one way to write a bitmap's pixels.
  if (bitmap.borrowed) {
    // The copy must be made before dc.surface takes the pointer below, or the DC would draw into
    // the borrowed pixels.
    bitmap.pixels = std::make_shared<Surface>(bitmap.pixels->Clone());
    bitmap.borrowed = false;
  }
  dc.bitmap = handle;
  dc.surface = bitmap.pixels;
  dc.mono = bitmap.mono;
  dc.clip = {RECT{0, 0, bitmap.pixels->Width(), bitmap.pixels->Height()}};
}

// Puts `object` in place of `slot`, returning what the slot held.
template <class Handle>
HGDIOBJ Swap(Handle& slot, HGDIOBJ object) {
  const HGDIOBJ previous = slot;
  // Retained before the old one is released, so selecting the object already held never lets go of
  // it in between.
  Retain(object);
  slot = static_cast<Handle>(object);
  Release(previous);
  return previous;
}

HGDIOBJ SelectBitmap(HDC hdc, Dc& dc, HBITMAP handle, Bitmap& bitmap) {
  if (dc.kind != DcKind::Memory) return nullptr;
  // Tested before selectedInto, which would otherwise refuse a bitmap this same DC already holds.
  if (handle == dc.bitmap) return handle;
  // A bitmap is drawn through one DC at a time; the shared default bitmap
  // is the exception.
  if (bitmap.selectedInto) return nullptr;
  const HBITMAP previous = dc.bitmap;
  // Frees the old bitmap for other DCs. The default bitmap is never marked, so several memory DCs
  // can hold it at once.
  if (Bitmap* old = FindBitmap(previous); old && old->selectedInto == hdc) old->selectedInto = nullptr;
  if (handle != Layer().defaultBitmap) bitmap.selectedInto = hdc;
  ShowBitmap(dc, handle, bitmap);
  return previous;
}

}  // namespace

HDC CreateSurfaceDc(std::shared_ptr<Surface> surface, POINT origin, std::span<const RECT> clip, ScaleFactor scale) {
  if (!surface) return nullptr;
  Dc dc;
  dc.kind = DcKind::Surface;
  dc.surface = std::move(surface);
  dc.scale = scale;
  dc.origin = origin;
  // Region turns overlapping rectangles into disjoint bands, so XOR drawing does not invert a
  // pixel twice.
  dc.clip = Region(clip).Rects();
  return NewDc(std::move(dc));
}

// Replaces the clip outright instead of narrowing the old one; an empty span leaves an empty clip.
bool SetSurfaceDcClip(HDC hdc, std::span<const RECT> clip) {
  Dc* dc = FindDc(hdc);
  if (!dc || dc->kind != DcKind::Surface) return false;
  dc->clip = Region(clip).Rects();
  return true;
}

bool DestroySurfaceDc(HDC hdc) {
  const Dc* dc = FindDc(hdc);
  if (!dc || dc->kind != DcKind::Surface) return false;
  FreeDc(hdc);
  return true;
}

// Keeps the bare pointer without owning it, so `source` must outlive its use here. With null,
// GetDC for a window returns null.
void SetWindowDcSource(WindowDcSource* source) { Layer().windowDcs = source; }

}  // namespace plat::gdi

using namespace plat::gdi;

HDC CreateCompatibleDC(HDC hdc) {
  // A null `hdc` is allowed; a given one is only checked for validity, and nothing is taken from
  // it.
  if (hdc && !FindDc(hdc)) return nullptr;
  const HBITMAP initial = Layer().defaultBitmap;
  Dc dc;
  ShowBitmap(dc, initial, *FindBitmap(initial));
  return NewDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  const Dc* dc = FindDc(hdc);
  // Window DCs go back through ReleaseDC or the window system.
  if (!dc || dc->kind != DcKind::Memory) return FALSE;
  FreeDc(hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (hwnd) {
    WindowDcSource* source = Layer().windowDcs;
    return source ? source->GetWindowDc(hwnd) : nullptr;
  }
  // Without a window the DC stands for the whole display and gets no surface; ReleaseDC frees it.
  Dc dc;
  dc.kind = DcKind::Display;
  return NewDc(std::move(dc));
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  const Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  // Checked before `hwnd`, so a display DC is freed whatever window is passed with it.
  if (dc->kind == DcKind::Display) {
    FreeDc(hdc);
    return 1;
  }
  WindowDcSource* source = Layer().windowDcs;
  return hwnd && source ? source->ReleaseWindowDc(hwnd, hdc) : 0;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
  Dc* dc = FindDc(hdc);
  GdiObject* object = FindObject(handle);
  if (!dc || !object || object->deletePending) return nullptr;
  if (std::holds_alternative<Pen>(object->body)) return Swap(dc->pen, handle);
  if (std::holds_alternative<Brush>(object->body)) return Swap(dc->brush, handle);
  if (std::holds_alternative<Font>(object->body)) return Swap(dc->font, handle);
  if (Bitmap* bitmap = std::get_if<Bitmap>(&object->body)) {
    return SelectBitmap(hdc, *dc, static_cast<HBITMAP>(handle), *bitmap);
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  const Dc* dc = FindDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_FONT: return dc->font;
    case OBJ_BITMAP: return dc->bitmap;
    default: return nullptr;
  }
}

int GetDeviceCaps(HDC hdc, int index) {
  if (!FindDc(hdc)) return 0;
  switch (index) {
    case HORZRES: return Layer().screen.cx;
    case VERTRES: return Layer().screen.cy;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    // Fixed at 96 because drawing coordinates are logical pixels; the DC's scale is kept apart
    // from this.
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

int SetBkMode(HDC hdc, int mode) {
  Dc* dc = FindDc(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->bkMode, mode);
}

int GetBkMode(HDC hdc) {
  const Dc* dc = FindDc(hdc);
  return dc ? dc->bkMode : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  Dc* dc = FindDc(hdc);
  // BitBlt uses this colour too: on the destination it paints monochrome 1 bits, and on a colour
  // source it is the key that pixels are compared with when the target is monochrome.
  return dc ? std::exchange(dc->bkColor, color) : CLR_INVALID;
}

COLORREF GetBkColor(HDC hdc) {
  const Dc* dc = FindDc(hdc);
  return dc ? dc->bkColor : CLR_INVALID;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  Dc* dc = FindDc(hdc);
  return dc ? std::exchange(dc->textColor, color) : CLR_INVALID;
}

COLORREF GetTextColor(HDC hdc) {
  const Dc* dc = FindDc(hdc);
  return dc ? dc->textColor : CLR_INVALID;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->viewportOrg;
  dc->viewportOrg = {x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
  const Dc* dc = FindDc(hdc);
  if (!dc || !origin) return FALSE;
  *origin = dc->viewportOrg;
  return TRUE;
}

int GetClipBox(HDC hdc, LPRECT rect) {
  Dc* dc = FindDc(hdc);
  if (!dc || !rect) return ERROR;
  const std::optional<Target> target = TargetOf(*dc);
  if (!target) {
    // The display: the whole screen.
    *rect = {0, 0, Layer().screen.cx, Layer().screen.cy};
    return SIMPLEREGION;
  }
  // Starts inside out, so the first piece replaces all four sides. {0,0,10,10} and {20,5,30,15}
  // then give {0,0,30,15}.
  Box bounds{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  int pieces = 0;
  for (const RECT& c : target->clip) {
    const Box piece{std::max<std::int64_t>(c.left, 0), std::max<std::int64_t>(c.top, 0),
                    std::min<std::int64_t>(c.right, target->Width()), std::min<std::int64_t>(c.bottom, target->Height())};
    // A piece wholly off the surface is not counted, so it cannot turn a simple region into a
    // complex one.
    if (piece.Empty()) continue;
    ++pieces;
    bounds = {std::min(bounds.left, piece.left), std::min(bounds.top, piece.top), std::max(bounds.right, piece.right),
              std::max(bounds.bottom, piece.bottom)};
  }
  if (pieces == 0) {
    *rect = {};
    return NULLREGION;
  }
  // The clip is in surface coordinates, and subtracting dx and dy gives logical ones: a left edge
  // at 5 with dx 20 becomes -15. The 64-bit result is clamped, so an extreme origin saturates
  // instead of wrapping.
  const auto logical = [](std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
  };
  *rect = {logical(bounds.left - target->dx), logical(bounds.top - target->dy), logical(bounds.right - target->dx),
           logical(bounds.bottom - target->dy)};
  return pieces == 1 ? SIMPLEREGION : COMPLEXREGION;
}
