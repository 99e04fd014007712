// What the window system uses of the drawing layer: DCs on window surfaces,
// the window DC hook, icon and cursor images for the desktop, system colours
// and the screen size.
#pragma once

#include <memory>
#include <optional>
#include <span>

#include "base/scale_factor.h"
#include "base/surface.h"
#include "windows.h"

namespace plat::gdi {

// A DC drawing into `surface` with its device origin at `origin` and clipped
// to the union of `clip`, both in surface coordinates. It keeps the surface
// alive; the window system frees it with DestroySurfaceDc (DeleteDC refuses
// it). Null when the surface is null. A scaled surface holds `scale` device
// pixels per surface coordinate; its users still draw in logical pixels.
HDC CreateSurfaceDc(std::shared_ptr<Surface> surface, POINT origin, std::span<const RECT> clip,
                    ScaleFactor scale = {});
bool SetSurfaceDcClip(HDC hdc, std::span<const RECT> clip);
bool DestroySurfaceDc(HDC hdc);

// GetDC and ReleaseDC serve the screen themselves and hand windows to the
// window system's source.
class WindowDcSource {
 public:
  virtual ~WindowDcSource() = default;
  virtual HDC GetWindowDc(HWND hwnd) = 0;
  // Returns 1 when the DC was released, 0 otherwise.
  virtual int ReleaseWindowDc(HWND hwnd, HDC hdc) = 0;
};
// Null unhooks; the source must outlive its installation.
void SetWindowDcSource(WindowDcSource* source);

// An icon as a 32-bit image with alpha, as the desktop shows it: pixels the
// mask leaves transparent have alpha 0, the others their own alpha (alpha
// icons) or 255.
std::optional<Surface> IconImage(HICON icon);

// A cursor: the system cursor it stands for (an IDC_* ordinal), or 0 with its
// image and hot spot.
struct CursorShape {
  WORD systemId = 0;
  Surface image;
  POINT hotSpot{};
};
std::optional<CursorShape> CursorShapeOf(HCURSOR cursor);

// SetSysColors lives in the window system and calls this; the system colour
// brushes follow. False for an index out of range.
bool SetSysColorValue(int index, COLORREF color);
void SetScreenSize(SIZE size);

}  // namespace plat::gdi
