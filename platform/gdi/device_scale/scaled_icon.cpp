/*
 * Draws an icon by first turning it into a premultiplied image at its own size, then stretching
 * that over the device pixels and blending each visible run onto the target. Premultiplying comes
 * before the filter so that transparent pixels add no colour of their own to the edges.
 */
#include "scaled_icon.h"

#include <algorithm>
#include <optional>

#include "resample.h"

namespace plat::gdi {

namespace {

// Rounds to the nearest value: a channel of 200 with alpha 128 becomes (25600 + 127) / 255 = 100.
std::uint32_t Premultiplied(std::uint32_t pixel) {
  const std::uint32_t a = pixel >> 24;
  std::uint32_t out = a << 24;
  for (int shift = 0; shift < 24; shift += 8) out |= ((((pixel >> shift) & 0xFF) * a + 127) / 255) << shift;
  return out;
}

std::optional<Surface> PremultipliedImage(const Icon& icon) {
  std::optional<Surface> out = Surface::Create(icon.width, icon.height);
  if (!out) return out;
  for (int y = 0; y < icon.height; ++y) {
    const std::uint32_t* mask = icon.mask->Row(y);
    // Without a colour surface, the mask surface holds both halves: the mask rows first, the image
    // rows icon.height below them.
    const std::uint32_t* image = icon.color ? icon.color->Row(y) : icon.mask->Row(icon.height + y);
    std::uint32_t* row = out->Row(y);
    for (int x = 0; x < icon.width; ++x) {
      if (icon.alpha) {
        row[x] = Premultiplied(image[x]);
      } else {
        // A set mask bit gives a fully transparent pixel whatever the image holds, which is how
        // inverting pixels drop out.
        row[x] = mask[x] & kWhitePixel ? 0 : (image[x] & kWhitePixel) | 0xFF000000u;
      }
    }
  }
  return out;
}

// Premultiplied `s` over `d`.
std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t keep = 255 - (s >> 24);
  if (keep == 0) return s;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // `s` already carries its alpha, so only `d` is scaled: 100 with alpha 128 over 255 gives 100
    // + (255 * 127 + 127) / 255 = 227. The cap below keeps a channel from spilling into the next.
    const std::uint32_t v = ((s >> shift) & 0xFF) + (((d >> shift) & 0xFF) * keep + 127) / 255;
    out |= std::min<std::uint32_t>(v, 255) << shift;
  }
  return out;
}

}  // namespace

void PaintIconSmooth(const Target& target, std::int64_t x, std::int64_t y, const Icon& icon, int width, int height) {
  const std::optional<Surface> image = PremultipliedImage(icon);
  if (!image) return;
  const ScaleFactor& s = target.scale;
  const std::int64_t left = s.ToDevice(x), top = s.ToDevice(y);
  // The span is the difference of two scaled edges, not a scaled width, so icons that touch
  // logically also touch on the device.
  const SampleAxis xs = SampleAxis::Stretch(left, s.ToDevice(x + width) - left, icon.width);
  const SampleAxis ys = SampleAxis::Stretch(top, s.ToDevice(y + height) - top, icon.height);
  std::vector<std::uint32_t> sampled;
  ForEachRun(target, Box{x, y, x + width, y + height}, [&](std::uint32_t* row, int py, int x0, int x1) {
    sampled.resize(static_cast<std::size_t>(x1 - x0));
    SampleRow(*image, xs, ys, true, py, x0, x1, sampled.data());
    for (int px = x0; px < x1; ++px) {
      const std::uint32_t pixel = sampled[static_cast<std::size_t>(px - x0)];
      if (pixel >> 24) row[px] = Over(pixel, row[px]);
    }
  });
}

}  // namespace plat::gdi
