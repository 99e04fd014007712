// The window classes that the window system provides itself.
#pragma once

#include <span>

#include "user/window_classes.h"

namespace plat::user {

std::span<const BuiltInClass> BuiltInClasses();

}  // namespace plat::user
