// Compiled by the tests, never linked: a message-map entry compiles only
// with a handler of the signature its kind gives. SIGNATURE_CASE 0 is the
// right one of each; every other case gets one handler wrong.
#include "afxwin.h"

#ifndef SIGNATURE_CASE
#define SIGNATURE_CASE 0
#endif

class CCheckedButton : public CButton {
 protected:
#if SIGNATURE_CASE == 1
  void OnMouseMove(UINT nFlags, POINT point);  // CPoint is the entry's
#else
  void OnMouseMove(UINT nFlags, CPoint point);
#endif
#if SIGNATURE_CASE == 2
  void OnClickedReflect();  // the _EX entry needs BOOL
#else
  BOOL OnClickedReflect();
#endif
#if SIGNATURE_CASE == 3
  HBRUSH CtlColor(CDC* pDC);  // the control kind is missing
#else
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
#endif
#if SIGNATURE_CASE == 4
  void OnSetText(WPARAM wParam, LPARAM lParam);  // ON_MESSAGE handlers return LRESULT
#else
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
#endif
#if SIGNATURE_CASE == 5
  int OnGetDlgCode();  // UINT
#else
  UINT OnGetDlgCode();
#endif
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCheckedButton, CButton)
  ON_WM_MOUSEMOVE()
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CCheckedButton::OnClickedReflect)
  ON_WM_CTLCOLOR_REFLECT()
  ON_MESSAGE(WM_SETTEXT, &CCheckedButton::OnSetText)
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()
