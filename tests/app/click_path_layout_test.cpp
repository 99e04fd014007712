// The program as linked: the functions the order file names lie in one
// stretch of its code, and nothing else lies among them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// Addresses of the symbols the program defines, by name, as nm lists them.
// Local functions of different files may share a name.
std::multimap<std::string, std::uint64_t> DefinedSymbols(const std::string& program) {
  std::multimap<std::string, std::uint64_t> symbols;
  FILE* pipe = popen(("nm --defined-only '" + program + "'").c_str(), "r");
  if (!pipe) return symbols;
  std::array<char, 8192> line{};
  while (fgets(line.data(), line.size(), pipe)) {
    std::istringstream fields(line.data());
    std::string address, type, name;
    if (fields >> address >> type >> name) symbols.emplace(name, std::stoull(address, nullptr, 16));
  }
  const int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) symbols.clear();
  return symbols;
}

TEST(ClickPathLayout, TheOrderedFunctionsLieTogetherAndAlone) {
  const auto symbols = DefinedSymbols(SPINORA_PROGRAM);
  ASSERT_FALSE(symbols.empty()) << "nm could not read " << SPINORA_PROGRAM;

  std::ifstream order(SPINORA_FUNCTION_ORDER);
  ASSERT_TRUE(order) << SPINORA_FUNCTION_ORDER;
  const std::string prefix = ".text.";
  std::set<std::string> ordered;
  std::string section;
  while (std::getline(order, section)) {
    ASSERT_EQ(section.rfind(prefix, 0), 0u) << section;
    ordered.insert(section.substr(prefix.size()));
  }

  // The stretch is bounded by the ordered functions whose name is theirs
  // alone: a local name's namesake in another file may lie anywhere.
  std::uint64_t low = UINT64_MAX, high = 0;
  for (const std::string& name : ordered) {
    if (symbols.count(name) != 1) continue;
    const std::uint64_t address = symbols.find(name)->second;
    low = std::min(low, address);
    high = std::max(high, address);
  }
  ASSERT_LT(low, high) << "no ordered function is in the program";
  // The click's path is some 120 KiB; far more means the order was not kept.
  EXPECT_LE(high - low, std::uint64_t{1} << 20);
  const auto inside = [&](std::uint64_t address) { return address >= low && address <= high; };

  // A function the compiler has since inlined everywhere has no symbol; of
  // a local name's namesakes, the one in the named section counts.
  for (const std::string& name : ordered) {
    const auto [first, last] = symbols.equal_range(name);
    if (first == last) continue;
    bool between = false;
    for (auto symbol = first; symbol != last; ++symbol) between = between || inside(symbol->second);
    EXPECT_TRUE(between) << name;
  }

  // Whatever else lies among them shares its address with an ordered
  // function (a constructor's alias, say).
  std::set<std::uint64_t> orderedAddresses;
  for (const auto& [name, address] : symbols) {
    if (ordered.count(name)) orderedAddresses.insert(address);
  }
  for (const auto& [name, address] : symbols) {
    if (inside(address)) {
      EXPECT_TRUE(orderedAddresses.count(address)) << name << " is not on the click's path";
    }
  }
}

}  // namespace
