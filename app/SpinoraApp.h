// The application object: start-up and the run of the table window.
#pragma once

#include <afxwin.h>

class CSpinoraApp : public CWinApp {
 public:
  CSpinoraApp();
  ~CSpinoraApp() override;

 protected:
  DECLARE_MESSAGE_MAP()

 public:
  BOOL InitInstance() override;
};

extern CSpinoraApp theApp;
