// The shell: opening a document or a link with the desktop's opener.
#pragma once

#include "windows.h"

#define SEE_MASK_DEFAULT 0x00000000
#define SEE_MASK_FLAG_NO_UI 0x00000400  // show no error interface (none is ever shown)

// hInstApp after a failure; above 32 means success.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

struct SHELLEXECUTEINFOW {
  DWORD cbSize;  // sizeof(SHELLEXECUTEINFOW)
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;  // "open" or null
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;  // out: > 32 on success, SE_ERR_* on failure
  void* lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  union {
    HANDLE hIcon;
    HANDLE hMonitor;
  };
  HANDLE hProcess;  // out: always null; the opener runs on its own
};
using LPSHELLEXECUTEINFOW = SHELLEXECUTEINFOW*;
using SHELLEXECUTEINFO = SHELLEXECUTEINFOW;

// Starts the desktop's opener (xdg-open) with lpFile as its only argument and
// returns without waiting for it. Only the verb "open" (or none) is known.
// lpParameters and nShow are for programs, which are not started directly:
// they are ignored. lpDirectory, when given, is the opener's working
// directory. A target that begins with '-' would reach the opener as an
// option and is refused as not found.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
