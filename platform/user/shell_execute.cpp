// ShellExecuteExW: opening a document or a link with the desktop's opener.
//
// The opener is started directly (posix_spawnp, no shell) with the target as
// its one argument, so nothing in the target is ever interpreted as a
// command. The caller does not wait for it: a detached thread waits for that
// one child, so it leaves no zombie behind.
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cwctype>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "base/text.h"
#include "shellapi.h"

extern char** environ;

namespace {

constexpr char kOpener[] = "xdg-open";
constexpr INT_PTR kStarted = 33;  // any value above 32 means success

bool IsOpenVerb(LPCWSTR verb) {
  if (!verb) return true;
  const std::wstring_view open = L"open";
  const std::wstring_view given = verb;
  if (given.size() != open.size()) return false;
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (static_cast<wchar_t>(std::towlower(given[i])) != open[i]) return false;
  }
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

INT_PTR SpawnFailure(int error) {
  switch (error) {
    case ENOMEM:
      return SE_ERR_OOM;
    case EACCES:
      return SE_ERR_ACCESSDENIED;
    default:
      return SE_ERR_NOASSOC;  // no opener to be had
  }
}

DWORD LastErrorFor(INT_PTR result) {
  switch (result) {
    case SE_ERR_FNF:
      return ERROR_FILE_NOT_FOUND;
    case SE_ERR_PNF:
      return ERROR_PATH_NOT_FOUND;
    case SE_ERR_ACCESSDENIED:
      return ERROR_ACCESS_DENIED;
    case SE_ERR_OOM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_NO_ASSOCIATION;
  }
}

void Reap(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the child stays a zombie until the program ends; the
    // opener was started all the same.
  }
}

// Starts the opener on `target` in `directory` (empty: ours); kStarted or
// an SE_ERR_* value.
INT_PTR StartOpener(const std::string& target, const std::string& directory) {
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return SE_ERR_OOM;
  posix_spawnattr_t attributes;
  if (::posix_spawnattr_init(&attributes) != 0) {
    ::posix_spawn_file_actions_destroy(&actions);
    return SE_ERR_OOM;
  }
  // The X11 host ignores SIGPIPE for its own connection; an ignored signal
  // would outlive exec, and the opener and what it starts expect the default.
  sigset_t restored;
  sigemptyset(&restored);
  sigaddset(&restored, SIGPIPE);
  int error = ::posix_spawnattr_setsigdefault(&attributes, &restored);
  if (error == 0) error = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  if (error == 0 && !directory.empty()) error = ::posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = 0;
  if (error == 0) {
    std::string opener = kOpener;
    std::string argument = target;
    char* argv[] = {opener.data(), argument.data(), nullptr};
    error = ::posix_spawnp(&pid, kOpener, &actions, &attributes, argv, environ);
  }
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return SpawnFailure(error);
  Reap(pid);
  return kStarted;
}

INT_PTR Execute(const SHELLEXECUTEINFOW& info) {
  if (!IsOpenVerb(info.lpVerb)) return SE_ERR_NOASSOC;
  if (!info.lpFile || !*info.lpFile) return SE_ERR_FNF;
  // The opener would read a leading '-' as one of its options.
  if (info.lpFile[0] == L'-') return SE_ERR_FNF;
  std::string directory;
  if (info.lpDirectory && *info.lpDirectory) {
    directory = plat::Utf8FromWide(info.lpDirectory);
    if (!IsDirectory(directory)) return SE_ERR_PNF;
  }
  return StartOpener(plat::Utf8FromWide(info.lpFile), directory);
}

}  // namespace

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const INT_PTR result = Execute(*info);
  info->hInstApp = reinterpret_cast<HINSTANCE>(result);
  info->hProcess = nullptr;
  if (result <= 32) {
    SetLastError(LastErrorFor(result));
    return FALSE;
  }
  return TRUE;
}
