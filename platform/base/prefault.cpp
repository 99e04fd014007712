/*
 * Rounds a large buffer inwards to whole pages and has the kernel back them for writing in one
 * madvise call.
 */
#include "prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace plat {

void PrefaultForWrite(void* data, std::size_t bytes) {
  // Below this the faults cost less than the call.
  constexpr std::size_t kWorthIt = std::size_t{64} << 10;
  if (!data || bytes < kWorthIt) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, 100000 bytes at address 5000 give start 8192 and end 102400.
  const auto start = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
  if (end <= start) return;
  madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

}  // namespace plat
