/*
 * Cuts the area into horizontal bands at every top and bottom edge, merges the spans found in each
 * band, and writes them out as rectangles. For example (0, 0, 10, 10) and (5, 5, 15, 15) give x
 * 0-10 for y 0-5, x 0-15 for y 5-10 and x 5-15 for y 10-15.
 */
#include "region.h"

#include <algorithm>

namespace plat::gdi {

std::vector<RECT> NormalizeRegion(std::span<const RECT> rects) {
  std::vector<RECT> pieces;
  std::vector<LONG> edges;
  for (const RECT& r : rects) {
    if (r.left >= r.right || r.top >= r.bottom) continue;
    pieces.push_back(r);
    edges.push_back(r.top);
    edges.push_back(r.bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<RECT> out;
  std::vector<std::pair<LONG, LONG>> previous;
  std::size_t previousStart = 0;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const LONG top = edges[i];
    const LONG bottom = edges[i + 1];
    std::vector<std::pair<LONG, LONG>> spans;
    for (const RECT& r : pieces) {
      // Bands break at every edge, so a piece covers a band fully or not at all.
      if (r.top <= top && r.bottom >= bottom) spans.emplace_back(r.left, r.right);
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<LONG, LONG>> merged;
    for (const auto& span : spans) {
      // Spans that only touch are joined too: 0-5 and 5-9 become 0-9.
      if (!merged.empty() && span.first <= merged.back().second) {
        merged.back().second = std::max(merged.back().second, span.second);
      } else {
        merged.push_back(span);
      }
    }
    // A band that continues the one above with the same spans extends it.
    if (!merged.empty() && merged == previous && out.size() > previousStart && out.back().bottom == top) {
      for (std::size_t k = previousStart; k < out.size(); ++k) out[k].bottom = bottom;
      continue;
    }
    // A band without spans also comes here and clears `previous`, so equal bands on either side of
    // a gap stay separate.
    previousStart = out.size();
    for (const auto& [left, right] : merged) out.push_back(RECT{left, top, right, bottom});
    previous = std::move(merged);
  }
  return out;
}

}  // namespace plat::gdi
