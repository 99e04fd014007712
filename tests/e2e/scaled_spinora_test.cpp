// The program on an X desktop set to 200% through Xft.dpi, as GNOME, KDE and
// Xfce do it: the window is twice as large and works at every device pixel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "desktop_session.h"

namespace {

using namespace std::chrono_literals;
using spinora::testing::DesktopSession;

constexpr std::uint32_t kGreen = 0x005A00;

struct Point {
  int x, y;
};

// The centre of number n's button in logical client coordinates.
Point ButtonCentre(int n) {
  static constexpr int kColumns[] = {167, 204, 242, 279, 317, 354, 392, 429, 467, 504, 542, 579};
  if (n == 0) return {129 + 18, 54 + 12};
  const int y = n % 3 == 1 ? 80 : n % 3 == 2 ? 54 : 28;
  return {kColumns[(n - 1) / 3] + 18, y + 12};
}

// A file in the test's own temporary directory, removed at the end.
class TempFile {
 public:
  explicit TempFile(const std::string& contents) {
    char name[] = "/tmp/spinora-scale-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) {
      path_ = name;
      [[maybe_unused]] const ssize_t written = write(fd, contents.data(), contents.size());
      close(fd);
    }
  }
  ~TempFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

class ScaledDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the X resource speaks, unless a test says otherwise.
    for (const char* name : {"SPINORA_SCALE", "GDK_SCALE", "GDK_DPI_SCALE"}) unsetenv(name);
    ASSERT_TRUE(session_.Ready()) << session_.Error();
    ASSERT_EQ(session_.Run({"xrdb", "-merge", resources_.Path()}), 0);
  }

  // Starts the program and waits for its window; its client size.
  std::pair<int, int> Start(const std::vector<std::string>& environment = {}) {
    if (!session_.Launch(SPINORA_PATH, {}, environment)) return {};
    window_ = session_.WaitForWindow("Spinora", 10s);
    if (!window_) return {};
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(session_.XDisplay(), window_, &attributes)) return {};
    return {attributes.width, attributes.height};
  }

  void Quit() {
    session_.Key(window_, "Escape");
    EXPECT_EQ(session_.WaitForExit(10s), 0);
  }

  DesktopSession session_;
  TempFile resources_{"Xft.dpi: 192\n"};
  ::Window window_ = 0;
};

TEST_F(ScaledDesktop, TheWindowIsTwiceAsLargeShowsTheGreenTextAndTakesClicks) {
  const auto [width, height] = Start();
  ASSERT_EQ(width, 1240);
  ASSERT_EQ(height, 380);
  const int s = 2;
  const Point eight = ButtonCentre(8);
  const auto button8 = session_.Grab(window_, (eight.x - 18) * s, (eight.y - 12) * s, 36 * s, 24 * s);
  ASSERT_TRUE(button8);

  for (int n : {1, 2, 3, 4}) {
    const Point at = ButtonCentre(n);
    session_.Click(window_, at.x * s, at.y * s);
  }
  const int lx = 132 * s, ly = 114 * s, lw = 480 * s, lh = 39 * s;
  bool green = false;
  for (int tries = 0; tries < 100 && !green; ++tries) {
    const auto label = session_.Grab(window_, lx, ly, lw, lh);
    ASSERT_TRUE(label);
    green = std::count(label->begin(), label->end(), kGreen) > 500;
    if (!green) usleep(50000);
  }
  EXPECT_TRUE(green) << "no dark green text in the label";

  // 1, 2, 3, 17 suggests 8: the click on 17 counted.
  for (int n : {1, 2, 3, 17}) {
    const Point at = ButtonCentre(n);
    session_.Click(window_, at.x * s + 1, at.y * s + 1);
  }
  EXPECT_TRUE(session_.WaitForChange(window_, (eight.x - 18) * s, (eight.y - 12) * s, 36 * s, 24 * s, *button8, 5s));
  Quit();
  EXPECT_EQ(session_.ErrorOutput(), "");
}

TEST_F(ScaledDesktop, SpinoraScaleWinsOverXftDpi) {
  const auto [width, height] = Start({"SPINORA_SCALE=1.5"});
  EXPECT_EQ(width, 930);
  EXPECT_EQ(height, 285);
  Quit();
  EXPECT_EQ(session_.ErrorOutput(), "");
}

TEST_F(ScaledDesktop, ANonsenseSpinoraScaleFallsBackToXftDpiWithOneWarningLine) {
  const auto [width, height] = Start({"SPINORA_SCALE=abc"});
  EXPECT_EQ(width, 1240);
  EXPECT_EQ(height, 380);
  Quit();
  const std::string errors = session_.ErrorOutput();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("SPINORA_SCALE=abc"), std::string::npos) << errors;
}

}  // namespace
