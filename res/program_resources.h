// The program's own resources, compiled from spinora.rc and embedded into
// the executable.
#pragma once

#include "res/resource_module.h"

namespace spinora {

// The compiled resource file.
plat::res::Bytes ProgramResourceFile();

// Installs the compiled resource file as a module the first time and returns
// that module's handle every time. The first module installed becomes the
// main module, so calling this before anything else installs a module makes
// GetModuleHandle(nullptr) and the loaders' null instance name it.
HINSTANCE InstallProgramResources();

}  // namespace spinora
