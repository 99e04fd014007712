// Icons and cursors: creation from bitmaps, their information, drawing.
#include <algorithm>
#include <vector>

#include "base/pixel_blend.h"
#include "device_scale/scaled_icon.h"
#include "icon_draw.h"
#include "state.h"
#include "window_system.h"

namespace plat::gdi {

// The alpha is a pixel's top byte. One non-zero value anywhere is enough, so only an image without
// alpha is read to its end.
bool HasAlpha(const Surface& image) {
  for (const std::uint32_t pixel : image.Pixels()) {
    if (pixel >> 24) return true;
  }
  return false;
}

// Each destination pixel takes the source pixel at its scaled position, rounded down. Going from
// 16 to 32 wide, column 31 reads 31 * 16 / 32 = 15, so the index stays below the source width. The
// products are 64-bit because position times size can exceed an int.
std::optional<Surface> Resample(const Surface& image, int width, int height) {
  std::optional<Surface> out = Surface::Create(width, height);
  // An empty source has no row to read, so the new surface is returned as it was created.
  if (!out || image.Width() == 0 || image.Height() == 0) return out;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* in = image.Row(static_cast<int>(std::int64_t{y} * image.Height() / height));
    std::uint32_t* row = out->Row(y);
    for (int x = 0; x < width; ++x) row[x] = in[std::int64_t{x} * image.Width() / width];
  }
  return out;
}

// Takes over both surfaces. The size and the alpha test must be read before `color` is moved into
// its shared pointer. `hotSpot` counts for cursors only.
Icon ColorIcon(Surface color, Surface mask, bool isIcon, POINT hotSpot) {
  Icon icon;
  icon.isIcon = isIcon;
  icon.width = color.Width();
  icon.height = color.Height();
  icon.hotSpot = isIcon ? POINT{icon.width / 2, icon.height / 2} : hotSpot;
  icon.alpha = HasAlpha(color);
  icon.color = std::make_shared<const Surface>(std::move(color));
  icon.mask = std::make_shared<const Surface>(std::move(mask));
  return icon;
}

// Works in one of three ways: smooth drawing on a scaled colour target, blending for images with
// alpha, or the classic AND then XOR. A mask bit of 1 keeps the destination and 0 blackens it,
// then the image is XORed in, so a white image pixel over a kept one inverts it.
void PaintIcon(const Target& target, std::int64_t x, std::int64_t y, const Icon& icon, int width, int height,
               UINT flags) {
  if (width <= 0 || height <= 0 || icon.width <= 0 || icon.height <= 0) return;
  // A monochrome icon keeps its image as the lower half of the mask.
  const Surface& image = icon.color ? *icon.color : *icon.mask;
  const int imageTop = icon.color ? 0 : icon.height;
  // Alpha replaces the mask, but only when the image is drawn: an alpha icon drawn with DI_MASK
  // alone still goes through its mask.
  const bool blend = icon.alpha && (flags & DI_IMAGE);
  const bool useMask = (flags & DI_MASK) && !blend;
  // Smooth drawing needs both the mask and the image, so a call for just one of them falls through
  // to the per-pixel path, as monochrome targets do.
  if (target.Scaled() && !target.mono && (flags & DI_NORMAL) == DI_NORMAL) {
    PaintIconSmooth(target, x, y, icon, width, height);
    return;
  }
  // Otherwise each device pixel takes the icon pixel under its logical one.
  const ScaleFactor& scale = target.scale;
  const Box box{x, y, x + width, y + height};
  // The icon column of each device column the box covers, worked out once
  // rather than for every pixel of every row.
  const Box device = DevicePixels(target, box);
  const std::int64_t firstColumn = device.left;
  // An empty box could give a negative width, which would turn into a huge size without the clamp
  // to 0.
  std::vector<std::size_t> columns(static_cast<std::size_t>(std::max<std::int64_t>(0, device.right - device.left)));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::int64_t px = firstColumn + static_cast<std::int64_t>(i);
    // For a 32-wide icon drawn 16 wide, logical offset 5 reads icon column 5 * 32 / 16 = 10.
    columns[i] = static_cast<std::size_t>((scale.ToLogical(px) - x) * icon.width / width);
  }
  std::vector<std::uint32_t> sources;  // the icon pixels of one run, when blended
  ForEachRun(target, box, [&](std::uint32_t* row, int py, int x0, int x1) {
    const int sy = static_cast<int>((scale.ToLogical(py) - y) * icon.height / height);
    const std::uint32_t* maskRow = icon.mask->Row(sy);
    const std::uint32_t* imageRow = image.Row(imageTop + sy);
    // Runs come in device columns while the table starts at the box's left edge, hence the
    // subtraction.
    const auto column = [&](int px) { return columns[static_cast<std::size_t>(px - firstColumn)]; };
    if (blend) {
      // The buffer lives outside the lambda so that its storage is reused from run to run.
      sources.resize(static_cast<std::size_t>(x1 - x0));
      for (int px = x0; px < x1; ++px) sources[static_cast<std::size_t>(px - x0)] = imageRow[column(px)];
      BlendOver(row + x0, x1 - x0, sources.data());
    } else {
      for (int px = x0; px < x1; ++px) {
        std::uint32_t& d = row[px];
        if (useMask && !(maskRow[column(px)] & kWhitePixel)) d = 0;
        // Without the mask step the image is copied rather than combined.
        if (flags & DI_IMAGE) d = useMask ? d ^ imageRow[column(px)] : imageRow[column(px)];
      }
    }
    // Blending and XOR can leave colours in the row, so a monochrome target has its pixels brought
    // back to black or white afterwards.
    if (target.mono) {
      for (int px = x0; px < x1; ++px) row[px] = MonoPixel(ColorFromPixel(row[px]));
    }
  });
}

namespace {

// A mask from any bitmap, cut or padded (with transparent bits) to
// width x height; colour bitmaps count white as the 1 bit.
std::optional<Surface> MaskFrom(const Bitmap& bitmap, int width, int height) {
  std::optional<Surface> mask = Surface::Create(width, height);
  if (!mask) return mask;
  const Surface& in = *bitmap.pixels;
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = mask->Row(y);
    for (int x = 0; x < width; ++x) {
      // Padding is white because a 1 bit keeps the destination. All the colour bits must be set to
      // count as white: a light grey pixel becomes 0, which is opaque.
      row[x] = !in.Contains(x, y) || (in.Row(y)[x] & kWhitePixel) == kWhitePixel ? kWhitePixel : 0;
    }
  }
  return mask;
}

// A cursor's hot spot, kept on its image.
POINT HotSpotWithin(const ICONINFO& info, int width, int height) {
  // The comparison is unsigned, so a negative value stored in the DWORD also lands on the last
  // pixel. In a 32-wide cursor, 40 becomes 31.
  return {static_cast<LONG>(std::min<DWORD>(info.xHotspot, static_cast<DWORD>(width - 1))),
          static_cast<LONG>(std::min<DWORD>(info.yHotspot, static_cast<DWORD>(height - 1)))};
}

}  // namespace

// Flattens an icon to one image with alpha. Images with alpha are copied as they are; for others
// the mask decides between fully opaque and fully clear.
std::optional<Surface> IconImage(HICON handle) {
  const Icon* icon = FindIcon(handle);
  if (!icon) return std::nullopt;
  std::optional<Surface> out = Surface::Create(icon->width, icon->height);
  if (!out) return out;
  for (int y = 0; y < icon->height; ++y) {
    const std::uint32_t* andRow = icon->mask->Row(y);
    // A monochrome icon's XOR rows follow its AND rows, so row y is found at height + y of the
    // mask.
    const std::uint32_t* xorRow = icon->color ? icon->color->Row(y) : icon->mask->Row(icon->height + y);
    std::uint32_t* row = out->Row(y);
    for (int x = 0; x < icon->width; ++x) {
      if (icon->alpha) {
        row[x] = xorRow[x];
      } else {
        // Pixels that the mask keeps (including inverting ones) are clear.
        row[x] = andRow[x] & kWhitePixel ? 0 : (xorRow[x] & kWhitePixel) | 0xFF000000u;
      }
    }
  }
  return out;
}

// A system cursor is described by its id and hot spot alone. Others also need an image, and the
// call gives nothing if that cannot be made.
std::optional<CursorShape> CursorShapeOf(HCURSOR cursor) {
  const Icon* icon = FindIcon(cursor);
  if (!icon) return std::nullopt;
  CursorShape shape;
  shape.hotSpot = icon->hotSpot;
  shape.systemId = icon->systemId;
  if (!shape.systemId) {
    std::optional<Surface> image = IconImage(cursor);
    if (!image) return std::nullopt;
    shape.image = std::move(*image);
  }
  return shape;
}

}  // namespace plat::gdi

using namespace plat::gdi;

// Copies the pixels it needs, so the caller's bitmaps stay the caller's. A colour handle that is
// given but is not a bitmap fails the call rather than falling back to monochrome.
HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info) return nullptr;
  const Bitmap* mask = FindBitmap(info->hbmMask);
  const Bitmap* color = info->hbmColor ? FindBitmap(info->hbmColor) : nullptr;
  if (!mask || (info->hbmColor && !color)) return nullptr;
  if (!color) {
    // Monochrome: AND bits over XOR bits in one double-height mask.
    const int height = mask->pixels->Height() / 2;
    if (height == 0) return nullptr;
    // An odd last row is dropped: a mask 65 high gives an icon 32 high from 64 rows.
    std::optional<plat::Surface> bits = MaskFrom(*mask, mask->pixels->Width(), height * 2);
    if (!bits) return nullptr;
    Icon icon;
    icon.isIcon = info->fIcon != FALSE;
    icon.width = bits->Width();
    icon.height = height;
    icon.hotSpot = icon.isIcon ? POINT{icon.width / 2, height / 2} : HotSpotWithin(*info, icon.width, height);
    icon.mask = std::make_shared<const plat::Surface>(std::move(*bits));
    return NewIcon(std::move(icon));
  }
  // The colour image sets the size; the mask is cut to it, or padded with
  // transparent bits.
  const plat::Surface& image = *color->pixels;
  std::optional<plat::Surface> bits = MaskFrom(*mask, image.Width(), image.Height());
  if (!bits) return nullptr;
  return NewIcon(
      ColorIcon(image.Clone(), std::move(*bits), info->fIcon != FALSE, HotSpotWithin(*info, image.Width(), image.Height())));
}

// Builds an icon from raw AND and XOR bits, 1 or 32 bits per pixel. The 32-bit form becomes a
// colour icon; the 1-bit form becomes a monochrome one.
HICON CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bitsPerPixel, const BYTE* andBits,
                 const BYTE* xorBits) {
  if (width <= 0 || height <= 0 || planes != 1 || !andBits || !xorBits) return nullptr;
  if (bitsPerPixel != 1 && bitsPerPixel != 32) return nullptr;
  std::optional<plat::Surface> mask = plat::Surface::Create(width, height);
  std::optional<plat::Surface> image = plat::Surface::Create(width, height);
  if (!mask || !image) return nullptr;
  ReadDeviceBits(*mask, 1, andBits);
  ReadDeviceBits(*image, bitsPerPixel, xorBits);
  if (bitsPerPixel == 32) return NewIcon(ColorIcon(std::move(*image), std::move(*mask), true, {}));
  // Stacks the two planes, AND above XOR, which is the layout PaintIcon and IconImage read when an
  // icon has no colour image.
  std::optional<plat::Surface> both = plat::Surface::Create(width, height * 2);
  if (!both) return nullptr;
  for (int y = 0; y < height; ++y) {
    std::copy(mask->Row(y), mask->Row(y) + width, both->Row(y));
    std::copy(image->Row(y), image->Row(y) + width, both->Row(height + y));
  }
  Icon icon;
  icon.width = width;
  icon.height = height;
  icon.hotSpot = {width / 2, height / 2};
  icon.mask = std::make_shared<const plat::Surface>(std::move(*both));
  return NewIcon(std::move(icon));
}

// The copy points at the same const surfaces, so no pixels are duplicated. The `shared` mark is
// not carried over, because it belongs to the original handle.
Icon plat::gdi::CopyOf(const Icon& icon) {
  Icon copy;
  copy.isIcon = icon.isIcon;
  copy.hotSpot = icon.hotSpot;
  copy.width = icon.width;
  copy.height = icon.height;
  copy.color = icon.color;
  copy.mask = icon.mask;
  copy.alpha = icon.alpha;
  copy.systemId = icon.systemId;
  return copy;
}

HICON CopyIcon(HICON handle) {
  const Icon* icon = FindIcon(handle);
  return icon ? NewIcon(CopyOf(*icon)) : nullptr;
}

// `info` is written only once both bitmaps exist, so a failed call leaves it untouched. A
// monochrome icon returns its double-height mask and a null colour bitmap, the form that
// CreateIconIndirect accepts.
BOOL GetIconInfo(HICON handle, PICONINFO info) {
  const Icon* icon = FindIcon(handle);
  if (!icon || !info) return FALSE;
  const HBITMAP mask = BorrowedBitmap(icon->mask, true);
  if (!mask) return FALSE;
  HBITMAP color = nullptr;
  if (icon->color) {
    color = BorrowedBitmap(icon->color, false);
    if (!color) {
      // The mask handle has not reached the caller yet, so it must be released here.
      DeleteObject(mask);
      return FALSE;
    }
  }
  info->fIcon = icon->isIcon ? TRUE : FALSE;
  info->xHotspot = static_cast<DWORD>(icon->hotSpot.x);
  info->yHotspot = static_cast<DWORD>(icon->hotSpot.y);
  info->hbmMask = mask;
  info->hbmColor = color;
  return TRUE;
}

// "DestroyIcon is never called on shared icons" is the platform's rule for
// callers; a call on one here returns FALSE and leaves it alive for its other
// holders.
BOOL DestroyIcon(HICON handle) {
  const Icon* icon = FindIcon(handle);
  if (!icon || icon->shared) return FALSE;
  Layer().icons.Remove(plat::FromHandle(handle));
  return TRUE;
}

// Cursors live in the same table as icons, and shared ones are refused in the same way.
BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

// A zero cx or cy is settled separately for each axis: the system metric with DI_DEFAULTSIZE,
// otherwise the icon's own size. Negative sizes fail, and so do flags with neither DI_MASK nor
// DI_IMAGE.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int cx, int cy, UINT, HBRUSH background, UINT flags) {
  Dc* dc = FindDc(hdc);
  const Icon* icon = FindIcon(handle);
  if (!dc || !icon || cx < 0 || cy < 0 || !(flags & DI_NORMAL)) return FALSE;
  const bool defaultSize = flags & DI_DEFAULTSIZE;
  const int width = cx ? cx : defaultSize ? GetSystemMetrics(icon->isIcon ? SM_CXICON : SM_CXCURSOR) : icon->width;
  const int height = cy ? cy : defaultSize ? GetSystemMetrics(icon->isIcon ? SM_CYICON : SM_CYCURSOR) : icon->height;
  const std::optional<Target> t = TargetOf(*dc);
  // A DC with nothing to draw into still counts as success.
  if (!t) return TRUE;
  const Box box = t->ToSurface(BoxOf(x, y, width, height));
  if (background) {
    // Drawing over the brush gives what drawing off screen and copying does.
    const BrushPaint paint = ResolveBrush(background);
    // A null brush paints nothing, so the icon is then drawn over what is already there.
    if (paint.paints) FillBox(*t, box, SolidPixel(t->mono, paint.color));
  }
  PaintIcon(*t, box.left, box.top, *icon, width, height, flags);
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
