#include "host/desktop.h"

#include "host/sdl_host.h"

namespace plat::host {

std::unique_ptr<Host> OpenDesktop(std::string& error) { return CreateSdlHost(error); }

}  // namespace plat::host
