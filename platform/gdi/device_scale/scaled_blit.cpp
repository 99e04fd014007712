#include "scaled_blit.h"

#include <optional>
#include <vector>

#include "resample.h"

namespace plat::gdi {

void BlitAcrossScales(const Target& t, const Target& from, const Box& box, std::int64_t shiftX, std::int64_t shiftY,
                      std::uint8_t rop, std::uint32_t pattern, const SourceConversion& conversion) {
  const Box device = DevicePixels(t, box);
  if (device.Empty()) return;
  // Within one surface the source is read from a copy taken first.
  std::optional<Surface> copy;
  if (from.surface == t.surface) copy = from.surface->Clone();
  const Surface& source = copy ? *copy : *from.surface;

  const bool smooth = rop == 0xCC && conversion.kind == SourceConversion::None && !t.mono &&
                      t.scale.Quarters() > from.scale.Quarters();
  const ScaleFactor& fs = from.scale;
  const SampleAxis xs(device.left, device.right - device.left, t.scale, fs, shiftX, fs.ToDevice(box.left + shiftX),
                      fs.ToDevice(box.right + shiftX), smooth);
  const SampleAxis ys(device.top, device.bottom - device.top, t.scale, fs, shiftY, fs.ToDevice(box.top + shiftY),
                      fs.ToDevice(box.bottom + shiftY), smooth);
  std::vector<std::uint32_t> sampled;
  std::vector<std::uint32_t> converted;
  ForEachRun(t, box, [&](std::uint32_t* row, int y, int x0, int x1) {
    sampled.resize(static_cast<std::size_t>(x1 - x0));
    SampleRow(source, xs, ys, smooth, y, x0, x1, sampled.data());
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
