// Writes PNG pictures of the table window as a person sees it, from the real
// program on a headless desktop: after the clicks given (numbers separated by
// commas), one picture per argument.
//
//   table_screenshot [--scale S] out.png 1,2,3,4 [more.png 10,10,10,30 ...]
//
// Each picture continues the session of the one before. With --scale the
// desktop has that device scale (1 to 4 in quarter steps), as a high-DPI
// screen does, and the pictures are that many times larger.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SpinoraApp.h"
#include "host/headless_host.h"
#include "program_resources.h"
#include "resource.h"
#include "user/window_system.h"

namespace {

std::vector<int> Numbers(const std::string& list) {
  std::vector<int> numbers;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) numbers.push_back(std::stoi(item));
  return numbers;
}

plat::host::WindowId HostWindowOf(HWND hwnd) {
  const plat::user::Window* w = plat::user::WindowSystem::Get().Find(hwnd);
  return w && w->top ? w->top->hostWindow : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  plat::ScaleFactor scale;
  if (argc > 2 && std::string(argv[1]) == "--scale") {
    const double value = std::atof(argv[2]);
    if (value < 1 || value > 4) {
      std::fprintf(stderr, "%s: --scale takes a factor from 1 to 4\n", argv[0]);
      return 2;
    }
    scale = plat::ScaleFactor::FromValue(value);
    first = 3;
  }
  if (argc - first < 2 || (argc - first) % 2 != 0) {
    std::fprintf(stderr, "usage: %s [--scale S] out.png numbers [out.png numbers ...]\n", argv[0]);
    return 2;
  }
  std::vector<std::pair<std::string, std::vector<int>>> shots;
  for (int i = first; i + 1 < argc; i += 2) shots.emplace_back(argv[i], Numbers(argv[i + 1]));

  spinora::InstallProgramResources();
  auto owned = std::make_unique<plat::host::HeadlessHost>();
  plat::host::HeadlessHost& host = *owned;
  host.SetDeviceScale(scale);
  plat::user::AttachHost(std::move(owned));

  // The desktop's pointer positions are device pixels.
  const auto Device = [&scale](POINT pt) {
    return POINT{static_cast<LONG>(scale.ToDevice(pt.x)), static_cast<LONG>(scale.ToDevice(pt.y))};
  };
  std::size_t next = 0;
  bool clicked = false;
  bool ok = true;
  host.SetIdle([&] {
    const HWND table = theApp.m_pMainWnd ? theApp.m_pMainWnd->GetSafeHwnd() : nullptr;
    const plat::host::WindowId window = HostWindowOf(table);
    if (!window) return;
    if (next == shots.size()) {
      host.PushKeyPress(window, VK_ESCAPE);
      return;
    }
    if (!clicked) {
      for (int n : shots[next].second) {
        const HWND button = GetDlgItem(table, IDC_NUMBER_0 + n);
        RECT r;
        GetClientRect(button, &r);
        POINT pt{r.right / 2, r.bottom / 2};
        MapWindowPoints(button, table, &pt, 1);
        host.PushClick(window, Device(pt));
      }
      // Where a person's pointer rests after the clicks: off the buttons.
      host.PushMouseMove(window, Device({10, 180}));
      clicked = true;
      return;
    }
    ok = host.WriteSnapshot(window, shots[next].first) && ok;
    ++next;
    clicked = false;
    host.PushWindowEvent(window, plat::host::EventKind::Exposed);
  });
  theApp.InitInstance();
  plat::user::Shutdown();
  if (!ok || next != shots.size()) {
    std::fprintf(stderr, "table_screenshot: could not write every picture\n");
    return 1;
  }
  return 0;
}
