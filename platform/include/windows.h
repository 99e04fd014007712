// The Windows API surface that our platform layer provides.
#pragma once

#include "win/types.h"
#include "win/generic_names.h"
#include "win/rect.h"
#include "win/window_styles.h"
#include "win/resources.h"
#include "win/gdi.h"
#include "win/icons.h"
#include "win/text.h"
#include "win/virtual_keys.h"
#include "win/messages.h"
#include "win/user.h"
#include "win/menus.h"
