// Hosting of embedded controls.
#pragma once

#include "afx.h"

// Lets dialogs host embedded (ActiveX) controls. Linux has no such controls,
// so this only records that the program asked.
void AfxEnableControlContainer();
