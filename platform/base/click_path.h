// The code a click runs, read back into the processor's caches at once.
#pragma once

namespace plat {

// The functions a click on a number runs lie side by side in the program,
// between two markers (cmake/click-path.order, honoured by the linker).
// After the program has slept, that code is out of the processor's caches
// and a click fetches it back one miss after another, each waiting for the
// last. Asking for all of it first lets the misses overlap. Where the
// linker did not order the functions the markers lie together and nothing
// is asked for.
void PrefetchClickPath();

}  // namespace plat
