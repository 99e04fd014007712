// What a caller asks of a font: the fields of a logical font that choose and
// size the face. Realised fonts are cached by this value.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace plat::text {

struct FontRequest {
  // > 0: cell height (ascent + descent) in pixels; < 0: em height; 0: default.
  int height = 0;
  int weight = 0;  // 0 is the normal weight, 400
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::uint8_t pitchAndFamily = 0;
  std::wstring face;

  bool operator==(const FontRequest&) const = default;
};

struct FontRequestHash {
  std::size_t operator()(const FontRequest& request) const {
    std::size_t h = std::hash<std::wstring>{}(request.face);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(request.height));
    mix(static_cast<std::size_t>(request.weight));
    mix((request.italic ? 1u : 0u) | (request.underline ? 2u : 0u) | (request.strikeOut ? 4u : 0u));
    mix(request.pitchAndFamily);
    return h;
  }
};

}  // namespace plat::text
