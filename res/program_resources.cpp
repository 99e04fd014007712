#include "program_resources.h"

namespace spinora {

HINSTANCE InstallProgramResources() {
  // A function-local static: installation happens on first use, whatever the
  // order in which static objects are initialised.
  static const HINSTANCE module = plat::res::InstallModule(ProgramResourceFile());
  return module;
}

}  // namespace spinora
