#include "core/platform/lock_file.h"

#include <system_error>

#include "core/platform/file_handle.h"
#include "core/platform/win32/win32_files.h"

namespace kivo {
namespace {

bool isReadOnly(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT; }

HANDLE handleOf(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

}  // namespace

LockFile LockFile::open(const std::filesystem::path& file, Mode mode) {
  std::error_code created;
  std::filesystem::create_directories(file.parent_path(), created);
  // Shared for reading, writing and deleting: the lock is a byte range, not
  // a sharing mode, and a finished work lock's file is removed while held.
  const std::wstring name = win32::longPath(file);
  HANDLE handle = win32::openShared(name, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  if (handle == INVALID_HANDLE_VALUE && isReadOnly(GetLastError())) {
    handle = win32::openShared(name, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  }
  if (handle != INVALID_HANDLE_VALUE) return LockFile(reinterpret_cast<std::intptr_t>(handle));
  const DWORD error = GetLastError();
  const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  if (mode == Mode::shared && (isReadOnly(error) || missing)) return LockFile();
  win32::fail(error);
  throwErrno("cannot open lock file", file);
}

LockFile::~LockFile() {
  if (isOpen()) CloseHandle(handleOf(native_));
}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
  if (this != &other) {
    if (isOpen()) CloseHandle(handleOf(native_));
    native_ = other.release();
  }
  return *this;
}

bool LockFile::tryLock(Mode mode) {
  // The whole possible range, so that every holder locks the same bytes.
  OVERLAPPED start{};
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == Mode::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(handleOf(native_), flags, 0, MAXDWORD, MAXDWORD, &start)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
  win32::fail(error);
  throwErrno("cannot lock", std::filesystem::path(L"lock file"));
}

}  // namespace kivo
