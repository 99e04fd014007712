// The AT-SPI numbers and names the bridge speaks: roles, states, coordinate
// kinds and the interface names, as the protocol defines them.
#pragma once

#include <cstdint>

namespace plat::a11y {

// GetRole sends these numbers over the bus as they stand, so a role may be added but not
// renumbered.
enum class Role : std::uint32_t {
  CheckBox = 7,
  Dialog = 16,
  Frame = 23,
  Image = 27,
  Label = 29,
  Panel = 39,
  PopupMenu = 41,
  PushButton = 43,
  RadioButton = 44,
  ToolTip = 64,
  Window = 69,
  Application = 75,
  Notification = 101,
};

// Each value is a bit position in a 64-bit set that crosses the bus as two 32-bit words, low word
// first: Visible, 30, is bit 30 of the first word, and Checkable, 41, is bit 41 - 32 = 9 of the
// second.
enum class State : std::uint32_t {
  Active = 1,
  Checked = 4,
  Enabled = 8,
  Focusable = 11,
  Focused = 12,
  Iconified = 15,
  Resizable = 21,
  Sensitive = 24,
  Showing = 25,
  Visible = 30,
  Checkable = 41,
};

// Where GetExtents and friends measure from.
enum class CoordType : std::uint32_t { Screen = 0, Window = 1, Parent = 2 };

// Component layers.
inline constexpr std::uint16_t kLayerWidget = 3;
inline constexpr std::uint16_t kLayerWindow = 7;

inline constexpr char kAccessible[] = "org.a11y.atspi.Accessible";
inline constexpr char kApplication[] = "org.a11y.atspi.Application";
inline constexpr char kComponent[] = "org.a11y.atspi.Component";
inline constexpr char kAction[] = "org.a11y.atspi.Action";
inline constexpr char kText[] = "org.a11y.atspi.Text";
inline constexpr char kCache[] = "org.a11y.atspi.Cache";
inline constexpr char kSocket[] = "org.a11y.atspi.Socket";
inline constexpr char kObjectEvents[] = "org.a11y.atspi.Event.Object";
inline constexpr char kWindowEvents[] = "org.a11y.atspi.Event.Window";

// The root path lies under this prefix as well, but its last part is not a number, so WindowOfPath
// cannot take it for a window.
inline constexpr char kObjectPrefix[] = "/org/a11y/atspi/accessible";
inline constexpr char kRootPath[] = "/org/a11y/atspi/accessible/root";
inline constexpr char kNullPath[] = "/org/a11y/atspi/null";
inline constexpr char kCachePath[] = "/org/a11y/atspi/cache";
inline constexpr char kRegistry[] = "org.a11y.atspi.Registry";

}  // namespace plat::a11y
