// Stock objects, pens, brushes and fonts, and the calls common to all objects.
#include <cstring>

#include "raster.h"
#include "state.h"

namespace plat::gdi {

// A brush that is not solid is still a valid brush; it just does not paint.
BrushPaint PaintOf(const Brush& brush) { return {true, brush.log.lbStyle == BS_SOLID, brush.log.lbColor}; }

// With `acceptColorIndex`, a small handle value is a system colour index plus one, so 6 means
// sysColors[5]. Zero stays free to mean no brush.
BrushPaint ResolveBrush(HBRUSH brush, bool acceptColorIndex) {
  const std::uintptr_t value = FromHandle(brush);
  if (acceptColorIndex && value >= 1 && value <= kSysColorCount) {
    return {true, true, Layer().sysColors[value - 1]};
  }
  const Brush* found = FindBrush(brush);
  return found ? PaintOf(*found) : BrushPaint{};
}

// Gives 0 when the operation ignores the pattern, so a null brush does not stop it. No value means
// that the operation needs a brush and the selected one does not paint.
std::optional<std::uint32_t> PatternFor(std::uint8_t rop, const Dc& dc, const Target& target) {
  if (!RopUsesPattern(rop)) return 0;
  const Brush* brush = SelectedObject<Brush>(dc.brush);
  if (!brush || !PaintOf(*brush).paints) return std::nullopt;
  return SolidPixel(target.mono, brush->log.lbColor);
}

}  // namespace plat::gdi

using namespace plat::gdi;

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= kStockCount) return nullptr;
  return Layer().stock[index];
}

// DCs are refused. Stock objects report success and stay alive, so callers may delete them without
// checking.
BOOL DeleteObject(HGDIOBJ handle) {
  GdiObject* object = FindObject(handle);
  if (!object || object->deletePending || std::holds_alternative<Dc>(object->body)) return FALSE;
  if (object->stock) return TRUE;
  if (const Bitmap* bitmap = std::get_if<Bitmap>(&object->body)) {
    // A bitmap selected into a DC is still its pixels: refused, as the platform does.
    if (bitmap->selectedInto) return FALSE;
  } else if (object->selections > 0) {
    // Some DC still draws with the object, so it stays in the table. From here on GetObjectW and
    // GetObjectType return 0 for it, and a second delete fails.
    object->deletePending = true;
    return TRUE;
  }
  Layer().objects.Remove(plat::FromHandle(handle));
  return TRUE;
}

namespace {

// A null buffer asks for the size needed. A buffer that is too small gets nothing rather than a
// part; the signed comparison also refuses negative sizes.
template <class T>
int CopyOut(const T& value, int size, LPVOID buffer) {
  if (!buffer) return sizeof(T);
  if (size < static_cast<int>(sizeof(T))) return 0;
  std::memcpy(buffer, &value, sizeof(T));
  return sizeof(T);
}

}  // namespace

int GetObjectW(HANDLE handle, int size, LPVOID buffer) {
  const GdiObject* object = FindObject(handle);
  if (!object || object->deletePending) return 0;
  if (const Pen* pen = std::get_if<Pen>(&object->body)) return CopyOut(pen->log, size, buffer);
  if (const Brush* brush = std::get_if<Brush>(&object->body)) return CopyOut(brush->log, size, buffer);
  if (const Font* font = std::get_if<Font>(&object->body)) return CopyOut(font->log, size, buffer);
  if (const Bitmap* bitmap = std::get_if<Bitmap>(&object->body)) {
    // Starts zeroed, so bmBits stays null and the pixels are not exposed. A monochrome bitmap 17
    // wide reports (17 + 15) / 16 * 2 = 4 bytes a row.
    BITMAP info{};
    info.bmWidth = bitmap->pixels->Width();
    info.bmHeight = bitmap->pixels->Height();
    // Device-dependent bitmaps have word-aligned rows.
    info.bmWidthBytes = bitmap->mono ? (info.bmWidth + 15) / 16 * 2 : info.bmWidth * 4;
    info.bmPlanes = 1;
    info.bmBitsPixel = bitmap->mono ? 1 : 32;
    return CopyOut(info, size, buffer);
  }
  return 0;
}

// The last return stands for bitmaps without a test, so a new kind of object needs its own check
// above it.
DWORD GetObjectType(HGDIOBJ handle) {
  const GdiObject* object = FindObject(handle);
  if (!object || object->deletePending) return 0;
  if (const Dc* dc = std::get_if<Dc>(&object->body)) return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
  if (std::holds_alternative<Pen>(object->body)) return OBJ_PEN;
  if (std::holds_alternative<Brush>(object->body)) return OBJ_BRUSH;
  if (std::holds_alternative<Font>(object->body)) return OBJ_FONT;
  return OBJ_BITMAP;
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  // Only solid and null pens one pixel wide (width 0 or 1) are drawn; other
  // pens are refused rather than drawn wrongly.
  if (!pen || (pen->lopnStyle != PS_SOLID && pen->lopnStyle != PS_NULL)) return nullptr;
  // The width is in x alone; y is not looked at.
  if (pen->lopnWidth.x < 0 || pen->lopnWidth.x > 1) return nullptr;
  return Issue<HPEN>(std::make_unique<GdiObject>(GdiObject{Pen{*pen}}));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  const LOGPEN pen{static_cast<UINT>(style), POINT{width, 0}, color};
  return CreatePenIndirect(&pen);
}

// Fields that have no meaning for the style are cleared, so GetObjectW returns 0 for them whatever
// the caller passed.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return nullptr;
  LOGBRUSH log = *brush;
  if (log.lbStyle == BS_NULL) log.lbColor = 0;
  log.lbHatch = 0;
  return Issue<HBRUSH>(std::make_unique<GdiObject>(GdiObject{Brush{log}}));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  const LOGBRUSH brush{BS_SOLID, color, 0};
  return CreateBrushIndirect(&brush);
}

// The log is copied, so the caller's structure may go away. A face name that fills the whole array
// loses its last character to the terminator.
HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  Font copy;
  copy.log = *font;
  // The caller's face name need not be terminated; ours always is.
  copy.log.lfFaceName[LF_FACESIZE - 1] = 0;
  return Issue<HFONT>(std::make_unique<GdiObject>(GdiObject{copy}));
}
