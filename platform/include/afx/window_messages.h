// Message-map entries for window messages, each with the handler name and
// signature the class library gives it.
#pragma once

#include "afx/cmd_target.h"
#include "afx/wnd.h"

namespace afx_sig {
using v_b = void(BOOL);
using u_v = UINT();
using h_v = HCURSOR();
using v_uPt = void(UINT, CPoint);
using v_pW = void(CWnd*);
using b_pWuu = BOOL(CWnd*, UINT, UINT);
using v_upWb = void(UINT, CWnd*, BOOL);
using b_pHI = BOOL(HELPINFO*);
using v_iDis = void(int, LPDRAWITEMSTRUCT);
using hb_pDCpWu = HBRUSH(CDC*, CWnd*, UINT);
using hb_pDCu = HBRUSH(CDC*, UINT);
}  // namespace afx_sig

// Builds one element of a class's message map. The variadic part is the handler body, variadic so
// that commas in it survive the preprocessor. It works with the names afxSelf, pfn, wParam, lParam
// and afxResult, and has to store the message's reply in *afxResult before it returns TRUE. The
// trailing comma lets entries follow one another without separators, and ThisClass must name the
// mapped class where the macro is used.
#define AFX_WM_ENTRY(message, Sig, memberFxn, ...) {message, 0, 0, 0, AFX_MSG_THUNK(Sig, memberFxn, __VA_ARGS__)},
// For handlers that take no arguments and return nothing: the reply is fixed at 0 once the handler
// has returned.
#define AFX_WM_VOID(message, memberFxn) \
  AFX_WM_ENTRY(message, afx_sig::v_v, memberFxn, (afxSelf->*pfn)(); *afxResult = 0; return TRUE)

#define ON_WM_PAINT() AFX_WM_VOID(WM_PAINT, &ThisClass::OnPaint)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_VOID(WM_SYSCOLORCHANGE, &ThisClass::OnSysColorChange)
#define ON_WM_CANCELMODE() AFX_WM_VOID(WM_CANCELMODE, &ThisClass::OnCancelMode)
// WM_NCDESTROY is the last message a window receives, so its handler is the place for final
// clean-up.
#define ON_WM_NCDESTROY() AFX_WM_VOID(WM_NCDESTROY, &ThisClass::OnNcDestroy)

// The cursor handle itself is the reply, hence the cast from pointer to LRESULT.
#define ON_WM_QUERYDRAGICON()                                                 \
  AFX_WM_ENTRY(WM_QUERYDRAGICON, afx_sig::h_v, &ThisClass::OnQueryDragIcon, \
               *afxResult = reinterpret_cast<LRESULT>((afxSelf->*pfn)()); return TRUE)
// The handler's UINT, a set of DLGC_* bits, is the reply that tells the dialog code which keys the
// control wants.
#define ON_WM_GETDLGCODE()                                                                                   \
  AFX_WM_ENTRY(WM_GETDLGCODE, afx_sig::u_v, &ThisClass::OnGetDlgCode, *afxResult = (afxSelf->*pfn)(); \
               return TRUE)
#define ON_WM_ENABLE()                                                                                      \
  AFX_WM_ENTRY(WM_ENABLE, afx_sig::v_b, &ThisClass::OnEnable, (afxSelf->*pfn)(static_cast<BOOL>(wParam)); \
               *afxResult = 0; return TRUE)
// wParam is the window gaining the focus and can be null; FromHandle then yields null, so the
// handler must accept a null pNewWnd.
#define ON_WM_KILLFOCUS()                                                                           \
  AFX_WM_ENTRY(WM_KILLFOCUS, afx_sig::v_pW, &ThisClass::OnKillFocus,                              \
               (afxSelf->*pfn)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); *afxResult = 0; \
               return TRUE)
// The low word of lParam is a signed hit-test code. Going through short keeps the sign: 0xFFFE
// (HTERROR, -2) arrives as 0xFFFFFFFE and not as 65534, so it equals HTERROR cast to UINT. The
// high word is the mouse message that caused the request.
#define ON_WM_SETCURSOR()                                                                                  \
  AFX_WM_ENTRY(WM_SETCURSOR, afx_sig::b_pWuu, &ThisClass::OnSetCursor,                                   \
               *afxResult = (afxSelf->*pfn)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),            \
                                            static_cast<UINT>(static_cast<short>(LOWORD(lParam))), HIWORD(lParam)); \
               return TRUE)
// wParam packs two values: 0x00010000 gives state 0 (WA_INACTIVE) and bMinimized 1. The other
// window in lParam can be null.
#define ON_WM_ACTIVATE()                                                                                    \
  AFX_WM_ENTRY(WM_ACTIVATE, afx_sig::v_upWb, &ThisClass::OnActivate,                                      \
               (afxSelf->*pfn)(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),          \
                               static_cast<BOOL>(HIWORD(wParam)));                                         \
               *afxResult = 0; return TRUE)
// The message is WM_HELP, although the macro is named after its HELPINFO argument.
#define ON_WM_HELPINFO()                                                                                       \
  AFX_WM_ENTRY(WM_HELP, afx_sig::b_pHI, &ThisClass::OnHelpInfo,                                              \
               *afxResult = (afxSelf->*pfn)(reinterpret_cast<HELPINFO*>(lParam)); return TRUE)
// The handler returns nothing, so the entry itself replies TRUE, meaning that the item was drawn.
#define ON_WM_DRAWITEM()                                                                                  \
  AFX_WM_ENTRY(WM_DRAWITEM, afx_sig::v_iDis, &ThisClass::OnDrawItem,                                     \
               (afxSelf->*pfn)(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));  \
               *afxResult = TRUE; return TRUE)

// Mouse messages: the key flags and the point in client coordinates.
#define AFX_WM_MOUSE(message, memberFxn)                                                               \
  AFX_WM_ENTRY(message, afx_sig::v_uPt, memberFxn,                                                   \
               (afxSelf->*pfn)(static_cast<UINT>(wParam), CPoint(lParam)); *afxResult = 0; return TRUE)
// While the window has the mouse capture the point can lie outside the client area, so handlers
// must not assume that it is inside.
#define ON_WM_MOUSEMOVE() AFX_WM_MOUSE(WM_MOUSEMOVE, &ThisClass::OnMouseMove)

// WM_CTLCOLORMSGBOX .. WM_CTLCOLORSTATIC all reach the one WM_CTLCOLOR entry,
// with the kind of control as nCtlColor; the brush is the result.
#define ON_WM_CTLCOLOR()                                                                               \
  AFX_WM_ENTRY(WM_CTLCOLOR, afx_sig::hb_pDCpWu, &ThisClass::OnCtlColor,                               \
               const auto* afxCtl = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);                      \
               *afxResult = reinterpret_cast<LRESULT>((afxSelf->*pfn)(                                  \
                   CDC::FromHandle(afxCtl->hDC), CWnd::FromHandle(afxCtl->hWnd), afxCtl->nCtlType));   \
               return TRUE)
// The parent's colour request for this control, handed back to it: a null
// brush result leaves the request to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                     \
  AFX_WM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, afx_sig::hb_pDCu, &ThisClass::CtlColor,               \
               const auto* afxCtl = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);                    \
               *afxResult = reinterpret_cast<LRESULT>(                                                \
                   (afxSelf->*pfn)(CDC::FromHandle(afxCtl->hDC), afxCtl->nCtlType));                 \
               return TRUE)
