#include "host/sdl_lean_start.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace plat::host {
namespace {

// Environment variables set for as long as it lives, then put back.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (const Saved& saved : saved_) {
      if (saved.earlier) setenv(saved.name.c_str(), saved.earlier->c_str(), 1);
      else unsetenv(saved.name.c_str());
    }
  }

  void Set(const char* name, const char* value) {
    const char* earlier = std::getenv(name);
    saved_.push_back({name, earlier ? std::optional<std::string>(earlier) : std::nullopt});
    setenv(name, value, 1);
  }

 private:
  struct Saved {
    std::string name;
    std::optional<std::string> earlier;
  };
  std::vector<Saved> saved_;
};

}  // namespace

int InitLeanSdlVideo() {
  ScopedEnvironment environment;
  // libX11 reads the locale's Compose table (thousands of lines for UTF-8)
  // when SDL opens the local input method; an empty one is read at once.
  // Key messages come from key symbols, never from composed text.
  environment.Set("XCOMPOSEFILE", "/dev/null");
  // With no session bus named, libdbus looks for one through the X server
  // and starts a daemon when none answers. A bus that is named is left
  // alone: the accessibility bridge uses it after start-up.
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");
  // A press already grabs the pointer for its window until the release;
  // SDL's own capture would add a grab and a round trip to every click.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  return SDL_InitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace plat::host
