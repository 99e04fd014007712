/*
 * libwayland's log handler trims each message to a bare phrase and overwrites one static string,
 * which the host later reads back.
 */
#include "host/wayland/wayland_log.h"

#include <wayland-client.h>

#include <cstdarg>
#include <cstdio>

namespace plat::host::wayland {
namespace {

std::string& Last() {
  static std::string last;
  return last;
}

void Keep(const char* format, va_list args) {
  // A longer message is cut to 511 characters, still terminated.
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string message = text;
  // "error: no display.\n" is kept as "no display", to fit inside parentheses.
  if (message.rfind("error: ", 0) == 0) message.erase(0, 7);
  while (!message.empty() && (message.back() == '\n' || message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  Last() = message;
}

}  // namespace

void KeepLibraryMessages() { wl_log_set_handler_client(Keep); }

std::string LastLibraryMessage() { return Last().empty() ? std::string() : " (" + Last() + ")"; }

}  // namespace plat::host::wayland
