/*
 * Looks up two constant tables: the package that provides a family, and the dialog base units
 * recorded for one exact font. A lookup that finds no row gives an empty view or nullopt, not a
 * near match.
 */
#include "designed_faces.h"

#include <array>

namespace plat::text {
namespace {

struct Family {
  std::string_view name;
  std::string_view package;
};

constexpr std::array kFamilies{
    Family{"DejaVu Sans", "fonts-dejavu-core"},
    Family{"DejaVu Serif", "fonts-dejavu-core"},
    Family{"DejaVu Sans Mono", "fonts-dejavu-core"},
    Family{"DejaVu Sans Condensed", "fonts-dejavu-extra"},
    Family{"DejaVu Serif Condensed", "fonts-dejavu-extra"},
    Family{"Liberation Sans", "fonts-liberation2"},
    Family{"Liberation Serif", "fonts-liberation2"},
    Family{"Liberation Mono", "fonts-liberation2"},
};

struct BaseUnits {
  std::string_view family;
  // In pixels: 8 pt at 96 DPI is 8 * 96 / 72 = 10.67, rounded to 11.
  int emHeight;
  int weight;
  SIZE units;
};

// The dialog font, 8 pt at 96 DPI: "A..Za..z" is 318 px wide (318 / 52
// rounds to 6), the cell 13 px high.
constexpr std::array kBaseUnits{
    BaseUnits{"DejaVu Sans Condensed", 11, 400, SIZE{6, 13}},
};

}  // namespace

std::string_view PackageProviding(std::string_view family) {
  for (const Family& f : kFamilies) {
    if (f.name == family) return f.package;
  }
  return {};
}

std::optional<SIZE> DesignedBaseUnits(std::string_view family, int emHeight, int weight) {
  for (const BaseUnits& b : kBaseUnits) {
    // All three must be equal: em height 11 at weight 700 finds nothing, and so does weight 0,
    // which is not taken as 400 here.
    if (b.family == family && b.emHeight == emHeight && b.weight == weight) return b.units;
  }
  return std::nullopt;
}

}  // namespace plat::text
