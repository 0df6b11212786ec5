/*
 * Gives Win32 file handles a POSIX-like face: opening, duplicating, reading, writing and seeking,
 * with errors told through errno. Functions that open return an empty UniqueFd on failure, while
 * the read and write loops throw through throwErrno. UniqueFd owns its handle, so an early return
 * after a failed check also closes it.
 */
#include "core/platform/file_handle.h"

#include <algorithm>

#include "core/platform/file_status.h"
#include "core/platform/win32/win32_files.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Sharing violations read as EBUSY; this says what it means on Windows.
class HeldOpenCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "file"; }
  std::string message(int) const override { return "the file is open in another program"; }
};

const HeldOpenCategory& heldOpenCategory() {
  // Error categories are compared by address, so every code must refer to this one object.
  static const HeldOpenCategory category;
  return category;
}

// Both values count as "no handle", since Win32 calls differ in which of them they use for
// failure.
bool isHandle(NativeFile fd) { return fd != INVALID_HANDLE_VALUE && fd != nullptr; }

}  // namespace

std::error_code fileErrorCode(int error) {
  // The number stays EBUSY and only the category differs, so test value() rather than comparing
  // with a std::errc constant.
  if (error == EBUSY) return std::error_code(error, heldOpenCategory());
  return std::error_code(error, std::generic_category());
}

void throwErrno(const char* what, const fs::path& path, int error) {
  throw fs::filesystem_error(what, path, fileErrorCode(error));
}

UniqueFd::~UniqueFd() {
  if (isHandle(fd_)) CloseHandle(fd_);
}

bool UniqueFd::ok() const { return isHandle(fd_); }

// Unlike the destructor, reports a failed close. The member is emptied first, so the destructor
// cannot close the handle again, even when this throws.
void UniqueFd::close(const fs::path& path) {
  const NativeFile fd = std::exchange(fd_, kNone);
  if (isHandle(fd) && !CloseHandle(fd)) {
    win32::fail();
    throwErrno("cannot write file", path);
  }
}

UniqueFd openFile(const fs::path& path, int flags, std::uint32_t mode) {
  const bool writing = (flags & kOpenWrite) != 0;
  // The right to read attributes is always requested; the link check below needs it.
  DWORD access = FILE_READ_ATTRIBUTES | SYNCHRONIZE;
  if (flags & kOpenRead) access |= GENERIC_READ;
  // FlushFileBuffers requires write access, even when nothing is written.
  if (flags & kOpenToSync) access |= GENERIC_WRITE;
  // Appending leaves out the general right to write data: with FILE_APPEND_DATA alone the system
  // puts each write at the end of the file.
  if (writing) access |= (flags & kOpenAppend) ? FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES : GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  if (flags & kOpenCreate) {
    // Exclusive wins over truncate and has an effect only together with create.
    disposition = (flags & kOpenExclusive) ? CREATE_NEW : (flags & kOpenTruncate) ? CREATE_ALWAYS : OPEN_ALWAYS;
  } else if (flags & kOpenTruncate) {
    disposition = TRUNCATE_EXISTING;
  }
  // Of `mode`, only the owner's write bit counts, and only for a file being created: 0644 & 0200
  // is nonzero and gives a normal file, 0444 gives a read-only one.
  DWORD attributes = (mode & 0200) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  if (flags & kOpenNoFollow) attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
  const std::wstring wide = win32::longPath(path);
  HANDLE handle = win32::openShared(wide, access, disposition, attributes);
  if (handle == INVALID_HANDLE_VALUE) {
    // Saved before GetFileAttributesW can overwrite it.
    const DWORD error = GetLastError();
    // A directory opened as a file is refused as access denied; say what it is.
    const DWORD found = GetFileAttributesW(wide.c_str());
    if (error == ERROR_ACCESS_DENIED && found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY)) {
      errno = EISDIR;
    } else {
      win32::fail(error);
    }
    return UniqueFd();
  }
  UniqueFd file(handle);
  // The flag makes Windows open a link itself instead of refusing it, so the refusal happens here.
  // It asks the open handle rather than the path, which could have changed meanwhile.
  if (flags & kOpenNoFollow) {
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
      win32::fail();
      return UniqueFd();
    }
    if (win32::isLink(handle, basic.FileAttributes)) {
      errno = ELOOP;
      return UniqueFd();
    }
  }
  return file;
}

// The copy refers to the same open file, so both handles share one file offset. Child processes do
// not inherit it.
UniqueFd duplicate(const UniqueFd& fd) {
  HANDLE copy = nullptr;
  const HANDLE process = GetCurrentProcess();
  if (!DuplicateHandle(process, fd.get(), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    win32::fail();
    return UniqueFd();
  }
  return UniqueFd(copy, fd.path());
}

// Follows links, unlike openDirectoryNoFollow. An empty path means the current directory, and the
// absolute form is kept with the handle.
UniqueFd openDirectory(const fs::path& path) {
  std::error_code ignored;
  const fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : path, ignored);
  HANDLE handle = win32::openShared(win32::longPath(absolute), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) {
    win32::fail();
    return UniqueFd();
  }
  UniqueFd dir(handle, absolute);
  EntryStatus status;
  if (!statusOf(handle, status)) return UniqueFd();
  if (!status.isDirectory()) {
    errno = ENOTDIR;
    return UniqueFd();
  }
  return dir;
}

void writeAll(NativeFile fd, const void* data, std::size_t size, const fs::path& path) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    DWORD written = 0;
    // Pieces of at most 1 GiB keep the count within a DWORD: 2.5 GiB goes out as 1, 1 and 0.5.
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!WriteFile(fd, next, piece, &written, nullptr)) {
      win32::fail();
      throwErrno("cannot write file", path);
    }
    next += written;
    size -= written;
  }
}

// Keeps reading after short reads, so a result below `size` means the data ended.
std::size_t readUpTo(NativeFile fd, void* data, std::size_t size, const fs::path& path) {
  char* next = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    DWORD got = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    if (!ReadFile(fd, next + done, piece, &got, nullptr)) {
      // A pipe whose writer has closed ends the data just as the end of a file does.
      if (GetLastError() == ERROR_HANDLE_EOF || GetLastError() == ERROR_BROKEN_PIPE) break;
      win32::fail();
      throwErrno("cannot read file", path);
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool seekToStart(NativeFile fd) {
  const LARGE_INTEGER start{};
  return SetFilePointerEx(fd, start, nullptr, FILE_BEGIN) || win32::fail();
}

// A positioned WriteFile on a handle opened for synchronous use moves the
// handle's offset too, so the offset is put back afterwards.
void writeAllAt(NativeFile fd, const void* data, std::size_t size, std::uint64_t offset, const fs::path& path) {
  LARGE_INTEGER here{};
  if (!SetFilePointerEx(fd, LARGE_INTEGER{}, &here, FILE_CURRENT)) {
    win32::fail();
    throwErrno("cannot write file", path);
  }
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    OVERLAPPED at{};
    // The 64-bit position is split in two halves: 0x100000005 gives Offset 5 and OffsetHigh 1. It
    // is set anew for each piece, as `offset` advances.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!WriteFile(fd, next, piece, &written, &at)) {
      win32::fail();
      throwErrno("cannot write file", path);
    }
    next += written;
    offset += written;
    size -= written;
  }
  if (!SetFilePointerEx(fd, here, nullptr, FILE_BEGIN)) {
    win32::fail();
    throwErrno("cannot write file", path);
  }
}

}  // namespace kivo
