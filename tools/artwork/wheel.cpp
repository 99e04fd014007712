/*
 * Paints the roulette wheel onto a canvas in layers, from the shadow up to the ball, so the order
 * of the fills decides what stays visible. A layer pairs two functions of a point: one says how
 * much of it the shape covers, the other gives its colour. Shapes are mostly distances to a
 * circle, ring or segment turned into coverage, which is negative inside and positive outside.
 * Design lengths are multiplied by one scale factor, so the wheel keeps its proportions at
 * different radii.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "artwork.h"
#include "wheel_design.h"

namespace artwork {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Angle in 0..2pi, clockwise from the top.
float Angle(float dx, float dy) {
  // The swapped arguments put zero at the top and make the angle grow clockwise. The left half
  // comes out negative and gets a full turn added: a point straight left gives -pi/2, which
  // becomes 3pi/2.
  float a = std::atan2(dx, -dy);
  if (a < 0) a += 2 * kPi;
  return a;
}

}  // namespace

void DrawWheel(Canvas& canvas, float cx, float cy, float radius) {
  using namespace wheel;
  const float s = radius / 50.0f;  // the proportions are drawn for radius 50
  const int x0 = static_cast<int>(cx - radius - 4), x1 = static_cast<int>(cx + radius + 6);
  const int y0 = static_cast<int>(cy - radius - 4), y1 = static_cast<int>(cy + radius + 6);
  auto fill = [&](auto coverage, auto shade) { canvas.Fill(coverage, shade, x0, y0, x1, y1); };

  // Soft shadow below and to the right.
  fill([&](float x, float y) { return 0.45f * std::clamp((radius + 2.5f * s - std::hypot(x - cx - 1.5f * s, y - cy - 2.5f * s)) / (4.0f * s), 0.0f, 1.0f); },
       [](float, float) { return Rgb(0x000000); });

  // Bowl rim: polished wood lit from the top left, with a gold lip.
  fill([&](float x, float y) { return Coverage(CircleDistance(x, y, cx, cy, radius)); },
       [&](float x, float y) {
         // The cosine of the angle between the point's direction and the top left, mapped to 0..1:
         // 1 at the top left, 0 at the bottom right. The small addend prevents a division by zero
         // at the centre.
         const float light = 0.5f + 0.5f * ((cx - x) + (cy - y)) / (std::hypot(x - cx, y - cy) + 1e-3f) * 0.7071f;
         return Mix(Rgb(kDarkWood), Rgb(kRimWood), light);
       });
  fill([&](float x, float y) { return Coverage(RingDistance(x, y, cx, cy, radius - 1.2f * s, radius - 0.2f * s)); },
       [&](float, float) { return Rgb(kLipGold, 0.8f); });

  // Ball track.
  fill([&](float x, float y) { return Coverage(CircleDistance(x, y, cx, cy, kTrackRadius * s)); },
       [&](float x, float y) {
         // Dividing by s gives design units, so the 5 matches kTrackRadius: fully light at 39,
         // dark at 44.
         const float d = std::hypot(x - cx, y - cy) / s;
         return Mix(Rgb(kTrackDark), Rgb(kTrackLight), std::clamp((kTrackRadius - d) / 5, 0.0f, 1.0f));
       });

  // Pocket ring.
  const float pocketOuter = kPocketOuter * s, pocketInner = kPocketInner * s;
  fill([&](float x, float y) { return Coverage(RingDistance(x, y, cx, cy, pocketInner, pocketOuter)); },
       [&](float x, float y) {
         const float a = Angle(x - cx, y - cy);
         // Adding a half centres pockets on their angles, and the remainder wraps the end of the
         // turn: 36.7 becomes 37.2, then 37, then pocket 0, the left half of the zero.
         const int pocket = static_cast<int>(a / (2 * kPi) * kPockets + 0.5f) % kPockets;
         const float d = std::hypot(x - cx, y - cy);
         // Pockets are a little darker towards the centre, as if recessed.
         return Scale(Rgb(PocketColor(pocket)), 0.8f + 0.3f * (d - pocketInner) / (pocketOuter - pocketInner));
       });
  // Frets between the pockets, thin gold lines; at icon sizes they would only
  // blur the colours.
  if (s >= 0.5f) fill(
      [&](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        if (d < pocketInner - 1 || d > pocketOuter + 1) return 0.0f;
        // Shifted by a half, the boundaries between pockets fall on whole numbers, so the distance
        // to the nearest one measures how far the point is from a fret.
        const float a = Angle(x - cx, y - cy) / (2 * kPi) * kPockets + 0.5f;
        // Turns that fraction of a pocket into arc length at distance d, which keeps a fret
        // equally wide along its length instead of widening outwards.
        const float offset = std::fabs(a - std::round(a)) * 2 * kPi * d / kPockets;
        const float radial = std::max(pocketInner - d, d - pocketOuter);
        // The larger of the two distances is inside only where both are, which cuts the fret off
        // at the ring's edges.
        return Coverage(std::max(offset - 0.25f * s, radial));
      },
      [&](float, float) { return Rgb(kFretGold, 0.85f); });
  fill([&](float x, float y) { return Coverage(std::fabs(std::hypot(x - cx, y - cy) - pocketOuter) - 0.5f * s); },
       [&](float, float) { return Rgb(kGold); });
  fill([&](float x, float y) { return Coverage(std::fabs(std::hypot(x - cx, y - cy) - pocketInner) - 0.6f * s); },
       [&](float, float) { return Rgb(kDarkGold); });

  // Cone: wood turned on a lathe, lighter towards the top left.
  fill([&](float x, float y) { return Coverage(CircleDistance(x, y, cx, cy, pocketInner - 0.6f * s)); },
       [&](float x, float y) {
         // Runs from 0 at the centre to nearly 1 at the cone's edge; times 40 in the sine, that
         // makes about six faint rings.
         const float d = std::hypot(x - cx, y - cy) / (pocketInner);
         const float light = 0.5f + 0.35f * ((cx - x) + (cy - y)) / (std::hypot(x - cx, y - cy) + 1e-3f) * 0.7071f;
         const float rings = 0.06f * std::sin(d * 40);
         return Scale(Mix(Rgb(kWood), Rgb(kLightWood), light * (1 - 0.5f * d)), 0.95f + rings);
       });

  // Turret: a gold hub with four arms.
  for (int arm = 0; arm < 4; ++arm) {
    const float a = kPi / 4 + arm * kPi / 2;
    const float ex = cx + std::sin(a) * kArmLength * s, ey = cy - std::cos(a) * kArmLength * s;
    fill([&](float x, float y) { return Coverage(SegmentDistance(x, y, cx, cy, ex, ey, kArmHalfWidth * s)); },
         [&](float, float) { return Rgb(kDarkGold); });
    fill([&](float x, float y) { return Coverage(SegmentDistance(x, y, cx, cy, ex, ey, kArmInnerHalfWidth * s)); },
         [&](float x, float y) {
           // The light gold is strongest at the arm's tip, at 0.6, and fades to none at the
           // wheel's centre.
           return Mix(Rgb(kGold), Rgb(kLightGold), std::clamp(1 - std::hypot(x - ex, y - ey) / (kArmLength * s), 0.0f, 1.0f) * 0.6f);
         });
    fill([&](float x, float y) { return Coverage(CircleDistance(x, y, ex, ey, kArmHalfWidth * s)); },
         [&](float, float) { return Rgb(kGold); });
  }
  fill([&](float x, float y) { return Coverage(CircleDistance(x, y, cx, cy, kHubRadius * s)); },
       [&](float x, float y) {
         const float t = std::clamp(std::hypot(x - (cx - 2 * s), y - (cy - 2 * s)) / (8 * s), 0.0f, 1.0f);
         return Mix(Rgb(kHubGold), Rgb(kDarkGold), t);
       });

  // The ball, resting in a pocket.
  const float ballAngle = 2 * kPi * kBallPocket / kPockets;
  const float bx = cx + std::sin(ballAngle) * kBallOrbit * s, by = cy - std::cos(ballAngle) * kBallOrbit * s;
  // The floor of 1.7 pixels keeps the ball visible on small wheels: at radius 20, s is 0.4 and the
  // scaled ball would be only 1.44. Its shading below uses this final radius, so the highlight
  // grows with it.
  const float ballRadius = std::max(kBallRadius * s, 1.7f);
  fill([&](float x, float y) { return Coverage(CircleDistance(x, y, bx, by, ballRadius)); },
       [&](float x, float y) {
         const float t = std::clamp(std::hypot(x - (bx - ballRadius / 3), y - (by - ballRadius / 3)) / (ballRadius * 1.25f), 0.0f, 1.0f);
         return Mix(Rgb(kBallLight), Rgb(kBallDark), t);
       });
}

}  // namespace artwork
