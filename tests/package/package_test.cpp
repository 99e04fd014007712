// The Debian package as a user gets it: made by CPack from the install
// rules, checked by lintian and the desktop's validators, unpacked into a
// private root (never installed) and started from there on its own X
// display.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "desktop_session.h"
#include "spinora_identity.h"
#include "table_geometry.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace spinora::testing;

struct Result {
  int status = -1;
  std::string output;  // stdout and stderr together
};

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a command line of one program with its arguments, ended after three
// minutes so that a stuck tool fails the test instead of hanging it.
Result Shell(const std::string& command) {
  Result result;
  FILE* pipe = popen(("timeout -k 5 180 " + command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
  const int status = pclose(pipe);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

// Lines of `output` that start with one of lintian's or appstreamcli's
// severity marks, such as "E: " or "W: ".
std::string LinesMarked(const std::string& output, const std::string& mark) {
  std::istringstream lines(output);
  std::string line, marked;
  while (std::getline(lines, line)) {
    if (line.rfind(mark, 0) == 0) marked += line + "\n";
  }
  return marked;
}

// The [Desktop Entry] keys of a desktop file, untranslated ones only.
std::map<std::string, std::string> DesktopEntry(const fs::path& path) {
  std::map<std::string, std::string> keys;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto equals = line.find('=');
    if (equals != std::string::npos && line.find('[') > equals) keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

// Width and height from a PNG's header; 0 x 0 when it is not a PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const fs::path& path) {
  std::array<unsigned char, 24> head{};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  if (!in || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
  auto big = [&](int at) {
    return std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 | std::uint32_t(head[at + 2]) << 8 |
           head[at + 3];
  };
  return {big(16), big(20)};
}

class Package : public ::testing::Test {
 protected:
  // The package is made and unpacked once for all the cases.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/spinora-package-XXXXXX";
    if (!mkdtemp(pattern)) {
      error_ = "cannot make a temporary directory";
      return;
    }
    dir_ = pattern;
    const Result made = Shell(Quote(CPACK_COMMAND) + " -G DEB --config " + Quote(CPACK_CONFIG) + " -B " +
                            Quote((dir_ / "out").string()));
    if (made.status != 0) {
      error_ = "cpack failed:\n" + made.output;
      return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_ / "out")) {
      if (entry.path().extension() == ".deb") deb_ = entry.path();
    }
    if (deb_.empty()) {
      error_ = "cpack made no .deb:\n" + made.output;
      return;
    }
    std::cout << "package: " << deb_.filename().string() << ", " << fs::file_size(deb_) << " bytes\n";
    const Result unpacked = Shell("dpkg-deb -x " + Quote(deb_.string()) + " " + Quote(Root().string()));
    if (unpacked.status != 0) error_ = "dpkg-deb -x failed:\n" + unpacked.output;
  }

  static void TearDownTestSuite() {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  void SetUp() override { ASSERT_EQ(error_, ""); }

  static fs::path Root() { return dir_ / "root"; }
  static fs::path Share() { return Root() / "usr/share"; }
  static fs::path DesktopFile() { return Share() / "applications" / (std::string(spinora::kAppId) + ".desktop"); }
  static fs::path Metainfo() { return Share() / "metainfo" / (std::string(spinora::kAppId) + ".metainfo.xml"); }

  static inline fs::path dir_, deb_;
  static inline std::string error_;
};

TEST_F(Package, LintianFindsNoErrors) {
  const Result lintian = Shell("lintian --info " + Quote(deb_.string()));
  std::cout << lintian.output;
  EXPECT_EQ(LinesMarked(lintian.output, "E: "), "");
  EXPECT_EQ(lintian.status, 0) << lintian.output;
}

TEST_F(Package, TheValidatorsAcceptTheInstalledDesktopEntryAndMetadata) {
  const Result desktop = Shell("desktop-file-validate " + Quote(DesktopFile().string()));
  EXPECT_EQ(desktop.status, 0);
  EXPECT_EQ(desktop.output, "");

  // --strict fails on anything above the pedantic hints; validate-tree also
  // checks that the metadata's launchable and icon are in the tree.
  for (const std::string& command : {"appstreamcli validate --no-net --strict " + Quote(Metainfo().string()),
                                     "appstreamcli validate-tree --no-net --strict " + Quote(Root().string())}) {
    SCOPED_TRACE(command);
    const Result appstream = Shell(command);
    EXPECT_EQ(appstream.status, 0) << appstream.output;
    EXPECT_EQ(LinesMarked(appstream.output, "E: ") + LinesMarked(appstream.output, "W: "), "");
  }
}

// The program links neither the bus library nor the Wayland ones: it loads
// libsystemd when there is a bus, which dpkg-shlibdeps cannot see, so the
// package names it itself; and the Wayland host's module, which exports its
// entry alone, from the package's library directory.
TEST_F(Package, TheBusAndWaylandLibrariesAreLoadedOnlyWhenUsedAndThePackageCarriesThem) {
  const Result depends = Shell("dpkg-deb -f " + Quote(deb_.string()) + " Depends");
  EXPECT_NE(depends.output.find("libsystemd0 (>= 243)"), std::string::npos) << depends.output;
  EXPECT_NE(depends.output.find("libwayland-client0"), std::string::npos) << depends.output;
  const Result needed = Shell("readelf -d " + Quote((Root() / "usr/bin/spinora").string()));
  EXPECT_EQ(needed.status, 0) << needed.output;
  EXPECT_NE(needed.output.find("(NEEDED)"), std::string::npos) << needed.output;
  EXPECT_EQ(needed.output.find("libsystemd"), std::string::npos) << needed.output;
  EXPECT_EQ(needed.output.find("libwayland"), std::string::npos) << needed.output;
  const Result module = Shell("find " + Quote(Root().string()) + " -name spinora-wayland.so");
  ASSERT_NE(module.output, "");
  const fs::path path = module.output.substr(0, module.output.find('\n'));
  EXPECT_EQ(path.parent_path().filename(), "spinora");
  EXPECT_NE(path.string().find("/usr/lib/"), std::string::npos) << path;
  const Result exported = Shell("nm -D --defined-only " + Quote(path.string()));
  EXPECT_EQ(exported.output.substr(exported.output.rfind(' ') + 1), "spinora_create_wayland_host\n") << exported.output;
  EXPECT_EQ(exported.output.find('\n'), exported.output.size() - 1) << exported.output;
}

TEST_F(Package, TheIconIsThereAtEveryThemeSizeUnderTheApplicationId) {
  EXPECT_EQ(DesktopEntry(DesktopFile())["Icon"], spinora::kAppId);
  for (const std::uint32_t size : {16u, 24u, 32u, 48u, 64u, 128u, 256u}) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon = Share() / "icons/hicolor" / dir / "apps" / (std::string(spinora::kAppId) + ".png");
    EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
  }
  std::ifstream svg(Share() / "icons/hicolor/scalable/apps" / (std::string(spinora::kAppId) + ".svg"));
  std::ostringstream svgText;
  svgText << svg.rdbuf();
  EXPECT_NE(svgText.str().find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(Share() / "man/man1/spinora.1.gz"));
  EXPECT_TRUE(fs::is_regular_file(Share() / "doc/spinora/copyright"));
  EXPECT_TRUE(fs::is_regular_file(Share() / "doc/spinora/changelog.gz"));
}

TEST_F(Package, TheUnpackedProgramShowsItsIconAndClassAndSuggestsAndEscapeEndsIt) {
  std::map<std::string, std::string> entry = DesktopEntry(DesktopFile());
  const fs::path program = Root() / "usr/bin" / entry["Exec"];
  ASSERT_TRUE(fs::is_regular_file(program)) << program;

  DesktopSession session;
  ASSERT_TRUE(session.Ready()) << session.Error();
  ASSERT_TRUE(session.Launch(program.string()));
  const ::Window window = session.WaitForWindow(entry["Name"], 10s);
  ASSERT_NE(window, 0u);

  EXPECT_FALSE(Icon(session.XDisplay(), window).empty());
  const auto windowClass = WmClass(session.XDisplay(), window);
  ASSERT_TRUE(windowClass);
  EXPECT_EQ(windowClass->name, entry["StartupWMClass"]);

  const auto label = session.Grab(window, kLabelX, kLabelY, kLabelW, kLabelH);
  ASSERT_TRUE(label);
  for (int n : {1, 2, 3, 4}) {
    const Point at = ButtonCentre(n);
    session.Click(window, at.x, at.y);
  }
  EXPECT_TRUE(session.WaitForChange(window, kLabelX, kLabelY, kLabelW, kLabelH, *label, 5s));

  session.Key(window, "Escape");
  EXPECT_EQ(session.WaitForExit(10s), 0);
}

}  // namespace
