// Run-time classes: names, bases and IsKindOf, and the classes made by name.
#include <cstring>

#include "afxcontrolbars.h"
#include "afxdisp.h"
#include "test_support.h"

namespace mfc_test {
namespace {

// Checks the run-time class records behind RUNTIME_CLASS through a small static control that is
// dynamic but cannot be created by name. The first case walks its base chain, the second compares
// library classes with their names, and the last gives the visual manager a class to build its
// single instance from. That instance is global state, so the case ends with ControlBarCleanUp.
class CLabel : public CStatic {
  DECLARE_DYNAMIC(CLabel)
};

IMPLEMENT_DYNAMIC(CLabel, CStatic)

TEST(RunTimeClasses, NameTheirClassAndKnowTheirBases) {
  CLabel label;
  const CObject& object = label;
  EXPECT_STREQ(object.GetRuntimeClass()->m_lpszClassName, "CLabel");
  EXPECT_EQ(object.GetRuntimeClass(), RUNTIME_CLASS(CLabel));
  EXPECT_EQ(RUNTIME_CLASS(CLabel)->m_pBaseClass, RUNTIME_CLASS(CStatic));
  struct Case {
    CRuntimeClass* cls;
    BOOL expected;
  };
  // The TRUE rows follow the base chain from CLabel up to CObject. The FALSE rows sit on other
  // branches: CButton and CDialog share only CWnd and what lies above it, CGdiObject only CObject.
  const Case cases[] = {
      {RUNTIME_CLASS(CLabel), TRUE},   {RUNTIME_CLASS(CStatic), TRUE}, {RUNTIME_CLASS(CWnd), TRUE},
      {RUNTIME_CLASS(CCmdTarget), TRUE}, {RUNTIME_CLASS(CObject), TRUE}, {RUNTIME_CLASS(CButton), FALSE},
      {RUNTIME_CLASS(CDialog), FALSE}, {RUNTIME_CLASS(CGdiObject), FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(object.IsKindOf(c.cls), c.expected) << c.cls->m_lpszClassName;
}

TEST(RunTimeClasses, TheLibrarysOwnClassesCarryTheirNames) {
  const CRuntimeClass* classes[] = {RUNTIME_CLASS(CWnd),  RUNTIME_CLASS(CDialog),   RUNTIME_CLASS(CButton),
                                    RUNTIME_CLASS(CStatic), RUNTIME_CLASS(CWinApp), RUNTIME_CLASS(CBrush),
                                    RUNTIME_CLASS(CPaintDC), RUNTIME_CLASS(CResourceException)};
  const char* names[] = {"CWnd", "CDialog", "CButton", "CStatic", "CWinApp", "CBrush", "CPaintDC", "CResourceException"};
  for (std::size_t i = 0; i < std::size(classes); ++i) EXPECT_STREQ(classes[i]->m_lpszClassName, names[i]);
  EXPECT_TRUE(RUNTIME_CLASS(CResourceException)->IsDerivedFrom(RUNTIME_CLASS(CException)));
  // DECLARE_DYNAMIC records a name and a base but no factory, so there is nothing for CreateObject
  // to call.
  EXPECT_EQ(RUNTIME_CLASS(CLabel)->CreateObject(), nullptr);
}

TEST(StartUpServices, TheVisualManagerIsMadeFromItsClassAndFreedAtCleanUp) {
  // CStatic is no visual manager, so the class is refused and no instance may appear.
  EXPECT_FALSE(CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CStatic)));
  EXPECT_EQ(CMFCVisualManager::GetInstance(), nullptr);
  ASSERT_TRUE(CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows)));
  ASSERT_NE(CMFCVisualManager::GetInstance(), nullptr);
  EXPECT_TRUE(CMFCVisualManager::GetInstance()->IsKindOf(RUNTIME_CLASS(CMFCVisualManagerWindows)));
  ControlBarCleanUp();
  EXPECT_EQ(CMFCVisualManager::GetInstance(), nullptr);
}

}  // namespace
}  // namespace mfc_test
