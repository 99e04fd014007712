// Which display the program opens, from the session's environment.
#include <gtest/gtest.h>

#include "host/desktop.h"

namespace {

using plat::host::ChooseDisplay;
using plat::host::DisplayEnvironment;
using plat::host::DisplayServer;

constexpr DisplayServer X11 = DisplayServer::X11;
constexpr DisplayServer Wayland = DisplayServer::Wayland;

// An empty variable counts as unset, so DISPLAY ":0" with the other two empty gives X11 alone.
// When both displays are there, a backend list sets the order and drops what it does not name. Its
// names are matched without regard to case: "X11,wayland" turns the usual order round.
TEST(ChooseDisplay, TriesWaylandFirstHonouringAnExplicitChoiceOfX11OrWayland) {
  const std::nullopt_t unset = std::nullopt;
  struct Case {
    DisplayEnvironment environment;  // DISPLAY, WAYLAND_DISPLAY, SPINORA_BACKEND
    // Compared element by element, so the order of attempts is checked as well as the set.
    std::vector<DisplayServer> servers;
  };
  const Case cases[] = {
      {{":0", unset, unset}, {X11}},
      {{unset, "wayland-0", unset}, {Wayland}},
      {{":0", "wayland-0", unset}, {Wayland, X11}},
      {{":0", "", ""}, {X11}},
      {{"", "wayland-0", ""}, {Wayland}},
      {{":0", "wayland-0", "wayland"}, {Wayland}},
      {{":0", "wayland-0", "x11"}, {X11}},
      {{":0", "wayland-0", "X11,wayland"}, {X11, Wayland}},
      {{":0", "wayland-0", "WAYLAND,x11"}, {Wayland, X11}},
      {{unset, "wayland-0", "wayland"}, {Wayland}},
      {{":0", unset, "x11"}, {X11}},
      // The display asked for is not there, the one that is serves.
      {{":0", unset, "wayland"}, {X11}},
      {{unset, "wayland-0", "x11"}, {Wayland}},
  };
  for (const Case& c : cases) {
    const auto choice = ChooseDisplay(c.environment);
    EXPECT_EQ(choice.servers, c.servers) << c.environment.display.value_or("-") << " "
                                         << c.environment.waylandDisplay.value_or("-") << " "
                                         << c.environment.backend.value_or("-");
    EXPECT_EQ(choice.error, "");
  }
}

// The backend list is judged before the displays: "offscreen" with nothing set reports the
// backend, not the missing display. One unknown name spoils the whole list, even beside a usable
// x11.
TEST(ChooseDisplay, RefusesUnknownBackendsAndSessionsWithoutADisplay) {
  const std::nullopt_t unset = std::nullopt;
  struct Case {
    DisplayEnvironment environment;
    const char* error;
  };
  const Case cases[] = {
      {{":0", unset, "dummy"}, "SPINORA_BACKEND=\"dummy\" names no display server (wayland or x11 are)"},
      {{unset, unset, "offscreen"}, "SPINORA_BACKEND=\"offscreen\""},
      {{":0", "wayland-0", "x11,offscreen"}, "SPINORA_BACKEND=\"x11,offscreen\""},
      {{unset, unset, unset}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {{"", "", "x11"}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
  };
  for (const Case& c : cases) {
    const auto choice = ChooseDisplay(c.environment);
    EXPECT_TRUE(choice.servers.empty()) << c.error;
    // A search from position 0 backwards can only match at the start, so each expected text needs
    // to be no more than the opening of the message.
    EXPECT_EQ(choice.error.rfind(c.error, 0), 0u) << choice.error;
  }
}

}  // namespace
