// Resource types and the functions that find resources in a module.
#pragma once

#define CREATEPROCESS_MANIFEST_RESOURCE_ID 1

#ifdef RC_INVOKED

// The resource compiler takes numeric types; C++ callers get the API's
// MAKEINTRESOURCE form below.
#define RT_MANIFEST 24

#else

#include "win/types.h"

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_MANIFEST MAKEINTRESOURCEW(24)
#define RT_DLGINIT MAKEINTRESOURCEW(240)

#define ERROR_MOD_NOT_FOUND 126L

// A name is a MAKEINTRESOURCE ordinal, a string (compared without regard to
// ASCII case) or "#ddd" for the ordinal ddd. A null module is the program's.
// The first resource of that type and name is found, whatever its language.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// Only the resource of exactly that language, except that language 0 takes
// any, as FindResourceW does.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// Null when the resource handle is not one that FindResource handed out for
// that module (a null module accepts any live resource handle).
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The resource's bytes, read-only; null for a handle LoadResource did not give.
LPVOID LockResource(HGLOBAL data);
// 0 for an unknown resource handle.
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Loaded resources live as long as their module, so there is nothing to free;
// returns FALSE, which this function uses to report success.
BOOL FreeResource(HGLOBAL data);
// Null names the program's module; no module is known by name.
HMODULE GetModuleHandleW(LPCWSTR moduleName);

#define FindResource FindResourceW
#define FindResourceEx FindResourceExW
#define GetModuleHandle GetModuleHandleW

#endif  // RC_INVOKED
