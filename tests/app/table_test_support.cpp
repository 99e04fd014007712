/*
 * Runs the program's table window inside the test process on a headless host and lets tests drive
 * and inspect it. SetUp attaches a fresh host, Run hands it the test's steps one at a time from
 * the idle callback while InitInstance is running, and TearDown shuts the window system down.
 * Clicks and keys are only queued, so a later step sees their effect. Helpers that look at the
 * window need it to exist, so they belong inside a step.
 */
#include "table_test_support.h"

#include <memory>

#include "program_resources.h"
#include "user/window_system.h"

CSpinoraDlg& CSpinoraDlgProbe::Table() { return *static_cast<CSpinoraDlg*>(theApp.m_pMainWnd); }

int CSpinoraDlgProbe::Suggest(UINT nFirst, UINT nSecond, UINT nThird, UINT nFourth) {
  // One dialog without a window serves every call; all four inputs are overwritten each time, so
  // nothing entered earlier counts.
  static CSpinoraDlg dlg;
  dlg.m_nFirst = nFirst;
  dlg.m_nSecond = nSecond;
  dlg.m_nThird = nThird;
  dlg.m_nFourth = nFourth;
  return dlg.ComputeSuggestion();
}

namespace app_test {

namespace {

plat::host::WindowId HostWindowOf(HWND hwnd) {
  // A control is traced to its root first, as the host window is recorded with the top-level
  // window. The result is 0 when there is none.
  const plat::user::Window* w = plat::user::WindowSystem::Get().Find(GetAncestor(hwnd, GA_ROOT));
  return w && w->top ? w->top->hostWindow : 0;
}

}  // namespace

void TableTest::SetUp() {
  ASSERT_NE(spinora::InstallProgramResources(), nullptr);
  auto host = std::make_unique<plat::host::HeadlessHost>();
  // The plain pointer is taken before the move gives up ownership.
  host_ = host.get();
  plat::user::AttachHost(std::move(host));
}

void TableTest::TearDown() { plat::user::Shutdown(); }

BOOL TableTest::Run(std::vector<std::function<void()>> steps, bool closeAfterwards) {
  if (closeAfterwards) steps.push_back([this] { Key(VK_ESCAPE); });
  std::size_t& next = stepsRun_;
  next = 0;
  host_->SetIdle([this, &steps, &next] {
    if (next >= steps.size()) return;
    // The counter advances before the step runs, so a step that lets the host go idle again cannot
    // start itself twice.
    steps[next++]();
    // The desktop gets an event after every step, so that the script goes
    // on even after a step that only looked.
    if (theApp.m_pMainWnd) host_->PushWindowEvent(HostWindow(), plat::host::EventKind::Exposed);
  });
  const BOOL result = theApp.InitInstance();
  // The callback refers to the local steps, so it must be gone before Run returns.
  host_->SetIdle(nullptr);
  // The main window's end asked the application to quit; a test that runs
  // the program again starts from an empty queue, as a new process would.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  if (closeAfterwards) {
    EXPECT_EQ(next, steps.size()) << "the table window ended before the last step";
  }
  return result;
}

plat::host::WindowId TableTest::HostWindow() const { return HostWindowOf(Table()); }

std::wstring TableTest::Label() const {
  wchar_t text[128] = {};
  ::GetWindowTextW(::GetDlgItem(Table(), IDC_MESSAGE), text, 128);
  return text;
}

void TableTest::ClickNumber(int n) {
  const HWND button = NumberButton(n);
  RECT r;
  ::GetClientRect(button, &r);
  // The centre is in logical pixels and is not scaled, so this suits a scale of 1; tests at other
  // scales push device points themselves.
  POINT pt{r.right / 2, r.bottom / 2};
  ::MapWindowPoints(button, Table(), &pt, 1);
  host_->PushClick(HostWindow(), pt);
}

void TableTest::Key(UINT vk) { host_->PushKeyPress(HostWindow(), vk); }

void TableTest::ExpectDesignedLayout() const {
  const HWND table = Table();
  const auto inTable = [table](HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, table, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  RECT client;
  GetClientRect(table, &client);
  EXPECT_EQ(client.right, 620);
  EXPECT_EQ(client.bottom, 190);
  // The picture is sized to its bitmap; label and buttons from dialog units.
  const RECT picture = inTable(GetWindow(table, GW_CHILD));
  EXPECT_TRUE(EqualRect(&picture, std::data({RECT{0, 0, 619, 190}})));
  const RECT label = inTable(GetDlgItem(table, IDC_MESSAGE));
  EXPECT_TRUE(EqualRect(&label, std::data({RECT{132, 114, 612, 153}})));
  const int columns[] = {167, 204, 242, 279, 317, 354, 392, 429, 467, 504, 542, 579};
  for (int n = 0; n <= 36; ++n) {
    // Numbers run up each column in threes: 17 gives column 5, x 354 and the middle row, y 54.
    // Zero stands apart and does not use c.
    const int c = (n - 1) / 3;
    const int x = n == 0 ? 129 : columns[c];
    const int y = n == 0 ? 54 : (n % 3 == 1 ? 80 : n % 3 == 2 ? 54 : 28);
    const RECT want{x, y, x + 36, y + 24};
    const RECT got = inTable(NumberButton(n));
    EXPECT_TRUE(EqualRect(&got, &want)) << n << ": " << got.left << "," << got.top << " " << got.right - got.left
                                        << "x" << got.bottom - got.top;
    wchar_t caption[8];
    GetWindowTextW(NumberButton(n), caption, 8);
    EXPECT_EQ(caption, std::to_wstring(n));
  }
}

std::vector<int> TableTest::Marked() const {
  std::vector<int> marked;
  for (int n = 0; n <= 36; ++n) {
    if (CButtonSTProbe::Icon(CSpinoraDlgProbe::Button(n), 0)) marked.push_back(n);
  }
  return marked;
}

}  // namespace app_test
