/*
 * Keeps resampled pixel blocks in a list ordered by last use, each beside a copy of the source
 * pixels it was made from. A lookup needs an equal key and then an equal source, compared pixel by
 * pixel, because the key holds only the surface's address and says nothing of its contents. A
 * stale or absent entry is filled again through the caller's function.
 */
#include "resample_cache.h"

#include <algorithm>
#include <cstring>

namespace plat::gdi {

namespace {

bool SameBox(const Box& a, const Box& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::size_t Width(const Box& b) { return static_cast<std::size_t>(b.right - b.left); }

// `copy` must hold exactly the pixels of `area`, row after row; Get ensures this by comparing only
// after the keys, and so the areas, have matched.
bool SourceUnchanged(const Surface& surface, const Box& area, const std::vector<std::uint32_t>& copy) {
  const std::size_t width = Width(area);
  const std::uint32_t* kept = copy.data();
  for (std::int64_t y = area.top; y < area.bottom; ++y, kept += width) {
    if (std::memcmp(surface.Row(static_cast<int>(y)) + area.left, kept, width * sizeof(std::uint32_t)) != 0) {
      return false;
    }
  }
  return true;
}

void CopySource(const Surface& surface, const Box& area, std::vector<std::uint32_t>& copy) {
  copy.clear();
  copy.reserve(Width(area) * static_cast<std::size_t>(area.bottom - area.top));
  for (std::int64_t y = area.top; y < area.bottom; ++y) {
    const std::uint32_t* row = surface.Row(static_cast<int>(y)) + area.left;
    copy.insert(copy.end(), row, row + Width(area));
  }
}

}  // namespace

bool ResampleKey::operator==(const ResampleKey& o) const {
  return source == o.source && SameBox(sourceArea, o.sourceArea) && SameBox(device, o.device) &&
         toQuarters == o.toQuarters && fromQuarters == o.fromQuarters && shiftX == o.shiftX && shiftY == o.shiftY;
}

const std::vector<std::uint32_t>& ResampleCache::Get(const ResampleKey& key,
                                                     const std::function<void(std::vector<std::uint32_t>&)>& make) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
  if (it != entries_.end()) {
    // Splicing relinks the node without copying its pixels.
    entries_.splice(entries_.begin(), entries_, it);
    Entry& entry = entries_.front();
    if (SourceUnchanged(*key.source, key.sourceArea, entry.source)) return entry.pixels;
  } else {
    // The entry used longest ago is at the back; dropping it ends the life of any reference to its
    // pixels.
    if (entries_.size() >= kEntries) entries_.pop_back();
    entries_.push_front(Entry{key, {}, {}});
  }
  // Reached with a new entry or with one whose source has changed. In the second case `make`
  // receives the old pixels and must overwrite them all.
  Entry& entry = entries_.front();
  CopySource(*key.source, key.sourceArea, entry.source);
  make(entry.pixels);
  return entry.pixels;
}

}  // namespace plat::gdi
