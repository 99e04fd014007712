#include <cmath>

#include "artwork.h"

namespace artwork {

Canvas DrawAppIcon(int size) {
  Canvas canvas(size, size);
  const float c = size / 2.0f;
  DrawWheel(canvas, c - size / 64.0f, c - size / 64.0f, c - size / 20.0f);
  return canvas;
}

// A crosshair that reads over the dark grey face and over the white number of
// a button: red strokes on a dark outline.
Canvas DrawMarker(int size) {
  Canvas canvas(size, size);
  const float c = size / 2.0f;
  const float s = size / 25.0f;  // drawn for 25 x 25
  const float ring = 7.2f * s, stroke = 1.1f * s, outline = 1.0f * s;
  const float armInner = 3.2f * s, armOuter = c - 0.8f * s;

  auto shape = [&](float x, float y, float widen) {
    float d = std::fabs(std::hypot(x - c, y - c) - ring) - (stroke + widen);
    const float arm = stroke * 0.9f + widen;
    d = std::min(d, SegmentDistance(x, y, c, c - armOuter, c, c - armInner, arm));
    d = std::min(d, SegmentDistance(x, y, c, c + armInner, c, c + armOuter, arm));
    d = std::min(d, SegmentDistance(x, y, c - armOuter, c, c - armInner, c, arm));
    d = std::min(d, SegmentDistance(x, y, c + armInner, c, c + armOuter, c, arm));
    d = std::min(d, CircleDistance(x, y, c, c, 1.1f * s + widen));
    return d;
  };
  canvas.Fill([&](float x, float y) { return Coverage(shape(x, y, outline)); }, Rgb(0x200000, 0.9f));
  canvas.Fill([&](float x, float y) { return Coverage(shape(x, y, 0)); },
              [&](float x, float y) {
                // A slight highlight towards the top left gives the strokes depth.
                const float t = std::clamp(((x - c) + (y - c)) / (2 * c) + 0.5f, 0.0f, 1.0f);
                return Mix(Rgb(0xFF4A3D), Rgb(0xD0101A), t);
              });
  return canvas;
}

}  // namespace artwork
