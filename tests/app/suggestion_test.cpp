// The rule that turns a group of four numbers into a suggestion.
#include <gtest/gtest.h>

#include "table_test_support.h"

namespace app_test {
namespace {

// Round half to even of a non-negative fraction n / d, in exact integers.
long RoundHalfEven(long n, long d) {
  const long q = n / d;
  const long twice = 2 * (n % d);
  if (twice > d || (twice == d && q % 2 != 0)) return q + 1;
  return q;
}

// The two stages of the suggestion in exact rational arithmetic.
int Exact(long a, long b, long c, long d) {
  const long candidate = RoundHalfEven(d * (b + c), a + 1);
  if (candidate <= 36) return static_cast<int>(candidate);
  const long excess = candidate - a * a;
  if (excess < 0) return SUGGESTION_NONE;
  return static_cast<int>(RoundHalfEven(excess, b + c));
}

TEST(Suggestion, SinglePrecisionAgreesWithExactArithmeticForEveryGroup) {
  int mismatches = 0;
  for (UINT a = 0; a <= 36; ++a) {
    for (UINT b = 0; b <= 36; ++b) {
      for (UINT c = 0; c <= 36; ++c) {
        for (UINT d = 0; d <= 36; ++d) {
          const int got = CSpinoraDlgProbe::Suggest(a, b, c, d);
          const int want = Exact(a, b, c, d);
          if (got != want && ++mismatches <= 5) {
            ADD_FAILURE() << a << ", " << b << ", " << c << ", " << d << ": " << got << " instead of " << want;
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

struct Group {
  UINT first, second, third, fourth;
  int suggestion;
};

// The worked groups: halfway cases, both stages, 40 from the first stage,
// a zero excess and the two ways to no suggestion.
constexpr Group kGroups[] = {
    {1, 2, 3, 4, 10},    {1, 2, 3, 1, 2},     {1, 1, 2, 1, 2},    {1, 3, 4, 1, 4},
    {1, 1, 2, 3, 4},     {0, 1, 2, 3, 9},     {0, 6, 0, 6, 36},   {0, 1, 36, 1, 1},
    {0, 10, 10, 5, 5},   {2, 10, 20, 10, 3},  {2, 11, 11, 5, 2},  {2, 0, 8, 15, 4},
    {1, 10, 10, 4, 2},   {7, 7, 7, 28, 0},    {10, 10, 10, 30, SUGGESTION_NONE},
    {36, 36, 36, 36, SUGGESTION_NONE},        {0, 36, 36, 36, 36}, {1, 36, 36, 36, 18},
    {36, 36, 36, 0, 0},  {5, 0, 0, 7, 0},     {0, 0, 0, 0, 0},
};

TEST(Suggestion, WorkedGroups) {
  for (const Group& g : kGroups) {
    EXPECT_EQ(CSpinoraDlgProbe::Suggest(g.first, g.second, g.third, g.fourth), g.suggestion)
        << g.first << ", " << g.second << ", " << g.third << ", " << g.fourth;
  }
}

TEST(Suggestion, RoundingGoesHalfwayToTheEvenNeighbour) {
  const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {4.5f, 4},
                                         {1.95f, 2}, {3.2f, 3}, {36.67f, 37}, {2592.0f, 2592}};
  for (const auto& [value, rounded] : cases) EXPECT_EQ(CSpinoraDlgProbe::RoundToInt(value), rounded) << value;
}

}  // namespace
}  // namespace app_test
