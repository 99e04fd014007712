// The class library's foundation: run-time classes, exceptions and strings.
#pragma once

#include "windows.h"
#include "afx/object.h"
#include "afx/string.h"
