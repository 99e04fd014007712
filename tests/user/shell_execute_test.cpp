// ShellExecuteExW with a recording opener first on PATH: a script written
// into a temporary directory that stores the name it was started under and
// its arguments, NUL-separated, in a file of its own for each run, beside
// its working directory and the signals it started with ignored.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shellapi.h"

namespace {

namespace fs = std::filesystem;

// Upper bound for the wait in Runs(). It is used up only when an opener hangs or is never reaped,
// since the wait ends as soon as no child is left.
constexpr auto kPatience = std::chrono::seconds(10);

// The raw string starts right at #! because the kernel looks for those two bytes at the very start
// of a script. $$ is the shell's own process id, which gives each run its own set of files. The
// rename comes last, so a finished run.* file means that the cwd.* and sigign.* files beside it
// are written too.
constexpr char kRecorder[] = R"script(#!/bin/sh
dir=$(dirname -- "$0")
printf '%s\0' "$(basename -- "$0")" "$@" > "$dir/run.$$.part"
pwd > "$dir/cwd.$$"
sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > "$dir/sigign.$$"
mv -- "$dir/run.$$.part" "$dir/run.$$"
)script";

// The processes whose parent is this one, zombies included.
int Children() {
  int count = 0;
  const std::string self = std::to_string(::getpid());
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Entries of /proc that are not processes have no readable stat line, and a process can end
    // between the listing and the read. Both are passed over.
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: the name may hold spaces and parentheses.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state, ppid;
    rest >> state >> ppid;
    count += ppid == self;
  }
  return count;
}

// Puts a directory holding the recorder in front of PATH, so that a search for xdg-open meets it
// before an installed one. PATH belongs to the whole process, so TearDown() puts it back for the
// tests that follow.
class ShellExecute : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/spinora-opener-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const fs::path opener = dir_ / "xdg-open";
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing before anything starts it.
    std::ofstream(opener) << kRecorder;
    fs::permissions(opener, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    fs::remove_all(dir_);
  }

  // The structure keeps only the pointers, so the strings passed in must outlive its use.
  static SHELLEXECUTEINFOW Info(LPCWSTR verb, LPCWSTR file) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = verb;
    info.lpFile = file;
    info.nShow = SW_SHOWMAXIMIZED;
    return info;
  }

  // The runs of the recorder, once every opener started has ended and been
  // waited for: each its argument vector (argv[0] by name).
  std::vector<std::vector<std::string>> Runs() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Zombies count as children, so this waits for the openers to be reaped as well as to end.
    // Nothing here reaps them.
    while (Children() > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Children(), 0) << "an opener was left running or unreaped";
    std::vector<std::vector<std::string>> runs;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().rfind("run.", 0) != 0) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), {}};
      std::vector<std::string> argv;
      // Relies on the NUL that printf writes after every string. For "xdg-open", NUL, "a", NUL the
      // cuts are at 8 and 10, and start goes 0, 9, 11, where the 11 bytes end. An empty argument
      // is kept as an empty string.
      for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\0', start);
        argv.push_back(bytes.substr(start, end - start));
        start = end + 1;
      }
      runs.push_back(argv);
    }
    return runs;
  }

  // The first line of the run's record whose name starts with `prefix`.
  std::string RecordOfTheRun(const std::string& prefix) {
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
      std::ifstream in(entry.path());
      std::string line;
      std::getline(in, line);
      return line;
    }
    return {};
  }
  std::string WorkingDirectoryOfTheRun() { return RecordOfTheRun("cwd."); }

  fs::path dir_;
  std::string oldPath_;
};

// The X11 host ignores SIGPIPE for its connection; the opener starts with
// it at its default all the same.
TEST_F(ShellExecute, TheOpenerStartsWithSigpipeAtItsDefault) {
  struct sigaction ignore {}, previous{};
  ignore.sa_handler = SIG_IGN;
  // An ignored signal stays ignored across exec, unlike one with a handler, so the opener would
  // inherit this setting if nothing reset it.
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
  SHELLEXECUTEINFOW info = Info(L"open", L"https://example.org/");
  // The result is kept and checked only after the old disposition is back, because a failing
  // ASSERT returns from the test at once.
  const bool started = ShellExecuteExW(&info);
  ::sigaction(SIGPIPE, &previous, nullptr);
  ASSERT_TRUE(started);
  ASSERT_EQ(Runs().size(), 1u);
  const std::string ignored = RecordOfTheRun("sigign.");
  ASSERT_FALSE(ignored.empty());
  // SigIgn is a hexadecimal mask with signal n at bit n - 1. SIGPIPE is 13 on Linux, so the bit
  // tested is 0x1000.
  EXPECT_EQ(std::stoull(ignored, nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u) << "SigIgn " << ignored;
}

TEST_F(ShellExecute, TheTargetReachesTheOpenerIntactAsItsOnlyArgument) {
  const fs::path pwned = "/tmp/pwned";
  // A file left from an earlier run would otherwise fail the check at the end.
  fs::remove(pwned);
  const struct {
    LPCWSTR verb;
    LPCWSTR file;
    std::string arrives;
  } cases[] = {
      {L"open", L"https://example.org/roulette?spin=17", "https://example.org/roulette?spin=17"},
      {nullptr, L"http://x/?a=1&b=$(touch /tmp/pwned)", "http://x/?a=1&b=$(touch /tmp/pwned)"},
      {L"open", L"a b;c|d`touch /tmp/pwned`'\"\n>x *", "a b;c|d`touch /tmp/pwned`'\"\n>x *"},
      {L"Open", L"file:///home/spieler/Gr\u00FCn 0.html", "file:///home/spieler/Gr\xC3\xBCn 0.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arrives);
    SHELLEXECUTEINFOW info = Info(c.verb, c.file);
    // A value other than null shows that the call itself clears the field.
    info.hProcess = reinterpret_cast<HANDLE>(1);
    ASSERT_TRUE(ShellExecuteExW(&info));
    EXPECT_GT(reinterpret_cast<INT_PTR>(info.hInstApp), 32);
    EXPECT_EQ(info.hProcess, nullptr);
    const auto runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", c.arrives}));
    // The records go before the next case, which again expects exactly one run.
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename() != "xdg-open") fs::remove(entry.path());
    }
  }
  EXPECT_FALSE(fs::exists(pwned)) << "the target was run as a command";
}

TEST_F(ShellExecute, RefusedRequestsStartNothingAndSayWhy) {
  const struct {
    const char* name;
    LPCWSTR verb;
    LPCWSTR file;
    INT_PTR error;
    DWORD lastError;
  } cases[] = {
      {"an option for the opener", L"open", L"-h", SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
      {"a long option", nullptr, L"--manual", SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
      {"no target", L"open", nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
      {"an empty target", L"open", L"", SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
      {"another verb", L"print", L"https://example.org", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
      {"a verb that only begins like open", L"opener", L"https://example.org", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SHELLEXECUTEINFOW info = Info(c.verb, c.file);
    // Keeps the error of the previous case from passing for this one's.
    SetLastError(0);
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(reinterpret_cast<INT_PTR>(info.hInstApp), c.error);
    EXPECT_EQ(GetLastError(), c.lastError);
  }
  EXPECT_TRUE(Runs().empty());
}

TEST_F(ShellExecute, AStructureOfAnotherSizeIsRefusedUntouched) {
  for (const DWORD size : {DWORD{0}, DWORD{60}, static_cast<DWORD>(sizeof(SHELLEXECUTEINFOW) + 8)}) {
    SCOPED_TRACE(size);
    SHELLEXECUTEINFOW info = Info(L"open", L"https://example.org");
    info.cbSize = size;
    SetLastError(0);
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Info() leaves hInstApp null, so null here means the call wrote no result into it.
    EXPECT_EQ(info.hInstApp, nullptr);
  }
  EXPECT_FALSE(ShellExecuteExW(nullptr));
  EXPECT_TRUE(Runs().empty());
}

TEST_F(ShellExecute, TheOpenerStartsInTheGivenDirectory) {
  const fs::path work = dir_ / "Spiele 2024";
  fs::create_directory(work);
  SHELLEXECUTEINFOW info = Info(L"open", L"table.html");
  // A named string, because lpDirectory points into it during the call.
  const std::wstring directory = work.wstring();
  info.lpDirectory = directory.c_str();
  ASSERT_TRUE(ShellExecuteExW(&info));
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(WorkingDirectoryOfTheRun(), work.string());

  const std::wstring missing = (dir_ / "nowhere").wstring();
  info.lpDirectory = missing.c_str();
  EXPECT_FALSE(ShellExecuteExW(&info));
  EXPECT_EQ(reinterpret_cast<INT_PTR>(info.hInstApp), SE_ERR_PNF);
}

TEST_F(ShellExecute, WithoutAnOpenerOnPathNothingIsAssociated) {
  ::setenv("PATH", dir_.string().c_str(), 1);
  // With PATH reduced to this directory, an xdg-open installed on the machine cannot be found
  // either.
  fs::remove(dir_ / "xdg-open");
  SHELLEXECUTEINFOW info = Info(L"open", L"https://example.org");
  EXPECT_FALSE(ShellExecuteExW(&info));
  EXPECT_EQ(reinterpret_cast<INT_PTR>(info.hInstApp), SE_ERR_NOASSOC);
  EXPECT_EQ(Children(), 0);
}

}  // namespace
