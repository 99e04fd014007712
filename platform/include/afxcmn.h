// The class library's common controls.
#pragma once

#include "afxwin.h"
#include "commctrl.h"

// A tooltip: a pop-up owned by the top-level window of its parent that shows
// the text of the tool the pointer rests on.
class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)

 public:
  // FALSE when the window system cannot make the tooltip.
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  void Activate(BOOL bActivate);
  // Returns the previous maximum width.
  int SetMaxTipWidth(int iWidth);
  void RelayEvent(LPMSG lpMsg);
  // A tool over the whole client area of pWnd, or, with a rectangle or an
  // id, over that rectangle of pWnd's client area.
  BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  void SetDelayTime(UINT nDelay);
};
