/*
 * Supplies a fixed table of the window classes that the system itself provides, tying each class
 * name to its style bits and window procedure.
 */
#include "user/builtin_classes.h"

#include <array>

#include "commctrl.h"
#include "user/builtin_controls.h"
#include "win/user.h"

namespace plat::user {

std::span<const BuiltInClass> BuiltInClasses() {
  // Static because the returned span only points at the array.
  static const std::array<BuiltInClass, 5> classes{{
      {WC_BUTTON, 0, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ButtonWindowProc, 0, nullptr},
      {WC_STATIC, 0, CS_DBLCLKS, StaticWindowProc, 0, nullptr},
      {L"#32770", 0x8002, CS_DBLCLKS | CS_SAVEBITS, DefDlgProcW, DLGWINDOWEXTRA, nullptr},
      {kMenuClass, 0x8000, 0, MenuWindowProc, 0, nullptr},
      {TOOLTIPS_CLASSW, 0, 0, TooltipWindowProc, 0, nullptr},
  }};
  return classes;
}

}  // namespace plat::user
