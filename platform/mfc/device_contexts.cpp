// Device-context wrappers.
#include <memory>

#include "mfc/library_state.h"

using plat::mfc::Library;

// Wraps drawing contexts in objects and passes drawing calls on to the Windows API. A CDC bound by
// Attach is listed in the library's permanent map and owns its handle until Detach; FromHandle
// returns that object, or else a temporary one that lasts until the library frees its temporaries.
// The selection overloads go through Select and hand back the previously selected object as a
// wrapper. The paint, client and window classes get their DC in the constructor and detach it in
// the destructor, so the base destructor finds nothing to delete.
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::~CDC() {
  if (m_hDC) ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC hDC) {
  if (!hDC) return nullptr;
  auto& map = Library().dcs;
  if (CDC* dc = map.FindPermanent(hDC)) return dc;
  if (CDC* dc = map.FindTemporary(hDC)) return dc;
  auto temporary = std::make_unique<CDC>();
  // Set directly, not through Attach, so the permanent map stays free for a real owner. The
  // library clears this handle before it destroys the wrapper, so the DC survives; the pointer
  // must not be kept beyond that.
  temporary->m_hDC = hDC;
  return map.AddTemporary(hDC, std::move(temporary));
}

// Refuses a null handle, a second handle for the same object, and a handle that another object
// already holds. m_hDC is set only after the map has taken the entry, so a refusal changes nothing
// here.
BOOL CDC::Attach(HDC hDC) {
  if (m_hDC || !hDC) return FALSE;
  if (!Library().dcs.AddPermanent(hDC, this)) return FALSE;
  m_hDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  const HDC hDC = m_hDC;
  // The map drops the entry only when it names this object, so detaching a temporary wrapper
  // leaves an owner's entry alone.
  if (hDC) Library().dcs.RemovePermanent(hDC, this);
  m_hDC = nullptr;
  return hDC;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  if (m_hDC) return FALSE;
  const HDC hDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
  if (Attach(hDC)) return TRUE;
  // The new DC was made but not attached, so no object would delete it later.
  if (hDC) ::DeleteDC(hDC);
  return FALSE;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detach runs before the delete, so the map no longer lists the handle when the system becomes
  // free to reuse its value.
  return ::DeleteDC(Detach());
}

// Returns the object that was selected before, which the caller needs to restore it later. A null
// argument selects nothing and gives null, which FromHandle turns into a null wrapper.
HGDIOBJ CDC::Select(HGDIOBJ hObject) { return hObject ? ::SelectObject(m_hDC, hObject) : nullptr; }

CPen* CDC::SelectObject(CPen* pPen) { return CPen::FromHandle(static_cast<HPEN>(Select(pPen ? pPen->m_hObject : nullptr))); }

CBrush* CDC::SelectObject(CBrush* pBrush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(Select(pBrush ? pBrush->m_hObject : nullptr)));
}

CFont* CDC::SelectObject(CFont* pFont) {
  return CFont::FromHandle(static_cast<HFONT>(Select(pFont ? pFont->m_hObject : nullptr)));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(Select(pBitmap ? pBitmap->m_hObject : nullptr)));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  return CGdiObject::FromHandle(Select(pObject ? pObject->m_hObject : nullptr));
}

CGdiObject* CDC::SelectStockObject(int nIndex) { return CGdiObject::FromHandle(Select(::GetStockObject(nIndex))); }

int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
  ::FillRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
  ::FrameRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}

// Fills by drawing no text with an opaque background, so no brush is made. The DC's background
// colour stays at crColor afterwards.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor) {
  ::SetBkColor(m_hDC, crColor);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor) {
  // A negative extent gives a reversed rectangle: x 40 with cx -1 becomes left 40, right 39, which
  // covers column 39.
  const RECT rect{x, y, x + cx, y + cy};
  FillSolidRect(&rect, crColor);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF crTopLeft, COLORREF crBottomRight) {
  Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, crTopLeft,
             crBottomRight);
}

// The right column and the bottom row are given as reversed rectangles
// (right to left, bottom to top), which the fill puts in order.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF crTopLeft, COLORREF crBottomRight) {
  // The top row and left column stop one pixel short, leaving the top-right and bottom-left
  // corners to the second colour. With x 10, y 20, cx 30, cy 40 the top row covers columns 10 to
  // 38 and the left column rows 20 to 58.
  FillSolidRect(x, y, cx - 1, 1, crTopLeft);
  FillSolidRect(x, y, 1, cy - 1, crTopLeft);
  // For the same numbers this is left 40, right 39, so it fills column 39 over rows 20 to 59; the
  // next call fills row 59 over columns 10 to 39.
  FillSolidRect(x + cx, y, -1, cy, crBottomRight);
  FillSolidRect(x, y + cy, cx, -1, crBottomRight);
}

void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
  return DrawText(str, str.GetLength(), lpRect, nFormat);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush) {
  // The image type is added here, so nFlags should carry only the state bits. The bitmap handle
  // travels in the data parameter, and no drawing callback is used.
  return ::DrawStateW(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, pt.x, pt.y, size.cx, size.cy,
                      nFlags | DST_BITMAP);
}

BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush) {
  return DrawState(pt, size, pBitmap ? static_cast<HBITMAP>(*pBitmap) : nullptr, nFlags,
                   pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush) {
  return ::DrawStateW(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, pt.x, pt.y, size.cx, size.cy,
                      nFlags | DST_ICON);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, CBrush* pBrush) {
  return DrawState(pt, size, hIcon, nFlags, pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr);
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
BOOL CDC::DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  // A null source is passed through for raster operations that read no source, such as PATCOPY.
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

CPoint CDC::MoveTo(int x, int y) {
  // Zeroed so that a failed move returns (0, 0) and not stray values.
  POINT previous{};
  ::MoveToEx(m_hDC, x, y, &previous);
  return previous;
}

CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
COLORREF CDC::SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }

// A DC the wrapper cannot get is the library's resource exception.
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  // A null DC makes Attach fail too, so one test covers both. After the throw this class's
  // destructor does not run, and the base one finds no handle.
  if (!Attach(::BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // EndPaint has already given the DC back; without this the base destructor would call DeleteDC
  // on it.
  Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  // A null window gives the DC of the whole screen, and the destructor releases it with the same
  // null window.
  if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}

// Detach is evaluated before the call, so it both supplies the handle to release and leaves the
// base destructor nothing to delete.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
