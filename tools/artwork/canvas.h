// A floating-point RGBA canvas with anti-aliased shape coverage, for the
// artwork generator.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace artwork {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;  // straight (not premultiplied), 0..1
};

constexpr Color Rgb(std::uint32_t rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

inline Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline Color Scale(Color c, float f) {
  return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f), c.a};
}

// Pixels are stored premultiplied so that painting over transparent areas
// composes correctly; Get returns straight colour.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Paints `color` over the pixel with the given coverage (0..1).
  void Blend(int x, int y, Color color, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    Premul& p = pixels_[std::size_t(y) * width_ + x];
    p.r = color.r * a + p.r * (1 - a);
    p.g = color.g * a + p.g * (1 - a);
    p.b = color.b * a + p.b * (1 - a);
    p.a = a + p.a * (1 - a);
  }

  Color Get(int x, int y) const {
    const Premul& p = pixels_[std::size_t(y) * width_ + x];
    if (p.a <= 0) return {0, 0, 0, 0};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
  }

  // Paints every pixel with coverage from `coverage(px, py)` evaluated at the
  // pixel centre and the colour from `shade(px, py)`, within the bounds.
  void Fill(const std::function<float(float, float)>& coverage, const std::function<Color(float, float)>& shade,
            int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = width_;
    if (y1 < 0) y1 = height_;
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float c = coverage(px, py);
        if (c > 0) Blend(x, y, shade(px, py), c);
      }
    }
  }

  void Fill(const std::function<float(float, float)>& coverage, Color color) {
    Fill(coverage, [color](float, float) { return color; });
  }

 private:
  struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
  };
  int width_;
  int height_;
  std::vector<Premul> pixels_;
};

// Coverage from a signed distance in pixels (negative inside): a one-pixel
// ramp across the edge.
inline float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

inline float CircleDistance(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Distance to the band between radii r0 < r1.
inline float RingDistance(float x, float y, float cx, float cy, float r0, float r1) {
  const float d = std::hypot(x - cx, y - cy);
  return std::max(r0 - d, d - r1);
}

// Distance to a rectangle [x0,x1] x [y0,y1] with rounded corners of radius r.
inline float RoundRectDistance(float x, float y, float x0, float y0, float x1, float y1, float r) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Distance to a segment of the given half width with round caps.
inline float SegmentDistance(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
  const float vx = bx - ax, vy = by - ay;
  const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
  return std::hypot(x - ax - t * vx, y - ay - t * vy) - halfWidth;
}

// Coverage of a region given as a predicate, by 4 x 4 supersampling of the
// pixel whose centre is (x, y).
template <class Inside>
float Supersample(float x, float y, Inside inside) {
  int hits = 0;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      if (inside(x - 0.5f + (i + 0.5f) / 4, y - 0.5f + (j + 0.5f) / 4)) ++hits;
    }
  }
  return hits / 16.0f;
}

// Deterministic per-pixel noise in -1..1.
inline float Noise(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

}  // namespace artwork
