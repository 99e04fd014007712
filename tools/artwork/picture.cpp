#include <algorithm>
#include <cmath>

#include "artwork.h"

namespace artwork {

namespace {

const Color kFelt = Rgb(0x17713A);
const Color kFeltEdge = Rgb(0x0B4420);
const Color kZeroFelt = Rgb(0x23904C);
const Color kLine = Rgb(0xF3EAD0);
const Color kGold = Rgb(0xD4AF37);
const Color kPanelTop = Rgb(0xFCF7EA);
const Color kPanelBottom = Rgb(0xF1E6CB);

PixelRect Union(const std::vector<PixelRect>& rects) {
  PixelRect u = rects.front();
  for (const PixelRect& r : rects) {
    u.left = std::min(u.left, r.left);
    u.top = std::min(u.top, r.top);
    u.right = std::max(u.right, r.right);
    u.bottom = std::max(u.bottom, r.bottom);
  }
  return u;
}

void FillRect(Canvas& canvas, int left, int top, int right, int bottom, Color color) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) canvas.Blend(x, y, color, 1);
  }
}

// Felt with a fine weave and a vignette towards the rail.
void DrawFelt(Canvas& canvas) {
  const float w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
  canvas.Fill([](float, float) { return 1.0f; },
              [&](float x, float y) {
                const float dx = (x - w * 0.55f) / (w * 0.62f), dy = (y - h * 0.5f) / (h * 0.75f);
                const float v = std::clamp(dx * dx + dy * dy, 0.0f, 1.0f);
                const int ix = static_cast<int>(x), iy = static_cast<int>(y);
                const float weave = 0.035f * Noise(ix, iy, 7) + 0.02f * (((ix + iy) & 1) ? 1.0f : -1.0f);
                return Scale(Mix(kFelt, kFeltEdge, v * v), 1.0f + weave);
              });
}

// The rail round the table: dark edge, wood, and a gold bead on the felt side.
void DrawRail(Canvas& canvas, int width) {
  const Color bands[] = {Rgb(0x24140A), Rgb(0x6A3F1D), Rgb(0x8E5A2C), kGold};
  const int w = canvas.Width(), h = canvas.Height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int d = std::min({x, y, w - 1 - x, h - 1 - y});
      if (d < width) canvas.Blend(x, y, bands[std::min(d, 3)], 1);
    }
  }
}

// The betting layout: light lines in the gaps between the number buttons, an
// outline round the grid, and the zero's field pointing towards the wheel.
void DrawLayout(Canvas& canvas, const TableLayout& layout, int railWidth) {
  std::vector<PixelRect> grid(layout.numbers.begin() + 1, layout.numbers.end());
  const PixelRect numbers = Union(grid);
  const PixelRect zero = layout.numbers[0];
  const int line = 2;
  const float left = static_cast<float>(zero.left - line), top = static_cast<float>(numbers.top - line);
  const float bottom = static_cast<float>(numbers.bottom + line);
  const float tip = left - (bottom - top) * 0.18f;
  const float mid = (top + bottom) / 2;

  // Zero field: a pentagon from the tip to the grid, in brighter felt.
  auto insideZero = [&](float x, float y) {
    if (y < top || y > bottom || x > static_cast<float>(numbers.left) || x < tip) return false;
    const float half = (bottom - top) / 2 * std::clamp((x - tip) / (left - tip), 0.0f, 1.0f);
    return std::fabs(y - mid) <= half;
  };
  auto insideZeroInner = [&](float x, float y) {
    const float half = (bottom - top) / 2 - line;
    if (y < top + line || y > bottom - line || x > static_cast<float>(numbers.left) || x < tip + line * 1.6f)
      return false;
    return std::fabs(y - mid) <= half * std::clamp((x - tip - line * 1.6f) / (left - tip), 0.0f, 1.0f);
  };
  canvas.Fill([&](float x, float y) { return Supersample(x, y, insideZero); }, kLine);
  canvas.Fill([&](float x, float y) { return Supersample(x, y, insideZeroInner); }, kZeroFelt);

  // Grid outline and the lines between the cells.
  const int right = std::min(numbers.right + line, canvas.Width() - railWidth);
  FillRect(canvas, numbers.left - line, numbers.top - line, right, numbers.top, kLine);
  FillRect(canvas, numbers.left - line, numbers.bottom, right, numbers.bottom + line, kLine);
  FillRect(canvas, numbers.left - line, numbers.top, numbers.right, numbers.bottom, kLine);
  // The cells in the red and black of their numbers, so that the picture reads
  // as a table on its own; the buttons cover them.
  for (int n = 1; n <= 36; ++n) {
    const PixelRect& r = layout.numbers[n];
    const bool red = n == 1 || n == 3 || n == 5 || n == 7 || n == 9 || n == 12 || n == 14 || n == 16 || n == 18 ||
                     n == 19 || n == 21 || n == 23 || n == 25 || n == 27 || n == 30 || n == 32 || n == 34 || n == 36;
    FillRect(canvas, r.left, r.top, r.right, r.bottom, red ? Rgb(0xB3202A) : Rgb(0x161616));
  }
  FillRect(canvas, zero.left, zero.top, zero.right, zero.bottom, kZeroFelt);
}

// The light panel under the message: the whole label area is light so that
// dark green text reads on it everywhere.
void DrawMessagePanel(Canvas& canvas, const PixelRect& label, int rightLimit) {
  const float x0 = static_cast<float>(label.left - 5), y0 = static_cast<float>(label.top - 5);
  const float x1 = static_cast<float>(std::min(label.right + 3, rightLimit));
  const float y1 = static_cast<float>(label.bottom + 5);
  const float radius = 6;
  // Drop shadow.
  canvas.Fill(
      [&](float x, float y) {
        return 0.35f * std::clamp(0.5f - RoundRectDistance(x, y, x0 + 1, y0 + 2, x1 + 1, y1 + 2, radius) / 2.5f, 0.0f,
                                  1.0f);
      },
      Rgb(0x000000));
  canvas.Fill([&](float x, float y) { return Coverage(RoundRectDistance(x, y, x0, y0, x1, y1, radius)); }, kGold);
  canvas.Fill([&](float x, float y) { return Coverage(RoundRectDistance(x, y, x0 + 2, y0 + 2, x1 - 2, y1 - 2, radius - 2)); },
              [&](float, float y) { return Mix(kPanelTop, kPanelBottom, (y - y0) / (y1 - y0)); });
}

}  // namespace

Canvas DrawTablePicture(int width, int height, const TableLayout& layout) {
  Canvas canvas(width, height);
  const int railWidth = 4;
  DrawFelt(canvas);
  DrawRail(canvas, railWidth);
  DrawLayout(canvas, layout, railWidth);
  DrawMessagePanel(canvas, layout.label, width - railWidth);

  // The wheel in the free space left of the zero.
  const float zeroTip = static_cast<float>(layout.numbers[0].left) - 18.0f;
  const float radius = std::min((zeroTip - railWidth - 6) / 2, height / 2.0f - railWidth - 10);
  DrawWheel(canvas, railWidth + 4 + radius, height / 2.0f, radius);
  return canvas;
}

}  // namespace artwork
