// System colours, their brushes, system metrics and the screen size.
#include "state.h"
#include "window_system.h"

namespace plat::gdi {

bool SetSysColorValue(int index, COLORREF color) {
  State& s = Layer();
  if (index < 0 || index >= kSysColorCount) return false;
  s.sysColors[index] = color;
  if (Brush* brush = FindBrush(s.sysColorBrushes[index])) brush->log.lbColor = color;
  return true;
}

void SetScreenSize(SIZE size) { Layer().screen = size; }

}  // namespace plat::gdi

using namespace plat::gdi;

DWORD GetSysColor(int index) {
  if (index < 0 || index >= kSysColorCount) return 0;
  return Layer().sysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  return Layer().sysColorBrushes[index];
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return Layer().screen.cx;
    case SM_CYSCREEN: return Layer().screen.cy;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    // The classic look's frame: a 19-pixel caption (its bar and the line
    // below), 18-pixel caption buttons, a 3-pixel dialog frame.
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER: return 1;
    default: return 0;
  }
}
