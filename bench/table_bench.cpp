// The table window's costs on a headless desktop, in CPU time of this
// process: one click handled with its repaint presented, and a full repaint
// of the window. The real program runs; each measured step starts when the
// window has nothing left to do and ends when it is idle again. With a
// scale the desktop draws the window at that device scale (1 to 4), and the
// peak memory of the process is printed too. With --x11 every frame is also
// presented through the X11 host to a window on DISPLAY, so that the figures
// include the desktop host's own frame path (the window drawn in the
// host's shared memory where it has some, the changed pixels sent); the
// input stays scripted.
//
//   table_bench [clicks] [scale] [--x11]
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "SpinoraApp.h"
#include "host/headless_host.h"
#include "host/x11/x11_host.h"
#include "program_resources.h"
#include "resource.h"
#include "user/window_system.h"

namespace {

double CpuMicroseconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

plat::host::WindowId HostWindowOf(HWND hwnd) {
  const plat::user::Window* w = plat::user::WindowSystem::Get().Find(hwnd);
  return w && w->top ? w->top->hostWindow : 0;
}

struct Figures {
  std::vector<double> samples;
  void Print(const char* what) {
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double s : samples) sum += s;
    std::printf("%-40s median %8.1f us  mean %8.1f us  min %8.1f us  (%zu runs)\n", what,
                samples[samples.size() / 2], sum / samples.size(), samples.front(), samples.size());
  }
};

// The headless desktop, with each top-level window mirrored by a window of
// a real desktop host that is shown every frame.
class MirroredHost final : public plat::host::Host {
 public:
  MirroredHost(plat::host::HeadlessHost& script, std::unique_ptr<plat::host::Host> desktop)
      : script_(script), desktop_(std::move(desktop)) {}

  plat::ScaleFactor DeviceScale() const override { return script_.DeviceScale(); }
  plat::host::WindowId CreateTopLevel(const plat::host::WindowSpec& spec) override {
    const plat::host::WindowId id = script_.CreateTopLevel(spec);
    if (id) mirrors_[id] = desktop_->CreateTopLevel(spec);
    return id;
  }
  void DestroyTopLevel(plat::host::WindowId window) override {
    desktop_->DestroyTopLevel(mirrors_[window]);
    script_.DestroyTopLevel(window);
  }
  void SetTitle(plat::host::WindowId window, const std::wstring& title) override { script_.SetTitle(window, title); }
  void SetIcon(plat::host::WindowId window, const plat::Surface& image) override { script_.SetIcon(window, image); }
  void Show(plat::host::WindowId window, plat::host::ShowMode mode) override {
    script_.Show(window, mode);
    desktop_->Show(mirrors_[window], mode);
  }
  void Move(plat::host::WindowId window, POINT position) override { script_.Move(window, position); }
  void Activate(plat::host::WindowId window) override { script_.Activate(window); }
  std::optional<plat::Surface> CreateSurface(plat::host::WindowId window, SIZE size) override {
    return desktop_->CreateSurface(mirrors_[window], size);
  }
  void AwaitSurface(plat::host::WindowId window) override { desktop_->AwaitSurface(mirrors_[window]); }
  void Present(plat::host::WindowId window, const plat::Surface& pixels, const RECT& rect) override {
    desktop_->Present(mirrors_[window], pixels, rect);
  }
  void CaptureMouse(plat::host::WindowId window) override { script_.CaptureMouse(window); }
  void SetSystemCursor(plat::host::SystemCursor cursor) override { script_.SetSystemCursor(cursor); }
  void SetImageCursor(const plat::Surface& image, POINT hotSpot) override { script_.SetImageCursor(image, hotSpot); }
  SIZE ScreenSize() const override { return script_.ScreenSize(); }
  RECT WorkArea() const override { return script_.WorkArea(); }
  bool NextEvent(plat::host::Event& event, bool wait) override {
    // The desktop's events (exposures) are taken and dropped.
    plat::host::Event ignored;
    while (desktop_->NextEvent(ignored, false)) {
    }
    return script_.NextEvent(event, wait);
  }
  void Watch(int fd, std::function<void()> ready, std::function<bool()> holdsOutput) override {
    script_.Watch(fd, std::move(ready), std::move(holdsOutput));
  }
  void Unwatch(int fd) override { script_.Unwatch(fd); }
  std::uint32_t Now() const override { return script_.Now(); }

 private:
  plat::host::HeadlessHost& script_;
  std::unique_ptr<plat::host::Host> desktop_;
  std::map<plat::host::WindowId, plat::host::WindowId> mirrors_;
};

}  // namespace

int main(int argc, char** argv) {
  const int clicks = argc > 1 ? std::max(8, std::atoi(argv[1])) : 400;
  const plat::ScaleFactor scale = plat::ScaleFactor::FromValue(argc > 2 ? std::atof(argv[2]) : 1.0);
  const bool x11 = argc > 3 && std::strcmp(argv[3], "--x11") == 0;
  spinora::InstallProgramResources();
  auto owned = std::make_unique<plat::host::HeadlessHost>();
  plat::host::HeadlessHost& host = *owned;
  host.SetDeviceScale(scale);
  if (x11) {
    std::string error;
    std::unique_ptr<plat::host::Host> desktop = plat::host::CreateX11Host(error, "table-bench");
    if (!desktop) {
      std::fprintf(stderr, "table_bench: %s\n", error.c_str());
      return 1;
    }
    if (desktop->DeviceScale() != scale) {
      std::fprintf(stderr, "table_bench: the X display's scale is %.2f; set SPINORA_SCALE to the bench's\n",
                   desktop->DeviceScale().Value());
      return 1;
    }
    plat::user::AttachHost(std::make_unique<MirroredHost>(host, std::move(desktop)));
  } else {
    plat::user::AttachHost(std::move(owned));
  }

  Figures click, repaint;
  int step = 0;
  double started = 0;
  enum class Phase { Warm, Click, Repaint, Done } phase = Phase::Warm;
  host.SetIdle([&] {
    const double now = CpuMicroseconds();
    const HWND table = theApp.m_pMainWnd ? theApp.m_pMainWnd->GetSafeHwnd() : nullptr;
    const plat::host::WindowId window = HostWindowOf(table);
    if (!window) return;
    if (phase == Phase::Click && step > 0) click.samples.push_back(now - started);
    if (phase == Phase::Repaint && step > 0) repaint.samples.push_back(now - started);
    if (phase == Phase::Warm && ++step > 8) phase = Phase::Click, step = 0;
    if (phase == Phase::Click && step == clicks) phase = Phase::Repaint, step = 0;
    if (phase == Phase::Repaint && step == clicks / 4) phase = Phase::Done;
    if (phase == Phase::Done) {
      host.PushKeyPress(window, VK_ESCAPE);
      return;
    }
    if (phase == Phase::Repaint) {
      // Everything the window shows, painted anew and presented.
      ++step;
      started = CpuMicroseconds();
      RedrawWindow(table, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      host.PushWindowEvent(window, plat::host::EventKind::Exposed);
      return;
    }
    // The numbers 1 to 36 in turn: every fourth click sets a suggestion
    // and its marker, every first one takes the marker away.
    const HWND button = GetDlgItem(table, IDC_NUMBER_0 + 1 + step % 36);
    RECT r;
    GetClientRect(button, &r);
    POINT pt{r.right / 2, r.bottom / 2};
    MapWindowPoints(button, table, &pt, 1);
    pt = {static_cast<LONG>(scale.ToDevice(pt.x)), static_cast<LONG>(scale.ToDevice(pt.y))};
    host.Advance(1000);  // no two clicks pair into a double click
    ++step;
    started = CpuMicroseconds();
    host.PushClick(window, pt);
  });
  theApp.InitInstance();
  plat::user::Shutdown();

  std::printf("device scale %.2f%s\n", scale.Value(), x11 ? ", frames through the X11 host" : "");
  click.Print("click handled and its repaint presented");
  repaint.Print("full repaint of the table window");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%-40s %8ld kB\n", "peak resident memory", usage.ru_maxrss);
  return 0;
}
