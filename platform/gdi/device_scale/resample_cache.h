// Smooth enlargements kept for reuse. A window repaints the same bitmaps
// (its picture, the backdrops of see-through controls) into the same places
// again and again; resampling them is the costliest step of a repaint at a
// device scale, while checking that the source is unchanged costs a compare.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include "gdi/raster.h"

namespace plat::gdi {

struct ResampleKey {
  const Surface* source = nullptr;
  Box sourceArea;  // source pixels that the result depends on
  Box device;      // destination pixels made
  int toQuarters = 4;
  int fromQuarters = 4;
  std::int64_t shiftX = 0;
  std::int64_t shiftY = 0;
  bool operator==(const ResampleKey&) const;
};

class ResampleCache {
 public:
  static constexpr std::size_t kEntries = 64;

  // The pixels of `key.device` (row by row), made by `make` unless an entry
  // with the same key was made from the same source pixels.
  const std::vector<std::uint32_t>& Get(const ResampleKey& key,
                                        const std::function<void(std::vector<std::uint32_t>&)>& make);

 private:
  struct Entry {
    ResampleKey key;
    std::vector<std::uint32_t> source;  // the source area when it was made
    std::vector<std::uint32_t> pixels;
  };
  std::list<Entry> entries_;  // most recently used first
};

}  // namespace plat::gdi
