// The objects behind the drawing layer's handles.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "base/scale_factor.h"
#include "base/surface.h"
#include "windows.h"

namespace plat::text {
class RealizedFont;
}  // namespace plat::text

namespace plat::gdi {

struct Pen {
  LOGPEN log{};
};

struct Brush {
  LOGBRUSH log{};
  // A system colour brush follows its colour when the colours change.
  int sysColor = -1;
};

struct Font {
  LOGFONTW log{};
  // The realised fonts last asked for: at scale 1 (text is laid out there),
  // and at one other scale (scaled targets draw there). `log` never changes
  // once the font is made and the font cache keeps every font it realised,
  // so the pointers stay good; they save building and hashing a request on
  // every call that draws or measures text.
  mutable text::RealizedFont* realized = nullptr;
  mutable text::RealizedFont* realizedScaled = nullptr;
  mutable ScaleFactor realizedScale;
};

// A colour bitmap holds 0xAARRGGBB pixels; a monochrome one holds 0x000000
// for 0 bits and 0xFFFFFF for 1 bits, so that both draw through the same code.
struct Bitmap {
  std::shared_ptr<Surface> pixels;
  bool mono = false;
  HDC selectedInto = nullptr;
  // The pixels are an icon's too (GetIconInfo hands them out to be measured
  // far more often than drawn on): they are copied before a DC draws into
  // them.
  bool borrowed = false;
};

enum class DcKind {
  Memory,   // draws into its selected bitmap
  Surface,  // draws into a window's surface, made by the window system
  Display,  // the screen: no pixels of ours, draws nothing
};

struct Dc {
  DcKind kind = DcKind::Memory;
  // The pixels drawn into: the selected bitmap's or the window's surface; kept
  // alive by the DC so that a DC used late never touches freed pixels.
  std::shared_ptr<Surface> surface;
  bool mono = false;
  HBITMAP bitmap = nullptr;
  // Device origin in surface coordinates (a window's client origin).
  POINT origin{};
  // Visible rectangles in surface coordinates, disjoint. Memory DCs see their
  // whole bitmap; window DCs see what the window system sets.
  std::vector<RECT> clip;
  // Device pixels per logical pixel of the surface: a top-level window's
  // surface is device-sized, while origin and clip stay logical.
  ScaleFactor scale;

  int bkMode = OPAQUE;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF textColor = 0;
  POINT position{};
  POINT viewportOrg{};
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
};

struct GdiObject {
  std::variant<Dc, Bitmap, Pen, Brush, Font> body;
  // Stock objects are shared and never freed.
  bool stock = false;
  // How many DCs have it selected; a pen, brush or font deleted while
  // selected is freed when the last DC lets go of it.
  int selections = 0;
  bool deletePending = false;
};

// An icon or cursor. A colour icon has a colour image and an AND mask of the
// same size; a monochrome icon has no colour image and a double-height mask,
// AND bits over XOR bits. Masks hold 0xFFFFFF where the AND bit is 1.
struct Icon {
  bool isIcon = true;
  POINT hotSpot{};
  int width = 0;
  int height = 0;
  // The pixels never change once made: copies of an icon share them.
  std::shared_ptr<const Surface> color;  // null for a monochrome icon
  std::shared_ptr<const Surface> mask;
  // Some pixel of the colour image has a non-zero alpha: drawn blended.
  bool alpha = false;
  // Shared icons (LoadIcon, LoadCursor, LR_SHARED) are never destroyed.
  bool shared = false;
  // The resource ordinal of a system cursor or icon (IDC_*, IDI_*); 0 otherwise.
  WORD systemId = 0;
};

}  // namespace plat::gdi
