// The device scale of a top-level window: how many device pixels one logical
// (96-DPI) pixel spans, in quarter steps from 1 to 4. Quarters keep every
// mapping exact integer arithmetic, so a logical edge always lands on the same
// device pixel whichever primitive draws it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plat {

class ScaleFactor {
 public:
  static constexpr int kMinQuarters = 4;
  static constexpr int kMaxQuarters = 16;

  constexpr ScaleFactor() = default;
  static constexpr ScaleFactor FromQuarters(int quarters) {
    return ScaleFactor(std::clamp(quarters, kMinQuarters, kMaxQuarters));
  }
  // Rounded to the nearest quarter and clamped to 1 .. 4.
  static ScaleFactor FromValue(double value) {
    if (!(value >= 1.0)) return ScaleFactor();
    if (value >= 4.0) return FromQuarters(kMaxQuarters);
    return FromQuarters(static_cast<int>(std::lround(value * 4.0)));
  }

  constexpr int Quarters() const { return quarters_; }
  constexpr double Value() const { return quarters_ / 4.0; }
  constexpr bool IsIdentity() const { return quarters_ == 4; }
  constexpr bool operator==(const ScaleFactor&) const = default;

  // The device edge of logical edge `e`: round(e * s), halves up.
  constexpr std::int64_t ToDevice(std::int64_t e) const { return FloorDiv(e * quarters_ + 2, 4); }
  // The logical pixel whose device span [ToDevice(L), ToDevice(L + 1)) holds
  // device pixel `d`; for a device edge, the logical edge it came from.
  constexpr std::int64_t ToLogical(std::int64_t d) const { return FloorDiv(4 * d + 1, quarters_); }
  // The device pixel at the centre of logical pixel `l`.
  constexpr std::int64_t CentreOf(std::int64_t l) const { return FloorDiv((2 * l + 1) * quarters_, 8); }

 private:
  constexpr explicit ScaleFactor(int quarters) : quarters_(quarters) {}
  static constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
  }

  int quarters_ = 4;
};

}  // namespace plat
