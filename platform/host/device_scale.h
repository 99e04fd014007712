// The device scale of the session's windows, from the first source that is
// set: SPINORA_SCALE, GDK_SCALE, the XSETTINGS owner's Xft/DPI and
// Gdk/WindowScalingFactor, the X resource Xft.dpi over 96, the Wayland
// output's scale. A host asks again when one of the desktop's sources changes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/scale_factor.h"
#include "host/xsettings.h"

namespace plat::host {

struct ScaleSources {
  std::optional<std::string> spinoraScale;  // SPINORA_SCALE
  std::optional<std::string> gdkScale;      // GDK_SCALE
  // Asked only when no variable above decides, in this order: each may cost
  // a round trip to the display server.
  std::function<XSettings()> xsettings;                // the screen's XSETTINGS owner's, if any
  std::function<std::optional<std::string>()> xftDpi;  // the Xft.dpi resource's value
  std::function<std::optional<double>()> outputScale;  // a Wayland host's output scale
};

struct ScaleChoice {
  ScaleFactor factor;
  // Whether the Wayland output's scale decided, rather than a setting of
  // the user's or the desktop's.
  bool followsOutputs = false;
  // One line for each set variable whose value is no scale, passed over.
  std::vector<std::string> warnings;
};

// Pure: no environment, no output.
ScaleChoice ChooseDeviceScale(const ScaleSources& sources);

// The value of Xft.dpi in an X resource database string, if it has one.
std::optional<std::string> XftDpiIn(std::string_view resources);

// The sources from this process's environment, without the display's.
ScaleSources EnvironmentScaleSources();

// Chooses the factor and writes each warning as one line on stderr.
ScaleFactor DiscoverDeviceScale(const ScaleSources& sources);

}  // namespace plat::host
