// The table window on a high-DPI desktop: the program keeps its logical
// pixels while the desktop shows every window `s` times larger, drawn at
// device resolution.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include "base/scale_factor.h"
#include "gdi/text/font_cache.h"
#include "gdi/text/glyph_painter.h"
#include "table_test_support.h"

namespace app_test {
namespace {

// Surface pixels hold red in bits 16 to 23 and blue in the low byte, the reverse of a COLORREF.
// These two colours read the same in either order; Reddish depends on it.
constexpr std::uint32_t kFace = 0x4D4D4D;  // RGB(77, 77, 77) as a pixel
constexpr std::uint32_t kGreen = 0x005A00;  // RGB(0, 0x5A, 0) as a pixel
// The message label in logical pixels, 480 by 39. ExpectDesignedLayout requires the same
// rectangle, so the two have to change together.
constexpr RECT kLabel{132, 114, 612, 153};

// The count of 2 maps both corners from the screen to the table's client area in one call. The
// result is in logical pixels, so it has to be scaled before it is used on the surface.
RECT RectInTable(HWND table, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, table, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Partly covered pixels among all inked ones.
struct Coverage {
  int inked = 0;
  int full = 0;
  // 100 inked pixels of which 60 are full give 0.4; with nothing inked the share is 0 instead of a
  // division by zero.
  double PartShare() const { return inked ? static_cast<double>(inked - full) / inked : 0; }
};

class ScaledTable : public TableTest, public ::testing::WithParamInterface<int> {
 protected:
  // The base class creates the host, so it goes first. The scale is set before Run creates the
  // window, which therefore starts at that scale.
  void SetUp() override {
    TableTest::SetUp();
    Host().SetDeviceScale(Scale());
  }
  plat::ScaleFactor Scale() const { return plat::ScaleFactor::FromQuarters(GetParam()); }
  LONG Device(LONG logical) const { return static_cast<LONG>(Scale().ToDevice(logical)); }
  // Each edge is scaled on its own, not the width and height, so rectangles that share a logical
  // edge share the device edge too. At 1.5x button 17 goes from 354, 54, 390, 78 to 531, 81, 585,
  // 117.
  RECT DeviceRect(const RECT& r) const { return {Device(r.left), Device(r.top), Device(r.right), Device(r.bottom)}; }
  const plat::Surface& Shown() { return *Host().Snapshot(HostWindow()); }
  std::uint32_t At(LONG x, LONG y) { return Shown().Row(y)[x] & 0xFFFFFF; }
  RECT Button(int n) const { return DeviceRect(RectInTable(Table(), NumberButton(n))); }
};

TEST_P(ScaledTable, TheWindowIsDeviceSizedWhileTheProgramSeesItsLogicalSize) {
  Run({[&] {
    RECT client;
    GetClientRect(Table(), &client);
    EXPECT_EQ(client.right, 620);
    EXPECT_EQ(client.bottom, 190);
    const plat::host::HeadlessHost::Window* w = Host().Find(HostWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->clientSize.cx, 620);
    EXPECT_EQ(Shown().Width(), Device(620));
    EXPECT_EQ(Shown().Height(), Device(190));
    // 620 * 8 / 4 is 1240 and 620 * 6 / 4 is 930. The literals catch an error in ToDevice, which
    // the checks through Device would repeat on their expected side.
    EXPECT_EQ(Shown().Width(), GetParam() == 8 ? 1240 : 930);
  }});
}

// The face fill lands on exactly the device pixels its scaled edges cover:
// the inner edge rows and columns have the face colour, the ones just
// outside it have none.
TEST_P(ScaledTable, AButtonFaceCoversExactlyItsScaledRectangle) {
  Run({[&] {
    // One button from each row. The left edge of 36 is at 579, which at 1.5x falls on a half
    // pixel, 868.5, so rounding is tried as well.
    for (int n : {4, 17, 36}) {
      const RECT d = Button(n);
      for (LONG x = d.left; x < d.right; ++x) {
        EXPECT_EQ(At(x, d.top), kFace) << n << " top " << x;
        EXPECT_EQ(At(x, d.bottom - 1), kFace) << n << " bottom " << x;
        EXPECT_NE(At(x, d.top - 1), kFace) << n << " above " << x;
        EXPECT_NE(At(x, d.bottom), kFace) << n << " below " << x;
      }
      for (LONG y = d.top; y < d.bottom; ++y) {
        EXPECT_EQ(At(d.left, y), kFace) << n << " left " << y;
        EXPECT_EQ(At(d.right - 1, y), kFace) << n << " right " << y;
        EXPECT_NE(At(d.left - 1, y), kFace) << n << " before " << y;
        if (n != 36) {
          EXPECT_NE(At(d.right, y), kFace) << n << " after " << y;
        }
      }
    }
  }});
}

// Each device pixel maps back to the logical pixel whose scaled span holds
// it: the first, the middle and the last device pixel of every number button
// enter that number.
TEST_P(ScaledTable, ClicksOnTheDevicePixelsOfEveryNumberButtonEnterThatNumber) {
  // A click is only queued, so what it entered is read in the step after it. The steps run when
  // the loops are long over, hence n and where are captured by value.
  std::vector<std::function<void()>> steps;
  for (int n = 0; n <= 36; ++n) {
    for (int where = 0; where < 3; ++where) {
      steps.push_back([&, n, where] {
        const RECT d = Button(n);
        const POINT at = where == 0   ? POINT{d.left, d.top}
                         : where == 1 ? POINT{(d.left + d.right) / 2, (d.top + d.bottom) / 2}
                                      : POINT{d.right - 1, d.bottom - 1};
        Host().PushClick(HostWindow(), at);
      });
      steps.push_back([&, n, where] {
        EXPECT_EQ(CSpinoraDlgProbe::LastEntered(), static_cast<UINT>(n)) << n << " at " << where;
      });
    }
  }
  Run(steps);
}

// The grey button face, 77 in every channel, fails on red, so only the marker's strong red is
// counted.
bool Reddish(std::uint32_t p) {
  const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r > 150 && g < 90 && b < 90;
}

TEST_P(ScaledTable, TheMarkerLiesOnTheButtonTheSuggestionNames) {
  const auto clickAll = [&](std::initializer_list<int> numbers) {
    for (int n : numbers) {
      const RECT d = Button(n);
      Host().PushClick(HostWindow(), {(d.left + d.right) / 2, (d.top + d.bottom) / 2});
    }
  };
  const auto check = [&](int named) {
    EXPECT_EQ(Marked(), std::vector<int>{named});
    for (int n = 0; n <= 36; ++n) {
      const RECT d = Button(n);
      int red = 0;
      for (LONG y = d.top; y < d.bottom; ++y) {
        for (LONG x = d.left; x < d.right; ++x) red += Reddish(At(x, y));
      }
      if (n == named) {
        // More red than a patch of 4 by 4 logical pixels: over 64 device pixels at 2x, over 36 at
        // 1.5x. Every other button must have none, so a marker left behind on 10 fails the second
        // check.
        EXPECT_GT(red, Device(4) * Device(4)) << n;
      } else {
        EXPECT_EQ(red, 0) << n;
      }
    }
  };
  // 1, 2, 3, 4 suggest 4 * (2 + 3) / (1 + 1) = 10, and 0, 6, 0, 6 suggest 6 * (6 + 0) / (0 + 1) =
  // 36. The middle step checks before it queues the next group, so the first marker is still there
  // to be seen.
  Run({[&] { clickAll({1, 2, 3, 4}); }, [&] { check(10); clickAll({0, 6, 0, 6}); }, [&] { check(36); }});
}

// The parameters are quarters. A test name cannot contain a dot, so 1.5 is spelt with an
// underscore.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledTable, ::testing::Values(8, 6),
                         [](const auto& info) { return info.param == 8 ? std::string("x2") : std::string("x1_5"); });

// Text at 2x is rasterised by FreeType at twice the size: its edges are as
// sharp as native text of that size, which an enlarged 1x bitmap is not.
class ScaledLabel : public TableTest {
 protected:
  // The label text drawn by the text layer alone, at a height, on white.
  static plat::Surface Reference(const std::wstring& text, int height) {
    auto fonts = plat::text::FontCache::Create();
    plat::text::FontRequest request;
    request.height = height;
    request.weight = FW_BOLD;
    request.face = L"Bernard MT Condensed";
    plat::text::RealizedFont* font = fonts->Get(request);
    // The 4 extra pixels leave a margin of 2 on each side of text drawn at 2, 2.
    std::optional<plat::Surface> out = plat::Surface::Create(font->Width(text) + 4, font->Metrics().tmHeight + 4);
    // The ground has to be white before the text is painted: glyph edges blend with it, and
    // CoverageOn takes pure white for no ink.
    std::fill(out->Pixels().begin(), out->Pixels().end(), 0xFFFFFFu);
    const RECT all{0, 0, out->Width(), out->Height()};
    plat::text::TextPaint paint;
    paint.ink = kGreen;
    plat::text::PaintText(*out, *font, {2, 2, text}, paint, std::span<const RECT>(&all, 1));
    return std::move(*out);
  }

  static Coverage CoverageOn(const plat::Surface& image) {
    Coverage c;
    for (const std::uint32_t p : image.Pixels()) {
      if ((p & 0xFFFFFF) == 0xFFFFFF) continue;
      ++c.inked;
      c.full += (p & 0xFFFFFF) == kGreen;
    }
    return c;
  }

  // A smooth (bilinear) 2x enlargement, as a compositor scales a window.
  static plat::Surface Enlarged(const plat::Surface& in) {
    std::optional<plat::Surface> out = plat::Surface::Create(in.Width() * 2, in.Height() * 2);
    // Coordinates outside the image are clamped, so the outermost rows and columns repeat and the
    // samples at x0 + 1 and y0 + 1 stay in range.
    const auto channel = [&](int x, int y, int shift) {
      x = std::clamp(x, 0, in.Width() - 1);
      y = std::clamp(y, 0, in.Height() - 1);
      return static_cast<double>((in.Row(y)[x] >> shift) & 0xFF);
    };
    for (int y = 0; y < out->Height(); ++y) {
      for (int x = 0; x < out->Width(); ++x) {
        // Pixel centres are matched: output column 1 lies at 0.25, three quarters column 0 and one
        // quarter column 1. Column 0 lies at -0.25, where floor gives -1 and a weight of 0.75; a
        // plain cast would give 0 and a negative weight.
        const double sx = (x + 0.5) / 2 - 0.5, sy = (y + 0.5) / 2 - 0.5;
        const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
        const double fx = sx - x0, fy = sy - y0;
        std::uint32_t pixel = 0;
        for (int shift : {0, 8, 16}) {
          const double top = channel(x0, y0, shift) * (1 - fx) + channel(x0 + 1, y0, shift) * fx;
          const double bottom = channel(x0, y0 + 1, shift) * (1 - fx) + channel(x0 + 1, y0 + 1, shift) * fx;
          pixel |= static_cast<std::uint32_t>(std::lround(top * (1 - fy) + bottom * fy)) << shift;
        }
        out->Row(y)[x] = pixel;
      }
    }
    return std::move(*out);
  }
};

TEST_F(ScaledLabel, TextAt2xIsAsSharpAsNativeTextOfTwiceTheHeight) {
  Host().SetDeviceScale(plat::ScaleFactor::FromQuarters(8));
  std::optional<plat::Surface> before;
  Coverage window;
  Run({[&] {
         // The label lies on a picture, not on white, so its ink is found by comparison with the
         // window before the text. The copy has to outlast this step.
         before = Host().Snapshot(HostWindow())->Clone();
         for (int n : {1, 2, 3, 4}) {
           RECT r = RectInTable(Table(), NumberButton(n));
           // At 2x the device centre is twice the logical one, (left + right) / 2 * 2, which is
           // simply left + right.
           Host().PushClick(HostWindow(), {r.left + r.right, r.top + r.bottom});
         }
       },
       [&] {
         ASSERT_EQ(Label(), L"Setze auf die Zahl 10");
         const plat::Surface& after = *Host().Snapshot(HostWindow());
         for (LONG y = kLabel.top * 2; y < kLabel.bottom * 2; ++y) {
           for (LONG x = kLabel.left * 2; x < kLabel.right * 2; ++x) {
             const std::uint32_t p = after.Row(y)[x] & 0xFFFFFF;
             if (p == (before->Row(y)[x] & 0xFFFFFF)) continue;
             ++window.inked;
             window.full += p == kGreen;
           }
         }
       }});
  const Coverage native = CoverageOn(Reference(L"Setze auf die Zahl 10", 70));
  const Coverage enlarged = CoverageOn(Enlarged(Reference(L"Setze auf die Zahl 10", 35)));
  // Enough ink for the shares to mean something; an empty label would have a share of 0.
  ASSERT_GT(window.inked, 2000);
  // The share may differ from the native one by a tenth of it: 0.40 would allow 0.36 to 0.44.
  // Enlarging blurs the edges and raises the share, so the window must also stay below three
  // quarters of the enlarged one.
  EXPECT_NEAR(window.PartShare(), native.PartShare(), 0.1 * native.PartShare())
      << window.PartShare() << " " << native.PartShare();
  EXPECT_LT(window.PartShare(), 0.75 * enlarged.PartShare()) << window.PartShare() << " " << enlarged.PartShare();
}

}  // namespace
}  // namespace app_test
