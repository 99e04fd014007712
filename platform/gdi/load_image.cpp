// Images from the resource modules: bitmaps and icons, and the system's own
// icons and cursors for a null instance.
#include <cwctype>

#include "icon_draw.h"
#include "res/resource_module.h"
#include "state.h"
#include "system_images.h"

using namespace plat::gdi;
namespace res = plat::res;

namespace {

constexpr WORD kTypeBitmap = 2;
constexpr WORD kTypeIcon = 3;
constexpr WORD kTypeGroupIcon = 14;

// Device-dependent bitmaps and icon images without alpha keep alpha 0, so
// that only images that carry alpha are drawn blended. The decoded pixels
// become the surface: a picture the size of a window is not copied.
std::optional<plat::Surface> PixelsOf(res::Image&& image) {
  if (!image.hasAlpha) {
    for (std::uint32_t& p : image.pixels) p &= 0x00FFFFFFu;
  }
  return plat::Surface::Adopt(image.width, image.height, std::move(image.pixels));
}

// The AND mask of an icon image; an image without one is transparent where
// its alpha is 0 (alpha images) or nowhere.
std::optional<plat::Surface> MaskOf(const res::Image& image) {
  std::optional<plat::Surface> out = plat::Surface::Create(image.width, image.height);
  if (!out) return out;
  const std::size_t count = out->Pixels().size();
  if (image.pixels.size() != count || (!image.mask.empty() && image.mask.size() != count)) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    const bool clear = image.mask.empty() ? image.hasAlpha && (image.pixels[i] >> 24) == 0 : image.mask[i] != 0;
    out->Pixels()[i] = clear ? kWhitePixel : 0;
  }
  return out;
}

std::optional<plat::Surface> Sized(std::optional<plat::Surface> image, int cx, int cy) {
  if (!image || ((cx == 0 || cx == image->Width()) && (cy == 0 || cy == image->Height()))) return image;
  return Resample(*image, cx ? cx : image->Width(), cy ? cy : image->Height());
}

// cx, cy 0: the size of the entry that the group offers for the image's own size.
std::optional<Icon> DecodeIconResource(HINSTANCE module, const res::NameOrOrdinal& name, int cx, int cy) {
  const std::optional<res::Bytes> group = res::FindResourceData(module, res::NameOrOrdinal::Ordinal(kTypeGroupIcon), name);
  if (!group) return std::nullopt;
  const auto entries = res::ParseIconGroup(*group);
  if (!entries || entries->empty()) return std::nullopt;
  const res::IconGroupEntry& entry = (*entries)[res::ChooseIconEntry(*entries, cx, cy)];
  const std::optional<res::Bytes> data =
      res::FindResourceData(module, res::NameOrOrdinal::Ordinal(kTypeIcon), res::NameOrOrdinal::Ordinal(entry.id));
  if (!data) return std::nullopt;
  std::optional<res::Image> image = res::DecodeIconImage(*data);
  if (!image) return std::nullopt;
  // The mask is read from the pixels before they move into the colour image.
  std::optional<plat::Surface> mask = Sized(MaskOf(*image), cx, cy);
  std::optional<plat::Surface> color = Sized(PixelsOf(std::move(*image)), cx, cy);
  if (!color || !mask) return std::nullopt;
  return ColorIcon(std::move(*color), std::move(*mask), true, {});
}

HBITMAP LoadBitmapResource(HINSTANCE module, const res::NameOrOrdinal& name, int cx, int cy) {
  const std::optional<res::Bytes> data = res::FindResourceData(module, res::NameOrOrdinal::Ordinal(kTypeBitmap), name);
  if (!data) return nullptr;
  std::optional<res::Image> image = res::DecodeDib(*data);
  if (!image) return nullptr;
  const bool mono = image->bitsPerPixel == 1;
  std::optional<plat::Surface> pixels = Sized(PixelsOf(std::move(*image)), cx, cy);
  if (!pixels) return nullptr;
  if (mono) {
    for (std::uint32_t& p : pixels->Pixels()) p = MonoPixel(plat::ColorFromPixel(p));
  }
  return NewBitmap(std::move(*pixels), mono);
}

SharedImageKey KeyOf(HINSTANCE module, const res::NameOrOrdinal& name, UINT type, int cx, int cy) {
  SharedImageKey key{module, name.isOrdinal, name.ordinal, name.name, type, cx, cy};
  // Resource names match without regard to ASCII case.
  for (wchar_t& c : key.name) {
    if (c < 0x80) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  }
  return key;
}

// An icon of the caller's own, which it destroys, from an image decoded once:
// a button given the same icon again and again (a marker moving from number
// to number) would otherwise decode the resource each time. The images of a
// few resources and sizes are kept.
HICON LoadOwnIcon(const SharedImageKey& key, HINSTANCE module, const res::NameOrOrdinal& name, int cx, int cy) {
  constexpr std::size_t kKept = 16;
  std::map<SharedImageKey, Icon>& decoded = Layer().decodedIcons;
  if (const auto found = decoded.find(key); found != decoded.end()) return NewIcon(CopyOf(found->second));
  std::optional<Icon> image = DecodeIconResource(module, name, cx, cy);
  if (!image) return nullptr;
  if (decoded.size() < kKept) decoded.emplace(key, CopyOf(*image));
  return NewIcon(std::move(*image));
}

}  // namespace

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  // Images come from the program's resources only, never from files.
  if (!name || cx < 0 || cy < 0 || (flags & LR_LOADFROMFILE)) return nullptr;
  const res::NameOrOrdinal resource = res::NameOrOrdinal::FromApi(name);
  if (type == IMAGE_BITMAP) {
    return instance ? LoadBitmapResource(instance, resource, cx, cy) : nullptr;
  }
  if (type != IMAGE_ICON && type != IMAGE_CURSOR) return nullptr;
  const bool shared = flags & LR_SHARED;
  if (!instance) {
    // The system's icons and cursors come at their own size, shared or as a copy.
    if (!resource.isOrdinal) return nullptr;
    const HICON system = type == IMAGE_ICON ? SystemIcon(resource.ordinal) : SystemCursor(resource.ordinal);
    return shared || !system ? system : CopyIcon(system);
  }
  // Cursors are the system's only.
  if (type == IMAGE_CURSOR) return nullptr;
  if (flags & LR_DEFAULTSIZE) {
    if (cx == 0) cx = GetSystemMetrics(SM_CXICON);
    if (cy == 0) cy = GetSystemMetrics(SM_CYICON);
  }
  const SharedImageKey key = KeyOf(instance, resource, type, cx, cy);
  if (!shared) return LoadOwnIcon(key, instance, resource, cx, cy);
  std::map<SharedImageKey, HICON>& cache = Layer().sharedImages;
  if (const auto found = cache.find(key); found != cache.end() && FindIcon(found->second)) return found->second;
  std::optional<Icon> image = DecodeIconResource(instance, resource, cx, cy);
  if (!image) return nullptr;
  image->shared = true;
  const HICON icon = NewIcon(std::move(*image));
  if (icon) cache[key] = icon;
  return icon;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HCURSOR>(LoadImageW(instance, name, IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}
