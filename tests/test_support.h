#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <stdlib.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "core/filesystem/file_walk.h"
#include "core/filesystem/remove_tree.h"
#include "core/platform/file_status.h"
#include "core/support/path_text.h"
#include "core/vault/vault.h"

namespace kivo::test {

// A fresh temporary directory removed with everything inside when the object
// goes, made in `base` (the system's temporary directory by default).
class TempDir {
 public:
  explicit TempDir(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::random_device random;
    path_ = base / ("kivo-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    removeTree(path_, ignored);  // also below PATH_MAX, where remove_all gives up
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
};

#ifdef _WIN32
// UTF-8 text as Windows' wide text.
inline std::wstring wideText(const std::string& text) {
  if (text.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}
#endif

// Sets an environment variable (or unsets it with nullopt) for the life of the
// object. On Windows the value is UTF-8, and both the C runtime's copy and the
// process's own environment change.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const std::optional<std::string>& value) const {
#ifdef _WIN32
    // An empty value removes the variable.
    ::_wputenv_s(wideText(name_).c_str(), value ? wideText(*value).c_str() : L"");
#else
    if (value) ::setenv(name_, value->c_str(), 1); else ::unsetenv(name_);
#endif
  }

  const char* name_;
  std::optional<std::string> old_;
};

#ifndef _WIN32

// Makes every write that would grow a file beyond `bytes` fail with EFBIG
// (as a full disk would, from the writer's side) for the life of the object.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

// Lowers this process's limit of open files for the life of the object.
class ScopedFileLimit {
 public:
  explicit ScopedFileLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_NOFILE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~ScopedFileLimit() { ::setrlimit(RLIMIT_NOFILE, &old_); }
  ScopedFileLimit(const ScopedFileLimit&) = delete;
  ScopedFileLimit& operator=(const ScopedFileLimit&) = delete;

 private:
  rlimit old_{};
};

#endif  // !_WIN32

// Base fixture: a vault opened on "vault" in an empty temporary folder, home(),
// which also holds the test's working folders; nothing outside it is touched.
class VaultTest : public ::testing::Test {
 protected:
  const std::filesystem::path& home() const { return home_.path(); }
  const std::filesystem::path& vaultRoot() const { return vault_->root(); }
  Vault& vault() { return *vault_; }

 private:
  TempDir home_;
  std::unique_ptr<Vault> vault_ = Vault::open(VaultOptions::at(home_.path() / "vault"));
};

inline void writeFile(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

#ifdef _WIN32
// A process id that no process has: Windows hands out multiples of four, so
// the first one from the top that names no process.
inline pid_t deadPid() {
  for (DWORD pid = 0x7ffffffc;; pid -= 4) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER) return static_cast<pid_t>(pid);
    if (process != nullptr) ::CloseHandle(process);
  }
}
#else
// A process id that no process has: a child that has ended and been reaped.
inline pid_t deadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}
#endif

// Rewrites the stored (read-only) file `file` as an editor that ignores its
// mode would: gives its owner write permission, then writes `content`.
inline void tamperWith(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  writeFile(file, content);
}

// Sets the modification time of `path` (of a link itself, not of what it
// points to) to `ns` nanoseconds since the epoch; the access time is kept.
inline void setModifiedTime(const std::filesystem::path& path, std::int64_t ns) {
#ifdef _WIN32
  HANDLE file = ::CreateFileW(path.wstring().c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "CreateFileW");
  }
  // FILETIME counts 100 ns steps since 1601.
  const std::uint64_t ticks = static_cast<std::uint64_t>(ns / 100) + 116'444'736'000'000'000ULL;
  const FILETIME modified{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  const bool set = ::SetFileTime(file, nullptr, nullptr, &modified) != 0;
  const DWORD error = ::GetLastError();
  ::CloseHandle(file);
  if (!set) throw std::system_error(static_cast<int>(error), std::system_category(), "SetFileTime");
#else
  const struct timespec times[2] = {{0, UTIME_OMIT}, {ns / 1'000'000'000, ns % 1'000'000'000}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::system_error(errno, std::generic_category(), "utimensat");
  }
#endif
}

inline std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where to make trees of many directories: in memory (/dev/shm) when the
// machine has it, since removing 20,000 directories from a disk that discards
// freed blocks as it goes can take a minute.
inline std::filesystem::path largeTreeBase() {
#ifdef _WIN32
  return std::filesystem::temp_directory_path();
#else
  std::error_code ignored;
  return std::filesystem::is_directory("/dev/shm", ignored) && ::access("/dev/shm", W_OK) == 0
             ? std::filesystem::path("/dev/shm")
             : std::filesystem::temp_directory_path();
#endif
}

// How deep makeDeepTree nests for the tests of trees deeper than any path
// the system takes whole: far beyond PATH_MAX (4096 bytes) on Linux; on
// Windows, whose paths end at 32,767 characters even in the \\?\ form,
// beyond MAX_PATH (260) (under wine every level costs a walk of the whole
// path, so deeper trees take minutes).
#ifdef _WIN32
inline constexpr std::size_t kDeepTreeDepth = 300;
#else
inline constexpr std::size_t kDeepTreeDepth = 20'000;
#endif

// Nests `depth` directories named "d" in `root`, one inside the other, and
// writes "bottom.txt" holding "deep" in the deepest; returns the relative path
// of that file. Made step by step through directory handles (on Windows
// through \\?\ paths): the path soon exceeds PATH_MAX (MAX_PATH).
inline std::string makeDeepTree(const std::filesystem::path& root, std::size_t depth) {
#ifdef _WIN32
  const auto check = [](bool ok, const char* what) {
    if (!ok) throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
  };
  std::wstring path = L"\\\\?\\" + std::filesystem::absolute(root).make_preferred().wstring();
  std::string relative;
  for (std::size_t level = 0; level < depth; ++level) {
    path += L"\\d";
    check(::CreateDirectoryW(path.c_str(), nullptr) != 0, "CreateDirectoryW");
    relative += "d/";
  }
  path += L"\\bottom.txt";
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  check(file != INVALID_HANDLE_VALUE, "CreateFileW");
  DWORD written = 0;
  const bool ok = ::WriteFile(file, "deep", 4, &written, nullptr) != 0 && written == 4;
  ::CloseHandle(file);
  check(ok, "WriteFile");
  return relative + "bottom.txt";
#else
  const auto check = [](bool ok, const char* what) {
    if (!ok) throw std::system_error(errno, std::generic_category(), what);
  };
  int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  check(dir >= 0, "open");
  std::string relative;
  for (std::size_t level = 0; level < depth; ++level) {
    check(::mkdirat(dir, "d", 0755) == 0, "mkdirat");
    const int child = ::openat(dir, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(dir);
    dir = child;
    check(dir >= 0, "openat");
    relative += "d/";
  }
  const int file = ::openat(dir, "bottom.txt", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ::close(dir);
  check(file >= 0, "openat");
  const bool written = ::write(file, "deep", 4) == 4;
  ::close(file);
  check(written, "write");
  return relative + "bottom.txt";
#endif
}

// The number of file descriptors (on Windows: handles) this process has open.
inline std::size_t openDescriptorCount() {
#ifdef _WIN32
  DWORD count = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &count);
  return count;
#else
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
#endif
}

// The status of `file` as a walk reports it (links not followed).
inline FileStat statOf(const std::filesystem::path& file) {
  EntryStatus info;
  EXPECT_TRUE(statusAt(file, info)) << file;
  return fileStatOf(info);
}

}  // namespace kivo::test
