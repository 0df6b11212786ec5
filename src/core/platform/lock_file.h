#pragma once

#include <cstdint>
#include <filesystem>

namespace kivo {

// An open lock file holding (or about to hold) a whole-file lock that the
// system releases when the file is closed or the process ends, however it
// ends: flock(2) on Linux, LockFileEx on Windows. Move-only; closing releases.
class LockFile {
 public:
  enum class Mode { shared, exclusive };

  // Opens `file`, creating it (and its folder) where possible; an unopened
  // LockFile when a shared lock may do without one because the folder cannot
  // be written or the file is missing there. Fails with filesystem_error
  // ("cannot open lock file").
  static LockFile open(const std::filesystem::path& file, Mode mode);

  LockFile() = default;
  ~LockFile();
  LockFile(LockFile&& other) noexcept : native_(other.release()) {}
  LockFile& operator=(LockFile&& other) noexcept;
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  bool isOpen() const { return native_ != kNone; }
  // Takes the lock without waiting: false while another open file holds it
  // in a conflicting mode (this process's other opens included). Fails with
  // filesystem_error.
  bool tryLock(Mode mode);

 private:
  static constexpr std::intptr_t kNone = -1;
  explicit LockFile(std::intptr_t native) : native_(native) {}
  std::intptr_t release() {
    const std::intptr_t native = native_;
    native_ = kNone;
    return native;
  }

  std::intptr_t native_ = kNone;  // a descriptor or a HANDLE
};

}  // namespace kivo
