// The class library's common controls.
#pragma once

#include "afxwin.h"
#include "commctrl.h"

// A tooltip: a hidden pop-up owned by the top-level window of its parent.
class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)

 public:
  // FALSE when the window system cannot make the tooltip.
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  void Activate(BOOL bActivate);
  // Returns the previous maximum width.
  int SetMaxTipWidth(int iWidth);
  void RelayEvent(LPMSG lpMsg);
};
