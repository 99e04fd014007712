// Messages through the window system on a headless desktop: posted messages
// taken and dispatched, and pointer input from the host turned into
// messages, hit-tested and dispatched. Prints messages per second.
//
//   message_bench [count]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/headless_host.h"
#include "user/window_system.h"
#include "windows.h"

namespace {

// Zeroed by Measure before each run and raised by CountingProc as messages are dispatched.
long g_handled = 0;

// Counts just the two message kinds the runs produce, so creation or paint messages don't inflate
// the rate.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER || message == WM_MOUSEMOVE) ++g_handled;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Returns as soon as the queue is empty instead of blocking, so a batch must be queued before the
// call.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The rate comes from messages that reached CountingProc, not from the number sent, so any that
// are merged or lost lower it.
template <class F>
void Measure(const char* what, F&& run) {
  g_handled = 0;
  const auto start = std::chrono::steady_clock::now();
  run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-45s %10.0f messages per second  (%ld in %.3f s)\n", what, g_handled / seconds, g_handled, seconds);
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number gives 0 from atol and so ends up as 1000.
  const long count = argc > 1 ? std::max(1000L, std::atol(argv[1])) : 1000000;
  auto owned = std::make_unique<plat::host::HeadlessHost>();
  // Taken before the move below, which leaves owned null.
  plat::host::HeadlessHost& host = *owned;
  plat::user::AttachHost(std::move(owned));

  WNDCLASSW wc{};
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = L"BenchWindow";
  RegisterClassW(&wc);
  const HWND top = CreateWindowExW(0, L"BenchWindow", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                   nullptr, nullptr, nullptr);
  const HWND child = CreateWindowExW(0, L"BenchWindow", L"", WS_CHILD | WS_VISIBLE, 20, 20, 100, 50, top, nullptr,
                                     nullptr, nullptr);
  Pump();

  Measure("posted, retrieved and dispatched", [&] {
    // Whole batches bound the queue's length and round the total up: a count of 1500 posts 2000.
    for (long done = 0; done < count; done += 1000) {
      for (int i = 0; i < 1000; ++i) PostMessageW(child, WM_USER, 0, 0);
      Pump();
    }
  });
  const plat::user::Window* t = plat::user::WindowSystem::Get().Find(top);
  const plat::host::WindowId window = t->top->hostWindow;
  Measure("pointer moves from the host, hit-tested", [&] {
    for (long done = 0; done < count / 4; done += 1000) {
      // x runs from 30 to 79 at y 30, inside the child's 20 to 119 by 20 to 69, and consecutive
      // moves differ in position.
      for (int i = 0; i < 1000; ++i) host.PushMouseMove(window, {30 + i % 50, 30});
      Pump();
    }
  });
  plat::user::Shutdown();
  return 0;
}
