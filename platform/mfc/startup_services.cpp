// The services the program's start-up asks for that have little or nothing
// to do on Linux.
#include <memory>

#include "afxcontrolbars.h"
#include "afxdisp.h"
#include "mfc/library_state.h"

using plat::mfc::Library;

// Keeps start-up settings in the library state: a flag for control containers and the one visual
// manager, which SetDefaultManager creates from its run-time class.
void AfxEnableControlContainer() { Library().controlContainerEnabled = true; }

IMPLEMENT_DYNAMIC(CShellManager, CObject)
IMPLEMENT_DYNCREATE(CMFCVisualManager, CObject)
IMPLEMENT_DYNCREATE(CMFCVisualManagerWindows, CMFCVisualManager)

BOOL CMFCVisualManager::SetDefaultManager(CRuntimeClass* pRTIDefault) {
  if (!pRTIDefault || !pRTIDefault->IsDerivedFrom(RUNTIME_CLASS(CMFCVisualManager))) return FALSE;
  // Held as a CObject until creation has succeeded, so a failure keeps the previous manager. The
  // earlier IsDerivedFrom test makes the downcast below valid.
  std::unique_ptr<CObject> object(pRTIDefault->CreateObject());
  if (!object) return FALSE;
  Library().visualManager.reset(static_cast<CMFCVisualManager*>(object.release()));
  return TRUE;
}

CMFCVisualManager* CMFCVisualManager::GetInstance() { return Library().visualManager.get(); }

void ControlBarCleanUp() { Library().visualManager.reset(); }
