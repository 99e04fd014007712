// The root of the class library: objects that know their class at run time,
// and the library's exceptions.
#pragma once

#include "windows.h"

class CObject;

// One per dynamic class: its name, its size, its base and, for classes that
// can be made by name, a factory.
struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;

  // A new object of the class, owned by the caller; null for a class that
  // cannot be made by name.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)            \
 public:                                       \
  static CRuntimeClass class##class_name;      \
  CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                 0xFFFF, nullptr, RUNTIME_CLASS(base_class_name)};   \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
  CObject* class_name::CreateObject() { return new class_name; }                                    \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                 0xFFFF, class_name::CreateObject,                   \
                                                 RUNTIME_CLASS(base_class_name)};                    \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

class CObject {
 public:
  static CRuntimeClass classCObject;

  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

// The library's exceptions are thrown and caught by value here; a window
// procedure catches what its handlers let through (see AfxWndProc).
class CException : public CObject {
  DECLARE_DYNAMIC(CException)
};

class CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)
};

// The system could not make a window-system object (a pen, a brush, ...).
class CResourceException : public CSimpleException {
  DECLARE_DYNAMIC(CResourceException)
};

[[noreturn]] void AfxThrowResourceException();
