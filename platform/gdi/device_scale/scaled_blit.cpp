/*
 * Copies a box between surfaces of different scales along one of two paths. A plain colour copy to
 * a larger scale takes its pixels from a cached bilinear enlargement of the whole box, and only
 * the visible runs are written. Everything else samples the nearest source pixel run by run,
 * converts the colours if asked, and combines the result with the destination through the raster
 * operation.
 */
#include "scaled_blit.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "gdi/state.h"
#include "resample.h"
#include "resample_cache.h"

namespace plat::gdi {

void BlitAcrossScales(const Target& t, const Target& from, const Box& box, std::int64_t shiftX, std::int64_t shiftY,
                      std::uint8_t rop, std::uint32_t pattern, const SourceConversion& conversion) {
  const Box device = DevicePixels(t, box);
  if (device.Empty()) return;
  // Blending is kept to plain colour copies: mixing neighbours would make in-between values that a
  // mask, a monochrome target or a combining operation cannot use properly.
  const bool smooth = rop == 0xCC && conversion.kind == SourceConversion::None && !t.mono &&
                      t.scale.Quarters() > from.scale.Quarters();
  const ScaleFactor& fs = from.scale;
  // The source box in the source's own device pixels. It limits the sampling, so edge pixels do
  // not blend with what lies outside the box, and it is also the area the cache compares.
  const Box area{fs.ToDevice(box.left + shiftX), fs.ToDevice(box.top + shiftY), fs.ToDevice(box.right + shiftX),
                 fs.ToDevice(box.bottom + shiftY)};
  // Built on demand, so a cache hit skips making the tables.
  const auto axes = [&](bool filtered) {
    return std::pair{SampleAxis(device.left, device.right - device.left, t.scale, fs, shiftX, area.left, area.right,
                                filtered),
                     SampleAxis(device.top, device.bottom - device.top, t.scale, fs, shiftY, area.top, area.bottom,
                                filtered)};
  };

  if (smooth) {
    // A colour copy to a larger scale: the whole enlargement is kept, and
    // each visible run is copied out of it.
    const ResampleKey key{from.surface, area, device, t.scale.Quarters(), fs.Quarters(), shiftX, shiftY};
    // The whole box is made, not just the visible part, so the entry stays usable when the clip
    // changes. It is finished before any destination pixel is written.
    const std::vector<std::uint32_t>& enlarged = Layer().resampled.Get(key, [&](std::vector<std::uint32_t>& out) {
      const auto [xs, ys] = axes(true);
      const std::size_t width = static_cast<std::size_t>(device.right - device.left);
      out.resize(width * static_cast<std::size_t>(device.bottom - device.top));
      for (std::int64_t y = device.top; y < device.bottom; ++y) {
        SampleRow(*from.surface, xs, ys, true, y, device.left, device.right,
                  out.data() + static_cast<std::size_t>(y - device.top) * width);
      }
    });
    const std::int64_t width = device.right - device.left;
    ForEachRun(t, box, [&](std::uint32_t* row, int y, int x0, int x1) {
      // The enlargement starts at the corner of `device`, not of the surface: with device.left 10,
      // device.top 5 and width 20, row 7 and column 12 are at 2 * 20 + 2 = 42.
      const std::uint32_t* in = enlarged.data() + (y - device.top) * width + (x0 - device.left);
      std::copy(in, in + (x1 - x0), row + x0);
    });
    return;
  }

  // Within one surface the source is read from a copy taken first.
  std::optional<Surface> copy;
  // Without the copy, rows already written could be read again as source when the two boxes
  // overlap.
  if (from.surface == t.surface) copy = from.surface->Clone();
  const Surface& source = copy ? *copy : *from.surface;
  const auto nearest = axes(false);
  const SampleAxis& xs = nearest.first;
  const SampleAxis& ys = nearest.second;
  // Declared outside the callback so that the runs share the same storage.
  std::vector<std::uint32_t> sampled;
  std::vector<std::uint32_t> converted;
  ForEachRun(t, box, [&](std::uint32_t* row, int y, int x0, int x1) {
    sampled.resize(static_cast<std::size_t>(x1 - x0));
    SampleRow(source, xs, ys, false, y, x0, x1, sampled.data());
    const std::uint32_t* in = sampled.data();
    if (conversion.kind != SourceConversion::None) {
      converted.resize(sampled.size());
      conversion.Run(in, converted.data(), x1 - x0);
      in = converted.data();
    }
    ApplyRop(rop, pattern, in, row + x0, x1 - x0, t.mono);
  });
}

}  // namespace plat::gdi
