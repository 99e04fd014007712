// A private Xvfb server for tests that need a real X display.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace spinora::testing {

class XvfbServer {
 public:
  // Starts Xvfb on a display number it picks itself among the free ones and
  // waits until it accepts clients. nullopt with `error` set when it fails.
  // `options` are passed on to Xvfb.
  static std::optional<XvfbServer> Start(std::string& error, int width = 1280, int height = 800, int depth = 24,
                                         const std::vector<std::string>& options = {});

  XvfbServer(XvfbServer&& other) noexcept;
  XvfbServer& operator=(XvfbServer&& other) noexcept;
  XvfbServer(const XvfbServer&) = delete;
  ~XvfbServer();

  // The display name for DISPLAY, such as ":3".
  const std::string& Display() const { return display_; }

 private:
  XvfbServer(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}

  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace spinora::testing
