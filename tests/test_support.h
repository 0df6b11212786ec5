#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include <gtest/gtest.h>

#include "core/filesystem/file_walk.h"
#include "core/filesystem/remove_tree.h"
#include "core/platform/file_status.h"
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

// Sets an environment variable (or unsets it with nullopt) for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1); else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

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

// A process id that no process has: a child that has ended and been reaped.
inline pid_t deadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Rewrites the stored (read-only) file `file` as an editor that ignores its
// mode would: gives its owner write permission, then writes `content`.
inline void tamperWith(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  writeFile(file, content);
}

inline std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where to make trees of many directories: in memory (/dev/shm) when the
// machine has it, since removing 20,000 directories from a disk that discards
// freed blocks as it goes can take a minute.
inline std::filesystem::path largeTreeBase() {
  std::error_code ignored;
  return std::filesystem::is_directory("/dev/shm", ignored) && ::access("/dev/shm", W_OK) == 0
             ? std::filesystem::path("/dev/shm")
             : std::filesystem::temp_directory_path();
}

// Nests `depth` directories named "d" in `root`, one inside the other, and
// writes "bottom.txt" holding "deep" in the deepest; returns the relative path
// of that file. Made step by step through directory handles: the path soon
// exceeds PATH_MAX.
inline std::string makeDeepTree(const std::filesystem::path& root, std::size_t depth) {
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
}

// The number of file descriptors this process has open.
inline std::size_t openDescriptorCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// The status of `file` as a walk reports it (links not followed).
inline FileStat statOf(const std::filesystem::path& file) {
  EntryStatus info;
  EXPECT_TRUE(statusAt(file, info)) << file;
  return fileStatOf(info);
}

}  // namespace kivo::test
