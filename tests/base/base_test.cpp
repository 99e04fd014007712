/*
 * Checks the base layer that windows and drawing rest on: handles that go stale, rounding,
 * rectangle and region arithmetic, pixel blending, surfaces and text conversion. The blending
 * tests sweep whole value ranges and compare the result with integer formulas written out in the
 * test, while the others use small cases picked at the edges. Region results are compared piece by
 * piece and in order, so the order of the pieces is part of what is fixed here. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "base/handle_table.h"
#include "base/pixel_blend.h"
#include "base/region.h"
#include "base/surface.h"
#include "base/text.h"
#include "win/rect.h"

namespace {

struct Thing {
  int value;
};

TEST(HandleTable, RefusesFreedReusedForeignAndMadeUpValues) {
  // The two tables differ in their constructor argument. The foreign handle is the first one of
  // its table, as a is of this one, so slot order alone could not tell them apart.
  plat::HandleTable<Thing> table(1);
  plat::HandleTable<Thing> other(2);
  const auto a = table.Insert(std::make_unique<Thing>(Thing{1}));
  const auto b = table.Insert(std::make_unique<Thing>(Thing{2}));
  const auto foreign = other.Insert(std::make_unique<Thing>(Thing{3}));
  ASSERT_NE(a, 0u);
  ASSERT_NE(a, b);
  EXPECT_EQ(table.Find(a)->value, 1);
  EXPECT_EQ(table.Size(), 2u);

  EXPECT_EQ(table.Find(foreign), nullptr);
  EXPECT_EQ(table.Remove(foreign), nullptr);
  // Zero, a tiny number, a neighbour of a live handle, a live handle with one high bit flipped,
  // and the largest value. The shift by 40 needs a 64-bit uintptr_t.
  for (std::uintptr_t madeUp : {std::uintptr_t{0}, std::uintptr_t{1}, b + 1, a ^ (std::uintptr_t{1} << 40),
                                std::numeric_limits<std::uintptr_t>::max()}) {
    EXPECT_EQ(table.Find(madeUp), nullptr) << madeUp;
  }

  ASSERT_NE(table.Remove(a), nullptr);
  EXPECT_EQ(table.Find(a), nullptr);
  // Removing twice yields null the second time and leaves the count alone: it drops from 2 to 1,
  // not to 0.
  EXPECT_EQ(table.Remove(a), nullptr);
  EXPECT_EQ(table.Size(), 1u);

  // The freed slot is reused with a new generation: the old value stays stale.
  const auto c = table.Insert(std::make_unique<Thing>(Thing{4}));
  EXPECT_NE(c, a);
  EXPECT_EQ(table.Find(a), nullptr);
  EXPECT_EQ(table.Find(c)->value, 4);
  // Nothing to store gives 0, the value that stands for no handle.
  EXPECT_EQ(table.Insert(nullptr), 0u);
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFailsOnZeroDivisor) {
  struct Case {
    int number, numerator, denominator, expected;
  } cases[] = {
      {88, 6, 4, 132}, {413, 6, 4, 620}, {117, 13, 8, 190}, {5, 1, 2, 3},  {-5, 1, 2, -3},
      {5, -1, 2, -3},  {-5, -1, 2, 3},   {7, 1, 3, 2},      {8, 1, 3, 3},  {1, 1, 0, -1},
      {std::numeric_limits<int>::max(), 2, 1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

TEST(Rect, IntersectUnionAndContainmentUseExclusiveEdges) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, out;
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_TRUE((out.left == 5 && out.top == 5 && out.right == 10 && out.bottom == 10));
  // Starts at x = 10, where the first rectangle's exclusive right edge ends it, so the two share
  // no pixel. A failed intersection must also leave the output empty, because callers may use it
  // without looking at the result.
  RECT touching{10, 0, 20, 10};
  EXPECT_FALSE(IntersectRect(&out, &a, &touching));
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_TRUE(UnionRect(&out, &a, &touching));
  EXPECT_EQ(out.right, 20);
  EXPECT_TRUE(PtInRect(&a, POINT{9, 9}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 9}));
  RECT inverted{10, 10, 0, 0};
  EXPECT_TRUE(IsRectEmpty(&inverted));
  EXPECT_TRUE(IsRectEmpty(nullptr));
}

// Turns a region's rectangles into arrays, which compare with == where RECT has no such operator.
// The order is kept.
std::vector<std::array<LONG, 4>> Pieces(const plat::Region& region) {
  std::vector<std::array<LONG, 4>> pieces;
  for (const RECT& r : region.Rects()) pieces.push_back({r.left, r.top, r.right, r.bottom});
  return pieces;
}

TEST(Region, AListOfRectanglesBecomesDisjointBandsAndEqualBandsMerge) {
  // The last two entries have no width or are turned inside out, and drop out. The others are cut
  // at y = 5 and y = 10: only the first reaches rows 0 to 4, both together span 0 to 15 in rows 5
  // to 9, and only the second is left below.
  const RECT overlapping[] = {{0, 0, 10, 10}, {5, 5, 15, 15}, {3, 3, 3, 9}, {8, 8, 2, 2}};
  EXPECT_EQ(Pieces(plat::Region(overlapping)),
            (std::vector<std::array<LONG, 4>>{{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}));
  // Cut at y = 5, both bands cover x 0 to 10 and 20 to 30, so they merge into one band of height
  // 10. Without merging, the piece on the right would come back in two halves.
  const RECT stacked[] = {{0, 5, 10, 10}, {0, 0, 10, 5}, {20, 0, 30, 10}};
  EXPECT_EQ(Pieces(plat::Region(stacked)), (std::vector<std::array<LONG, 4>>{{0, 0, 10, 10}, {20, 0, 30, 10}}));
  EXPECT_TRUE(plat::Region(std::span<const RECT>{}).Empty());
  // One rectangle is a region of its own; one with no width, no height or
  // turned inside out is none.
  const RECT one[] = {{1, 2, 3, 4}};
  EXPECT_EQ(Pieces(plat::Region(one)), (std::vector<std::array<LONG, 4>>{{1, 2, 3, 4}}));
  for (const RECT& none : {RECT{1, 2, 1, 4}, RECT{1, 2, 3, 2}, RECT{3, 4, 1, 2}}) {
    EXPECT_TRUE(plat::Region(std::span(&none, 1)).Empty());
  }
  // A region handed on gives its pieces whole.
  const std::vector<RECT> handed = plat::Region(overlapping).Rects();
  EXPECT_EQ(handed.size(), 3u);
}

TEST(Region, AddSubtractAndIntersectKeepPiecesApartAndALimitWidensToTheBounds) {
  // With 32 pieces allowed the area is exact: 100 + 100 - 25 for the overlap - 4 for the hole =
  // 171. With 2 allowed, the three bands of the union exceed the limit and become the bounds, and
  // so do the pieces around the hole. A limited region can therefore cover more than was asked
  // for.
  for (const std::size_t limit : {std::size_t{2}, std::size_t{32}}) {
    SCOPED_TRACE(limit);
    plat::Region region(limit);
    region.Add({0, 0, 10, 10});
    region.Add({5, 5, 15, 15});
    region.Subtract({2, 2, 4, 4});
    LONG area = 0;
    for (const RECT& r : region.Rects()) area += (r.right - r.left) * (r.bottom - r.top);
    const RECT bounds = region.Bounds();
    EXPECT_TRUE(EqualRect(&bounds, std::data({RECT{0, 0, 15, 15}})));
    if (limit == 2) {
      EXPECT_EQ(Pieces(region), (std::vector<std::array<LONG, 4>>{{0, 0, 15, 15}}));
    } else {
      EXPECT_EQ(area, 100 + 100 - 25 - 4);
    }
    region.Intersect({0, 0, 10, 1});
    EXPECT_EQ(Pieces(region), (std::vector<std::array<LONG, 4>>{{0, 0, 10, 1}}));
    region.Clear();
    EXPECT_TRUE(region.Empty());
  }
}

// The channel of `pixel` that starts at bit `shift`.
unsigned Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// Each channel value of the row's pixel k differs, so one row tries every
// destination value in every channel; odd rows end on a lone last pixel.
std::vector<std::uint32_t> EveryValueRow(unsigned round) {
  std::vector<std::uint32_t> row(round % 2 ? 255 : 256);
  // Each channel runs through its values in another order, 7 being odd and so without repeats
  // modulo 256. Pixel 1, for example, is 0x075BFE01.
  for (std::uint32_t k = 0; k < row.size(); ++k) row[k] = k | (255 - k) << 8 | (k ^ 0x5A) << 16 | (k * 7 & 255) << 24;
  return row;
}

// Every ink value against every destination value at every coverage, channel
// by channel against the rounding written out in full.
TEST(PixelBlend, InkMovesEachChannelByCoverageRoundedToNearest) {
  std::vector<std::uint8_t> coverage(256);
  for (unsigned s = 0; s < 256; ++s) {
    const std::uint32_t ink = s | (255 - s) << 8 | (s ^ 0xA5) << 16 | (s * 3 & 255) << 24;
    for (unsigned w = 0; w < 256; ++w) {
      std::vector<std::uint32_t> row = EveryValueRow(s + w);
      const std::vector<std::uint32_t> before = row;
      // The sum wraps at 256, so neighbouring pixels differ in coverage and a pixel's coverage
      // changes with w.
      for (unsigned k = 0; k < coverage.size(); ++k) coverage[k] = static_cast<std::uint8_t>(w + k);
      plat::BlendInk(row.data(), static_cast<int>(row.size()), ink, coverage.data());
      for (std::size_t k = 0; k < row.size(); ++k) {
        for (int shift = 0; shift < 32; shift += 8) {
          const unsigned d = Channel(before[k], shift), i = Channel(ink, shift), c = coverage[k];
          // Adding 127 before dividing by 255 rounds to nearest; an exact half cannot occur, as
          // 255 is odd. Ink 20 over 10 gives 3950 / 255 = 15.49, so 15, at coverage 140, and 3960
          // / 255 = 15.53, so 16, at 141.
          ASSERT_EQ(Channel(row[k], shift), (d * (255 - c) + i * c + 127) / 255)
              << "ink " << i << " over " << d << " at coverage " << c;
        }
      }
    }
  }
}

// Every source colour at every alpha over every destination value.
TEST(PixelBlend, AnImageIsLaidOverByItsAlphaRoundedToNearest) {
  std::vector<std::uint32_t> source(256);
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned s = 0; s < 256; ++s) {
      for (std::uint32_t k = 0; k < source.size(); ++k) {
        // Neighbours differ in alpha, as they do along an icon's edge.
        const std::uint32_t alpha = (a + (k & 1) * 97) & 255;
        source[k] = (s + k) % 256 | ((s ^ 0xC3) & 255) << 8 | (255 - s) << 16 | alpha << 24;
      }
      std::vector<std::uint32_t> row = EveryValueRow(a + s);
      const std::vector<std::uint32_t> before = row;
      plat::BlendOver(row.data(), static_cast<int>(row.size()), source.data());
      for (std::size_t k = 0; k < row.size(); ++k) {
        const unsigned alpha = Channel(source[k], 24);
        for (int shift = 0; shift < 24; shift += 8) {
          const unsigned d = Channel(before[k], shift), c = Channel(source[k], shift);
          // The source colour is not yet multiplied by its alpha. Colour 200 at alpha 128 over 100
          // gives (25600 + 12700 + 127) / 255, which is 150.
          ASSERT_EQ(Channel(row[k], shift), (c * alpha + d * (255 - alpha) + 127) / 255)
              << "colour " << c << " at alpha " << alpha << " over " << d;
        }
        const unsigned d = Channel(before[k], 24);
        // Alpha adds up instead of mixing: 128 over 128 gives 128 + 64 = 192. The sum cannot pass
        // 255, since over 255 the second part is exactly 255 - alpha.
        ASSERT_EQ(Channel(row[k], 24), alpha + (d * (255 - alpha) + 127) / 255) << "alpha " << alpha << " over " << d;
      }
    }
  }
}

TEST(Surface, RefusesNegativeAndOversizedRequests) {
  EXPECT_FALSE(plat::Surface::Create(-1, 5));
  // The product, 2 to the 40th, does not fit in 32 bits, so a size check done in int would miss
  // it.
  EXPECT_FALSE(plat::Surface::Create(1 << 20, 1 << 20));
  auto s = plat::Surface::Create(3, 2);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Pixels().size(), 6u);
  // A COLORREF keeps red in its lowest byte, a pixel keeps blue there, so the conversion swaps the
  // two. On the way back the pixel's top byte is dropped.
  EXPECT_EQ(plat::PixelFromColor(RGB(0x11, 0x22, 0x33)), 0x112233u);
  EXPECT_EQ(plat::ColorFromPixel(0xFF112233u), RGB(0x11, 0x22, 0x33));
}

// Pixels handed over become the surface only when they are exactly its rows.
TEST(Surface, AdoptsPixelsOnlyOfExactlyItsSize) {
  struct Case {
    int width, height;
    std::size_t count;
    bool adopted;
  };
  constexpr int kSide = 1 << 13;  // kSide * kSide is the largest surface
  const Case cases[] = {
      {3, 2, 6, true},   {3, 2, 5, false}, {3, 2, 7, false},        {0, 4, 0, true},
      {-1, 2, 0, false}, {2, -1, 0, false}, {kSide, kSide + 1, 0, false},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> pixels(c.count);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i + 1);
    const auto s = plat::Surface::Adopt(c.width, c.height, std::move(pixels));
    ASSERT_EQ(s.has_value(), c.adopted) << c.width << "x" << c.height << " from " << c.count;
    if (s && c.count) {
      EXPECT_EQ(s->Row(1)[0], 4u);  // the second row starts after the first's width
      EXPECT_EQ(s->Row(1)[2], 6u);
    }
  }
  static_assert(std::int64_t{kSide} * kSide == plat::Surface::kMaxPixels);
}

// Memory handed in as storage: pixels are drawn there, not into a copy.
class ArrayStorage final : public plat::Surface::Storage {
 public:
  // Borrows the memory and the flag, so both must outlive the storage. The destructor raises the
  // flag, which lets the test see when the surface lets go.
  explicit ArrayStorage(std::span<std::uint32_t> memory, bool* gone) : memory_(memory), gone_(gone) {}
  ~ArrayStorage() override { *gone_ = true; }
  std::uint32_t* Pixels() override { return memory_.data(); }

 private:
  std::span<std::uint32_t> memory_;
  bool* gone_;
};

TEST(Surface, OnStorageDrawsInThatMemoryUntilTheLastSurfaceHoldingItGoes) {
  std::array<std::uint32_t, 6> memory;
  // Filled with a pattern other than zero, so that the zero-fill done by OnStorage can be seen.
  memory.fill(0xDEADBEEF);
  bool gone = false;
  auto s = plat::Surface::OnStorage(3, 2, std::make_unique<ArrayStorage>(memory, &gone));
  ASSERT_TRUE(s);
  EXPECT_EQ(memory, (std::array<std::uint32_t, 6>{}));  // zero-filled, as Create's
  s->Row(1)[2] = 0x123456;
  // Row 1, column 2 of a surface 3 wide is element 1 * 3 + 2 = 5.
  EXPECT_EQ(memory[5], 0x123456u);

  const plat::Surface copy = s->Clone();
  EXPECT_NE(copy.Pixels().data(), memory.data());
  EXPECT_EQ(copy.Row(1)[2], 0x123456u);

  // Moving hands over the storage and leaves an empty surface of width 0. Destroying that empty
  // one must not release the storage; only replacing the surface that now holds it does.
  plat::Surface moved = std::move(*s);
  EXPECT_EQ(moved.Pixels().data(), memory.data());
  EXPECT_EQ(s->Width(), 0);
  EXPECT_TRUE(s->Pixels().empty());
  s.reset();
  EXPECT_FALSE(gone);
  moved = plat::Surface();
  EXPECT_TRUE(gone);

  EXPECT_FALSE(plat::Surface::OnStorage(3, 2, nullptr));
  EXPECT_FALSE(plat::Surface::OnStorage(-1, 2, std::make_unique<ArrayStorage>(memory, &gone)));
}

TEST(Text, ConvertsBetweenUtf16Utf32AndUtf8) {
  EXPECT_EQ(plat::WideFromUtf16(u"W\u00e4hlen \U0001F3B2"), L"W\u00e4hlen \U0001F3B2");
  EXPECT_EQ(plat::WideFromUtf16(std::u16string(1, char16_t{0xD800})), L"\uFFFD");
  EXPECT_EQ(plat::Utf8FromWide(L"W\u00e4hlen"), "W\xc3\xa4hlen");
  EXPECT_EQ(plat::WideFromUtf8("W\xc3\xa4hlen"), L"W\u00e4hlen");
  // A sequence cut off after its lead byte gives one replacement character.
  EXPECT_EQ(plat::WideFromUtf8("a\xc3"), L"a\uFFFD");
  // The three bytes give a single replacement character, and reading resumes at the z.
  EXPECT_EQ(plat::WideFromUtf8("\xe0\x80\x80z"), L"\uFFFDz");  // overlong
}

}  // namespace
