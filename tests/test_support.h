#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include "core/filesystem/file_walk.h"

namespace kivo::test {

// Where a TempDir lives: the system's temporary folder, or memory
// (/dev/shm, when the system has it) for trees of many thousand folders,
// which a disk mounted with online discard removes slowly.
enum class TempPlace { disk, memory };

// A fresh temporary directory removed with everything inside when the object goes.
class TempDir {
 public:
  explicit TempDir(TempPlace place = TempPlace::disk) {
    std::random_device random;
    std::error_code error;
    const bool inMemory = place == TempPlace::memory && std::filesystem::is_directory("/dev/shm", error) &&
                          ::access("/dev/shm", W_OK) == 0;
    const std::filesystem::path base = inMemory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    path_ = base / ("kivo-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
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

// Base fixture: HOME points at an empty temporary directory, USERPROFILE unset,
// so the vault lives at home()/.kivo/ProjectVault and the real home is never touched.
class VaultTest : public ::testing::Test {
 protected:
  const std::filesystem::path& home() const { return home_.path(); }
  std::filesystem::path vaultRoot() const { return home_.path() / ".kivo" / "ProjectVault"; }

 private:
  TempDir home_;
  ScopedEnv userProfile_{"USERPROFILE", std::nullopt};
  ScopedEnv homeEnv_{"HOME", home_.path().string()};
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

// The status of `file` as a walk reports it (links not followed).
inline FileStat statOf(const std::filesystem::path& file) {
  struct stat info {};
  EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
  return fileStatOf(info);
}

}  // namespace kivo::test
