// A packed DIB, as bitmap resources hold it.
#include <cstddef>
#include <cstdint>

#include "res/resource_module.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::res::DecodeDib(plat::res::Bytes(data, size));
  return 0;
}
