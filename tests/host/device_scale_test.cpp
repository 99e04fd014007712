// Finding the device scale from the desktop's settings, and the mapping
// between logical and device pixels that every host and the drawing layer
// share.
#include "host/device_scale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace plat::host {
namespace {

// A variable or resource that is not set, which the choice passes over without a warning, whereas
// a set but unusable variable costs one.
std::optional<std::string> Unset() { return std::nullopt; }

// Settings as an XSETTINGS owner publishes them: Xft/DPI in 1024ths.
XSettings Published(std::optional<std::int32_t> xftDpi, std::optional<std::int32_t> windowScale) {
  // A setting passed as nullopt gets no key at all, so the table can tell a missing setting from
  // one published as 0.
  XSettings settings;
  if (xftDpi) settings.values.emplace(kXSettingXftDpi, *xftDpi);
  if (windowScale) settings.values.emplace(kXSettingWindowScale, *windowScale);
  return settings;
}

// No keys stands for a desktop without a settings owner, so the choice moves on to Xft.dpi.
XSettings NoOwner() { return {}; }

// One row of the table. The fields from spinora to output stand in the order in which the sources
// take precedence, so a row reads left to right up to the first usable value.
struct Case {
  const char* name;
  std::optional<std::string> spinora, gdk;
  XSettings xsettings;
  std::optional<std::string> xft;
  std::optional<double> output;
  // Compared exactly, which is sound because quarter steps have exact binary values.
  double want;
  // In these rows only unusable environment variables are counted; an unusable XSETTINGS value or
  // Xft.dpi gives way silently.
  int warnings;
};

TEST(DeviceScale, TheFirstSetSourceDecidesAndNonsenseFallsThroughWithOneLine) {
  // Xft/DPI is divided by 1024 and then by 96, and already includes the window factor: 2 * 120 *
  // 1024 with factor 2 gives 240 dpi, so 2.5 and not 5. A variable is rounded to quarters, 1.3
  // being 5.2 quarters and so 1.25. Out of range is not the same as nonsense: 6 is clamped to 4,
  // while 1e9 is refused with a warning.
  const Case cases[] = {
      {"nothing set", Unset(), Unset(), NoOwner(), Unset(), std::nullopt, 1.0, 0},
      {"SPINORA_SCALE wins over all", "1.5", "2", Published(288 * 1024, 3), "288", 3.0, 1.5, 0},
      {"SPINORA_SCALE 1 still wins", "1", "2", NoOwner(), "192", std::nullopt, 1.0, 0},
      {"rounded to a quarter", "1.3", Unset(), NoOwner(), Unset(), std::nullopt, 1.25, 0},
      {"clamped up to 1", "0.5", Unset(), NoOwner(), "192", std::nullopt, 1.0, 0},
      {"clamped down to 4", "6", Unset(), NoOwner(), Unset(), std::nullopt, 4.0, 0},
      {"abc falls through", "abc", "2", NoOwner(), Unset(), std::nullopt, 2.0, 1},
      {"0 falls through", "0", Unset(), NoOwner(), "144", std::nullopt, 1.5, 1},
      {"-1 falls through", "-1", Unset(), NoOwner(), Unset(), 2.0, 2.0, 1},
      {"1e9 falls through", "1e9", Unset(), NoOwner(), Unset(), std::nullopt, 1.0, 1},
      {"empty falls through", "", "3", NoOwner(), Unset(), std::nullopt, 3.0, 1},
      {"trailing junk falls through", "2x", Unset(), NoOwner(), "192", std::nullopt, 2.0, 1},
      {"GDK_SCALE over the desktop's settings", Unset(), "2", Published(96 * 1024, 1), "96", 1.0, 2.0, 0},
      {"GDK_SCALE 1 turns the desktop's 2 off", Unset(), "1", Published(192 * 1024, 2), "192", 2.0, 1.0, 0},
      {"fractional GDK_SCALE falls through", Unset(), "1.5", NoOwner(), "192", std::nullopt, 2.0, 1},
      {"GNOME at 200%", Unset(), Unset(), Published(2 * 96 * 1024, 2), "192", std::nullopt, 2.0, 0},
      {"GNOME at 100% with larger text", Unset(), Unset(), Published(120 * 1024, 1), "96", std::nullopt, 1.25, 0},
      {"GNOME at 200% with larger text", Unset(), Unset(), Published(2 * 120 * 1024, 2), Unset(), std::nullopt, 2.5, 0},
      {"KDE at 150%", Unset(), Unset(), Published(144 * 1024, 1), Unset(), std::nullopt, 1.5, 0},
      {"Xft/DPI alone", Unset(), Unset(), Published(168 * 1024, std::nullopt), "96", std::nullopt, 1.75, 0},
      {"the window factor alone", Unset(), Unset(), Published(std::nullopt, 2), "96", std::nullopt, 2.0, 0},
      {"Xft/DPI -1 is the owner's default", Unset(), Unset(), Published(-1, 3), "96", std::nullopt, 3.0, 0},
      {"unusable settings give way to Xft.dpi", Unset(), Unset(), Published(0, 0), "144", std::nullopt, 1.5, 0},
      {"no owner gives way to Xft.dpi", Unset(), Unset(), NoOwner(), "144", 3.0, 1.5, 0},
      {"Xft.dpi over 96", Unset(), Unset(), NoOwner(), " 192", 3.0, 2.0, 0},
      {"Xft.dpi 120 is 1.25", Unset(), Unset(), NoOwner(), "120", std::nullopt, 1.25, 0},
      {"unreadable Xft.dpi gives way to the output", Unset(), Unset(), NoOwner(), "many", 1.5, 1.5, 0},
      {"output scale last", Unset(), Unset(), NoOwner(), Unset(), 2.0, 2.0, 0},
  };
  for (const Case& c : cases) {
    ScaleSources sources;
    sources.spinoraScale = c.spinora;
    sources.gdkScale = c.gdk;
    // The desktop's values are handed over as callables, so that they are fetched on demand. They
    // capture the row by reference, which holds because the choice is made within the same
    // iteration.
    sources.xsettings = [&] { return c.xsettings; };
    sources.xftDpi = [&] { return c.xft; };
    sources.outputScale = [&] { return c.output; };
    const ScaleChoice choice = ChooseDeviceScale(sources);
    EXPECT_EQ(choice.factor.Value(), c.want) << c.name;
    EXPECT_EQ(static_cast<int>(choice.warnings.size()), c.warnings) << c.name;
    // A line break inside a warning would turn one report into several lines.
    for (const std::string& line : choice.warnings) EXPECT_EQ(line.find('\n'), std::string::npos) << c.name;
  }
}

// A Wayland host lays a window out for the outputs it is on only where
// their scale decided; a setting fixes the scale wherever the window is.
TEST(DeviceScale, OnlyTheOutputsScaleFollowsTheOutputs) {
  // Every row ends at scale 2, by variable, by 192 / 96 or by the output, so the factor could not
  // tell them apart and followsOutputs alone is checked.
  const struct {
    const char* name;
    std::optional<std::string> spinora, gdk, xft;
    bool follows;
  } cases[] = {
      {"the output decides", Unset(), Unset(), Unset(), true},
      {"SPINORA_SCALE", "2", Unset(), Unset(), false},
      {"GDK_SCALE", Unset(), "2", Unset(), false},
      {"Xft.dpi", Unset(), Unset(), "192", false},
      {"SPINORA_SCALE that is no scale", "abc", Unset(), Unset(), true},
  };
  for (const auto& c : cases) {
    ScaleSources sources;
    sources.spinoraScale = c.spinora;
    sources.gdkScale = c.gdk;
    sources.xftDpi = [&] { return c.xft; };
    sources.outputScale = [] { return std::optional<double>(2.0); };
    EXPECT_EQ(ChooseDeviceScale(sources).followsOutputs, c.follows) << c.name;
  }
}

TEST(DeviceScale, GdkDpiScaleIsNotReadAtAll) {
  setenv("GDK_SCALE", "2", 1);
  setenv("GDK_DPI_SCALE", "0.5", 1);
  // Read while both variables are set. They are removed before the choice so that later tests do
  // not inherit them, and the choice must therefore work from the values already held.
  const ScaleSources sources = EnvironmentScaleSources();
  unsetenv("GDK_SCALE");
  unsetenv("GDK_DPI_SCALE");
  const ScaleChoice choice = ChooseDeviceScale(sources);
  // Had GDK_DPI_SCALE been multiplied in, this would be 2 * 0.5 = 1.
  EXPECT_EQ(choice.factor.Value(), 2.0);
  EXPECT_TRUE(choice.warnings.empty());
}

TEST(DeviceScale, TheDisplayIsAskedOnlyWhenNoVariableDecides) {
  // Shared by both callables, so it counts requests to the display whichever source is asked.
  int asked = 0;
  ScaleSources sources;
  sources.spinoraScale = "2";
  sources.xsettings = [&] {
    ++asked;
    return XSettings();
  };
  sources.xftDpi = [&] {
    ++asked;
    return std::optional<std::string>("96");
  };
  EXPECT_EQ(ChooseDeviceScale(sources).factor.Value(), 2.0);
  EXPECT_EQ(asked, 0);
  // With the variable gone the choice has to go to the display: the empty settings decide nothing,
  // then 96 dpi gives 1.
  sources.spinoraScale.reset();
  EXPECT_EQ(ChooseDeviceScale(sources).factor.Value(), 1.0);
  // The count was still 0 before this choice, so 2 means one request to each callable.
  EXPECT_EQ(asked, 2);
}

TEST(DeviceScale, XftDpiIsReadFromItsOwnLineOfTheResourceDatabase) {
  // The blank after the colon is kept, so whoever parses the number must accept leading white
  // space, as the " 192" row above expects.
  EXPECT_EQ(XftDpiIn("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), "\t192");
  EXPECT_EQ(XftDpiIn("Xft.dpi:144"), "144");
  // The name must match whole: the first line goes on after it, the second has it only as the tail
  // of a longer name.
  EXPECT_EQ(XftDpiIn("Xft.dpix:\t192\nMyXft.dpi:\t192\n"), std::nullopt);
  EXPECT_EQ(XftDpiIn(""), std::nullopt);
}

// Device edges are round(e * s); every device pixel belongs to exactly one
// logical pixel, and the centre sample of a logical pixel lies within it.
TEST(ScaleFactor, LogicalPixelsTileTheDevicePixelsWithoutGapOrOverlap) {
  for (int q = ScaleFactor::kMinQuarters; q <= ScaleFactor::kMaxQuarters; ++q) {
    const ScaleFactor s = ScaleFactor::FromQuarters(q);
    // 620 * q / 4 is 155 * q, a whole number, so no rounding is involved here and the tiny addend
    // cannot change the result.
    EXPECT_EQ(s.ToDevice(620), std::llround(620 * q / 4.0 + 1e-9)) << q;
    // Starting below zero covers coordinates left of or above the origin, where truncating instead
    // of rounding consistently would show.
    for (std::int64_t l = -40; l < 40; ++l) {
      // The end of one pixel is computed as the start of the next, so neighbours share an edge. At
      // 1.5 the edges 0, 2, 3 give logical pixel 0 two device pixels and pixel 1 just one.
      const std::int64_t first = s.ToDevice(l), end = s.ToDevice(l + 1);
      // No logical pixel may vanish, so even the narrowest must cover a device pixel.
      ASSERT_LT(first, end) << q << " " << l;
      // The way back must agree with the edges, or a click could land on a different logical pixel
      // from the one drawn there.
      for (std::int64_t d = first; d < end; ++d) ASSERT_EQ(s.ToLogical(d), l) << q << " " << d;
      EXPECT_GE(s.CentreOf(l), first) << q << " " << l;
      EXPECT_LT(s.CentreOf(l), end) << q << " " << l;
    }
  }
  EXPECT_EQ(ScaleFactor::FromValue(1.5).ToDevice(190), 285);
  EXPECT_EQ(ScaleFactor::FromValue(2).ToDevice(620), 1240);
}

}  // namespace
}  // namespace plat::host
