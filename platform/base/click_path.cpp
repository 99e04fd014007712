#include "base/click_path.h"

#include <cstddef>
#include <cstdint>

// Two empty sections that the order file names first and last: the linker
// lays the click path out between them.
asm(R"(
  .pushsection .text.spinora_click_path_begin,"ax",%progbits
  .globl spinora_click_path_begin
  .hidden spinora_click_path_begin
spinora_click_path_begin:
  .popsection
  .pushsection .text.spinora_click_path_end,"ax",%progbits
  .globl spinora_click_path_end
  .hidden spinora_click_path_end
spinora_click_path_end:
  .popsection
)");

extern "C" const char spinora_click_path_begin[];
extern "C" const char spinora_click_path_end[];

namespace plat {

void PrefetchClickPath() {
  constexpr std::size_t kLine = 64;
  // Today's path is about 120 KiB; far more means the markers are not
  // where the order puts them.
  constexpr std::size_t kMost = std::size_t{1} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(spinora_click_path_begin);
  const auto end = reinterpret_cast<std::uintptr_t>(spinora_click_path_end);
  if (end <= begin || end - begin > kMost) return;
#pragma GCC unroll 8
  for (std::uintptr_t line = begin & ~(kLine - 1); line < end; line += kLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 3);
  }
}

}  // namespace plat
