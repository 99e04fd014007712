// What libwayland has to say, kept for the host's own line.
#pragma once

#include <string>

namespace plat::host::wayland {

// From now on libwayland's messages (a missing XDG_RUNTIME_DIR, the
// compositor's reason for a protocol error) are kept instead of written to
// stderr, where they would stand beside the program's one line of failure,
// or be noise where the program goes on to X11.
void KeepLibraryMessages();

// " (the last message)", or empty when libwayland said nothing.
std::string LastLibraryMessage();

}  // namespace plat::host::wayland
