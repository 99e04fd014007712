// A program on the platform's entry point whose application says that it
// started (with the title of the program's table window template, which
// shows that the program's resources are installed) and ends.
#include <cstdio>

#include "afxwin.h"
#include "resource.h"

class CProbeApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    CWinApp::InitInstance();
    const bool resources = FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_TABLE_DIALOG), RT_DIALOG) != nullptr;
    std::printf("started%s\n", resources ? " with resources" : "");
    std::fflush(stdout);
    return FALSE;
  }
};

CProbeApp theApp;
