// What the benchmark programs share: their figures' median and the fields of
// a --program option.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace spinora::bench {

template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Splits at `separator`; empty fields are kept only between '|', where a
// field may be empty on purpose.
inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) {
    if (!part.empty() || separator == '|') parts.push_back(part);
  }
  return parts;
}

}  // namespace spinora::bench
