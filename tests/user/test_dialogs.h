// Identifiers of the window system tests' dialog template.
#define IDD_TEST 100
#define IDB_TEST_PICTURE 200
#define IDC_PICTURE 1000
#define IDC_LABEL 1001
#define IDC_ONE 1002
#define IDC_DRAWN 1003
#define IDC_THREE 1004
#define IDC_HIDDEN 1005
