// The table window when the desktop's scale changes while it runs: the
// window takes the new device size and draws every pixel again, exactly as
// a window started at that scale; its state and its input follow.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/scale_factor.h"
#include "table_test_support.h"

namespace app_test {
namespace {

using plat::ScaleFactor;

constexpr ScaleFactor kScales[] = {ScaleFactor::FromQuarters(4), ScaleFactor::FromQuarters(8),
                                   ScaleFactor::FromQuarters(6)};

std::string Name(ScaleFactor s) { return std::to_string(s.Quarters() * 25) + "%"; }

class RescaledTable : public TableTest {
 protected:
  LONG Device(ScaleFactor s, LONG logical) const { return static_cast<LONG>(s.ToDevice(logical)); }
  const plat::host::HeadlessHost::Window& HostState() { return *Host().Find(HostWindow()); }
  RECT ButtonAt(ScaleFactor s, int n) const {
    RECT r;
    GetWindowRect(NumberButton(n), &r);
    MapWindowPoints(nullptr, Table(), reinterpret_cast<POINT*>(&r), 2);
    return {Device(s, r.left), Device(s, r.top), Device(s, r.right), Device(s, r.bottom)};
  }
  void ClickCentre(ScaleFactor s, int n) {
    const RECT d = ButtonAt(s, n);
    Host().PushClick(HostWindow(), {(d.left + d.right) / 2, (d.top + d.bottom) / 2});
  }
  // 1, 2, 3 and 4 entered, the pointer gone from the window.
  void EnterGroup(ScaleFactor s) {
    for (int n : {1, 2, 3, 4}) ClickCentre(s, n);
    Host().PushMouseLeave(HostWindow());
  }

  // The window started at `s` after the same input: what a rescaled window
  // must show.
  plat::Surface Reference(ScaleFactor s) {
    Host().SetDeviceScale(s);
    std::optional<plat::Surface> shown;
    Run({[&] { EnterGroup(s); }, [&] { shown = Host().Snapshot(HostWindow())->Clone(); }});
    return std::move(*shown);
  }

  // Whether the rectangles presented since the `from`th cover the whole window.
  bool PresentedAgainWhole(std::size_t from) {
    const plat::host::HeadlessHost::Window& w = HostState();
    const int width = w.shown.Width(), height = w.shown.Height();
    std::vector<bool> covered(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = from; i < w.presented.size(); ++i) {
      const RECT& r = w.presented[i];
      for (LONG y = r.top; y < r.bottom; ++y) {
        std::fill_n(covered.begin() + y * width + r.left, r.right - r.left, true);
      }
    }
    return std::all_of(covered.begin(), covered.end(), [](bool c) { return c; });
  }
};

TEST_F(RescaledTable, EachScaleChangeDrawsTheWindowAsOneStartedAtThatScale) {
  std::vector<plat::Surface> references;
  for (ScaleFactor s : kScales) references.push_back(Reference(s));

  Host().SetDeviceScale(kScales[0]);
  std::size_t before = 0;
  std::vector<std::function<void()>> steps = {[&] { EnterGroup(kScales[0]); }};
  // 1x to 2x, to 1.5x, back to 1x, and once more to 2x.
  for (std::size_t to : {1u, 2u, 0u, 1u}) {
    const ScaleFactor s = kScales[to];
    steps.push_back([&, s] {
      before = HostState().presented.size();
      Host().PushScaleChanged(HostWindow(), s);
    });
    steps.push_back([&, s, to] {
      const plat::Surface& shown = HostState().shown;
      ASSERT_EQ(shown.Width(), Device(s, 620)) << Name(s);
      ASSERT_EQ(shown.Height(), Device(s, 190)) << Name(s);
      EXPECT_TRUE(PresentedAgainWhole(before)) << Name(s);
      const plat::Surface& want = references[to];
      int differences = 0;
      for (int y = 0; y < shown.Height(); ++y) {
        for (int x = 0; x < shown.Width(); ++x) differences += shown.Row(y)[x] != want.Row(y)[x];
      }
      EXPECT_EQ(differences, 0) << Name(s);
      EXPECT_EQ(Label(), L"Setze auf die Zahl 10") << Name(s);
      EXPECT_EQ(Marked(), std::vector<int>{10}) << Name(s);
      // What a screen reader's extents are scaled by.
      EXPECT_EQ(GetDpiForWindow(Table()), static_cast<UINT>(24 * s.Quarters())) << Name(s);
      EXPECT_EQ(GetDpiForWindow(NumberButton(36)), static_cast<UINT>(24 * s.Quarters())) << Name(s);
    });
  }
  Run(steps);
}

// The first, the middle and the last device pixel of each number button
// enter that number after every change.
TEST_F(RescaledTable, ClicksLandOnTheDevicePixelsOfTheNewScale) {
  Host().SetDeviceScale(kScales[0]);
  std::vector<std::function<void()>> steps;
  for (std::size_t to : {1u, 2u, 0u}) {
    const ScaleFactor s = kScales[to];
    steps.push_back([&, s] { Host().PushScaleChanged(HostWindow(), s); });
    for (int n = 0; n <= 36; ++n) {
      for (int where = 0; where < 3; ++where) {
        steps.push_back([&, s, n, where] {
          const RECT d = ButtonAt(s, n);
          const POINT at = where == 0   ? POINT{d.left, d.top}
                           : where == 1 ? POINT{(d.left + d.right) / 2, (d.top + d.bottom) / 2}
                                        : POINT{d.right - 1, d.bottom - 1};
          Host().PushClick(HostWindow(), at);
        });
        steps.push_back([&, s, n, where] {
          EXPECT_EQ(CSpinoraDlgProbe::LastEntered(), static_cast<UINT>(n)) << Name(s) << " " << n << " at " << where;
        });
      }
    }
  }
  Run(steps);
}

}  // namespace
}  // namespace app_test
