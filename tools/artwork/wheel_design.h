// The roulette wheel's colours and proportions, shared by the raster
// drawing and the scalable icon. Lengths are for a wheel of outer radius 50.
#pragma once

#include <cstdint>

namespace artwork::wheel {

// Pockets clockwise from the zero, as on a single-zero wheel; colours
// alternate red and black after the green zero.
constexpr int kPockets = 37;

constexpr std::uint32_t kRed = 0xC62828;
constexpr std::uint32_t kBlack = 0x1C1C1C;
constexpr std::uint32_t kGreen = 0x1E9E48;
constexpr std::uint32_t kGold = 0xE0B94F;
constexpr std::uint32_t kDarkGold = 0x9A7428;
constexpr std::uint32_t kLightGold = 0xFFF1C0;
constexpr std::uint32_t kLipGold = 0xF0D58A;
constexpr std::uint32_t kFretGold = 0xD8B45A;
constexpr std::uint32_t kHubGold = 0xFFF4CC;
constexpr std::uint32_t kWood = 0x7A4A22;
constexpr std::uint32_t kLightWood = 0xB27A45;
constexpr std::uint32_t kDarkWood = 0x3E2410;
constexpr std::uint32_t kRimWood = 0xA86A35;
constexpr std::uint32_t kTrackDark = 0x2A180B;
constexpr std::uint32_t kTrackLight = 0x5A3A1E;
constexpr std::uint32_t kBallLight = 0xFFFFFF;
constexpr std::uint32_t kBallDark = 0xA8A8A8;

constexpr float kTrackRadius = 44;
constexpr float kPocketOuter = 39, kPocketInner = 26;
constexpr float kArmLength = 15, kArmHalfWidth = 2.6f, kArmInnerHalfWidth = 1.6f;
constexpr float kHubRadius = 6;
constexpr float kBallOrbit = 33, kBallRadius = 3.6f;
constexpr int kBallPocket = 8;

constexpr std::uint32_t PocketColor(int pocket) {
  if (pocket == 0) return kGreen;
  return pocket % 2 == 1 ? kRed : kBlack;
}

}  // namespace artwork::wheel
