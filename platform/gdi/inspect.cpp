/*
 * Reads the drawing layer without changing it: counts its live entries and clones pixels, giving
 * nothing when a handle does not lead to any.
 */
#include "inspect.h"

#include "state.h"

namespace plat::gdi {

std::size_t LiveObjectCount() { return Layer().objects.Size() + Layer().icons.Size(); }

std::optional<Surface> BitmapImage(HBITMAP bitmap) {
  const Bitmap* found = FindBitmap(bitmap);
  if (!found) return std::nullopt;
  return found->pixels->Clone();
}

std::optional<Surface> DcImage(HDC hdc) {
  const Dc* dc = FindDc(hdc);
  if (!dc || !dc->surface) return std::nullopt;
  return dc->surface->Clone();
}

}  // namespace plat::gdi
