/*
 * Picks the display servers worth trying from the environment and opens the first one that works.
 * ChooseDisplay turns the variables into an ordered list without touching a display; OpenDesktop
 * reads them once, walks that list and returns the first host created. An error text is filled in
 * only when no host can be returned.
 */
#include "host/desktop.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "host/wayland_module.h"
#include "host/x11/x11_host.h"
#include "spinora_identity.h"

namespace plat::host {

namespace {

bool Has(const std::optional<std::string>& variable) { return variable && !variable->empty(); }

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string Lower(std::string text) {
  // Taken as unsigned char because tolower is undefined for negative values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// What a server is reached through, for the reason of a failure.
std::string Named(DisplayServer server, const DisplayEnvironment& environment) {
  return server == DisplayServer::X11 ? "DISPLAY=\"" + environment.display.value_or("") + "\""
                                      : "WAYLAND_DISPLAY=\"" + environment.waylandDisplay.value_or("") + "\"";
}

}  // namespace

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment) {
  std::vector<DisplayServer> present;
  if (Has(environment.waylandDisplay)) present.push_back(DisplayServer::Wayland);
  if (Has(environment.display)) present.push_back(DisplayServer::X11);

  std::vector<DisplayServer> preferred;
  if (Has(environment.backend)) {
    const std::string names = Lower(*environment.backend);
    // Splits at commas: "x11,wayland" gives end 3, then begin 4 and end 11, then begin 12, which
    // ends the loop. An empty piece, as after a trailing comma, is skipped.
    for (std::size_t begin = 0; begin <= names.size();) {
      const std::size_t end = std::min(names.find(',', begin), names.size());
      const std::string name = names.substr(begin, end - begin);
      if (name == "x11") {
        preferred.push_back(DisplayServer::X11);
      } else if (name == "wayland") {
        preferred.push_back(DisplayServer::Wayland);
      } else if (!name.empty()) {
        // A wrong name fails even if a valid one came before it, and before the check that any
        // display is set.
        return {{}, "SPINORA_BACKEND=\"" + *environment.backend + "\" names no display server (wayland or x11 are)"};
      }
      begin = end + 1;
    }
  }
  if (present.empty()) return {{}, "neither DISPLAY nor WAYLAND_DISPLAY is set"};

  std::vector<DisplayServer> servers;
  for (DisplayServer s : preferred) {
    // Keeps the stated order but drops repeats and servers the session lacks, so "x11,wayland,x11"
    // with both present tries X11, then Wayland.
    if (std::find(present.begin(), present.end(), s) != present.end() &&
        std::find(servers.begin(), servers.end(), s) == servers.end()) {
      servers.push_back(s);
    }
  }
  if (servers.empty()) servers = present;
  return {servers, {}};
}

std::unique_ptr<Host> OpenDesktop(std::string& error) {
  const DisplayEnvironment environment{Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("SPINORA_BACKEND")};
  const DisplayChoice choice = ChooseDisplay(environment);
  if (choice.servers.empty()) {
    error = "cannot open a display: " + choice.error;
    return nullptr;
  }
  std::string reasons;
  for (DisplayServer server : choice.servers) {
    std::string why;
    std::unique_ptr<Host> host =
        server == DisplayServer::X11 ? CreateX11Host(why, spinora::kAppId) : LoadWaylandHost(why, spinora::kAppId);
    if (host) return host;
    // Each failure is kept, joined by "; ", and reported only if the whole list fails.
    reasons += (reasons.empty() ? "" : "; ") + Named(server, environment) + ": " + why;
  }
  error = "cannot open a display: " + reasons;
  return nullptr;
}

}  // namespace plat::host
