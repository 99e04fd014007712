// Wrappers of drawing objects.
#include <memory>

#include "mfc/library_state.h"

using plat::mfc::Library;

namespace {

// A temporary wrapper of the class that fits the object's kind.
std::unique_ptr<CGdiObject> WrapperFor(HGDIOBJ hObject) {
  switch (::GetObjectType(hObject)) {
    case OBJ_PEN:
      return std::make_unique<CPen>();
    case OBJ_BRUSH:
      return std::make_unique<CBrush>();
    case OBJ_FONT:
      return std::make_unique<CFont>();
    case OBJ_BITMAP:
      return std::make_unique<CBitmap>();
    // Kinds with no class of their own here, such as regions, get the plain base wrapper.
    default:
      return std::make_unique<CGdiObject>();
  }
}

// The wrapper of the handle as a T: its owner's when that is a T, else a
// temporary one.
template <class T>
T* TypedFromHandle(HGDIOBJ hObject) {
  if (!hObject) return nullptr;
  auto& map = Library().gdiObjects;
  // An owner of another class does not end the search: if a plain CGdiObject holds a pen,
  // CPen::FromHandle goes on to find or make a temporary CPen.
  if (auto* owned = dynamic_cast<T*>(map.FindPermanent(hObject))) return owned;
  if (auto* temporary = dynamic_cast<T*>(map.FindTemporary(hObject))) return temporary;
  // Zero means the handle names no drawing object, so no wrapper is made for it.
  if (!::GetObjectType(hObject)) return nullptr;
  std::unique_ptr<CGdiObject> wrapper = WrapperFor(hObject);
  if (!dynamic_cast<T*>(wrapper.get())) return nullptr;
  // Set only after the type check: a wrapper of the wrong kind is destroyed while still empty, so
  // its destructor cannot delete the caller's object.
  wrapper->m_hObject = hObject;
  return static_cast<T*>(map.AddTemporary(hObject, std::move(wrapper)));
}

}  // namespace

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return TypedFromHandle<CGdiObject>(hObject); }

// Success makes this object the owner: its destructor deletes the handle unless Detach is called
// first. A null handle, an object already in use or a handle owned elsewhere is refused.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (m_hObject || !hObject) return FALSE;
  if (!Library().gdiObjects.AddPermanent(hObject, this)) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  const HGDIOBJ hObject = m_hObject;
  if (hObject) Library().gdiObjects.RemovePermanent(hObject, this);
  m_hObject = nullptr;
  return hObject;
}

// Takes over a handle just created. If creation failed there is nothing to free; if only the
// attaching failed, the new object is deleted here, as nobody else holds it.
BOOL CGdiObject::AttachCreated(HGDIOBJ hObject) {
  if (Attach(hObject)) return TRUE;
  if (hObject) ::DeleteObject(hObject);
  return FALSE;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // The map entry goes before the object does, so a reused handle value cannot lead to this
  // wrapper.
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectW(m_hObject, nCount, lpObject); }

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
  // On failure nothing is attached, so the base destructor that runs during the throw deletes
  // nothing.
  if (!CreatePen(nPenStyle, nWidth, crColor)) AfxThrowResourceException();
}

CPen* CPen::FromHandle(HPEN hPen) { return TypedFromHandle<CPen>(hPen); }

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return AttachCreated(::CreatePen(nPenStyle, nWidth, crColor));
}

CBrush::CBrush(COLORREF crColor) {
  if (!CreateSolidBrush(crColor)) AfxThrowResourceException();
}

CBrush* CBrush::FromHandle(HBRUSH hBrush) { return TypedFromHandle<CBrush>(hBrush); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return AttachCreated(::CreateSolidBrush(crColor)); }

CFont* CFont::FromHandle(HFONT hFont) { return TypedFromHandle<CFont>(hFont); }

BOOL CFont::CreateFontIndirect(const LOGFONTW* lpLogFont) { return AttachCreated(::CreateFontIndirectW(lpLogFont)); }

// Gives null for a handle of another kind, such as a pen, and not a wrongly typed wrapper.
CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return TypedFromHandle<CBitmap>(hBitmap); }

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  return AttachCreated(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return AttachCreated(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEW(nIDResource)); }

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
  // The name may be a string or a number packed by MAKEINTRESOURCEW; both are looked up in the
  // module AfxGetResourceHandle returns.
  return AttachCreated(::LoadBitmapW(AfxGetResourceHandle(), lpszResourceName));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
