// The Windows API surface that our platform layer provides.
#pragma once

#include "win/types.h"
#include "win/rect.h"
#include "win/virtual_keys.h"
