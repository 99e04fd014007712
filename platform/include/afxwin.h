// The class library: windows, dialogs, controls, drawing and the application.
#pragma once

#include "afx.h"
#include "afxres.h"
#include "afx/geometry.h"
#include "afx/cmd_target.h"
#include "afx/gdi_objects.h"
#include "afx/dc.h"
#include "afx/wnd.h"
#include "afx/window_messages.h"
#include "afx/dialog.h"
#include "afx/controls.h"
#include "afx/app.h"
