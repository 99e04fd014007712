// An icon group with its images: a little-endian WORD giving the size of the
// group resource, the group resource, then the images one after the other,
// each as long as its entry's bytesInRes says (the last one takes what is
// left). This is the path of loading an icon: parse the group, choose an
// entry, decode that entry's image.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "res/resource_module.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const plat::res::Bytes input(data, size);
  if (input.size() < 2) return 0;
  const std::size_t groupSize = std::min<std::size_t>(input[0] | (input[1] << 8), input.size() - 2);
  const auto group = plat::res::ParseIconGroup(input.subspan(2, groupSize));
  plat::res::Bytes images = input.subspan(2 + groupSize);
  if (!group) {
    plat::res::DecodeIconImage(images);
    return 0;
  }
  for (int side : {0, 16, 25, 32, 48}) plat::res::ChooseIconEntry(*group, side, side);
  for (std::size_t i = 0; i < group->size() && !images.empty(); ++i) {
    const std::size_t length =
        i + 1 == group->size() ? images.size() : std::min<std::size_t>((*group)[i].bytesInRes, images.size());
    plat::res::DecodeIconImage(images.first(length));
    images = images.subspan(length);
  }
  return 0;
}
