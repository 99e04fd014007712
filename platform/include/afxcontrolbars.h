// The start-up services of the class library's extended controls.
#pragma once

#include "afx.h"

// The shell services (folder pickers and the like) of the extended controls.
// The program creates one at start-up and uses none of its services, so on
// Linux it is an object with nothing to do.
class CShellManager : public CObject {
  DECLARE_DYNAMIC(CShellManager)
};

// The look of the class library's own extended controls. The program uses
// none of them, so the chosen manager draws nothing here; it is kept so that
// GetInstance reports the choice.
class CMFCVisualManager : public CObject {
  DECLARE_DYNCREATE(CMFCVisualManager)

 public:
  // Makes an object of pRTIDefault (a class derived from this one) the
  // application's visual manager; FALSE for any other class.
  static BOOL SetDefaultManager(CRuntimeClass* pRTIDefault);
  // The application's visual manager; null before SetDefaultManager and
  // after ControlBarCleanUp.
  static CMFCVisualManager* GetInstance();
};

// The native look.
class CMFCVisualManagerWindows : public CMFCVisualManager {
  DECLARE_DYNCREATE(CMFCVisualManagerWindows)
};

// Frees what the extended controls' start-up made: the visual manager.
void ControlBarCleanUp();
