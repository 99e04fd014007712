// The system's own icons (IDI_*) and cursors (IDC_*), drawn here.
#pragma once

#include "windows.h"

namespace plat::gdi {

// Shared handles, made on first use; null for an ordinal the system does
// not have.
HICON SystemIcon(WORD id);
HCURSOR SystemCursor(WORD id);

}  // namespace plat::gdi
