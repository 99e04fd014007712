// Backing a large buffer with pages before it is written in full.
#pragma once

#include <cstddef>
#include <vector>

namespace plat {

// Asks the kernel for the pages of [data, data + bytes) in one call. A buffer
// written page by page takes one fault for each 4 KiB page, which costs far
// more, most of all in a virtual machine. Only a hint: small buffers and a
// kernel without the request are left to fault as usual.
void PrefaultForWrite(void* data, std::size_t bytes);

// `values` resized to `count` value-initialised elements, its new memory
// prefaulted first.
template <class T>
void ResizePrefaulted(std::vector<T>& values, std::size_t count) {
  values.reserve(count);
  PrefaultForWrite(values.data(), count * sizeof(T));
  values.resize(count);
}

}  // namespace plat
