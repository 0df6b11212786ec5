/*
 * Opens, lists, removes, renames and hard-links directory entries through Win32, keeping to POSIX
 * behaviour where the system offers it. The functions that take a directory and a name join the
 * two into a path and work on that. Deletes and renames run inside win32::retryWhileHeld, and
 * their lambdas report failure through the thread's last error, so a step that could overwrite
 * that error saves it and puts it back. DirectoryListing instead reads from its open handle, a
 * buffer of records at a time, and hands out one entry per call.
 */
#include "core/platform/directory_entries.h"

#include <cstring>
#include <vector>

#include "core/platform/win32/win32_files.h"
#include "core/support/path_text.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Named by newer SDKs only (Windows 10 1809 on).
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
// Laid out as the information class above expects: a single DWORD of flags, passed to the system
// as raw bytes.
struct DispositionInfoEx {
  DWORD flags;
};

std::wstring longPathAt(const UniqueFd& dir, const char* name) { return win32::longPath(win32::joined(dir, name)); }

// Removes the read-only file open as `handle` as POSIX would (the attribute
// guards the file's bytes there, not its names): where the system can, in
// one call that ignores the attribute; else by clearing it, deleting, and
// setting it again for the file's other names.
bool removeReadOnly(const std::wstring& path) {
  // Opening the reparse point itself means a link is removed, not the file it leads to. DELETE
  // serves both ways of removing; the right to write attributes is for the second.
  const UniqueFd file(win32::openShared(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT));
  if (!file.ok()) return false;
  DispositionInfoEx dispose{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS |
                            FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE};
  // Whatever the reason this call fails, the slower way below is tried.
  if (SetFileInformationByHandle(file.get(), kFileDispositionInfoEx, &dispose, sizeof dispose)) return true;
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic)) return false;
  // Times left at zero tell the system to keep the file's present ones, so only the attributes
  // change.
  FILE_BASIC_INFO writable{};
  writable.FileAttributes = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  // Zero attributes would also mean "leave as is". A file with only READONLY (0x1) gives 0x1 &
  // ~0x1 = 0 and would stay read-only, so NORMAL is set instead.
  if (writable.FileAttributes == 0) writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(file.get(), FileBasicInfo, &writable, sizeof writable)) return false;
  FILE_DISPOSITION_INFO remove{TRUE};
  // This only marks the file; its name goes when the handles on it are closed. The handle can
  // therefore still be used below to set the attributes again, which also covers a deletion that
  // was refused.
  const bool removed = SetFileInformationByHandle(file.get(), FileDispositionInfo, &remove, sizeof remove);
  // Setting the attributes back may change the last error, and the caller needs the deletion's.
  const DWORD error = GetLastError();
  FILE_BASIC_INFO readOnly{};
  readOnly.FileAttributes = basic.FileAttributes;
  SetFileInformationByHandle(file.get(), FileBasicInfo, &readOnly, sizeof readOnly);
  SetLastError(error);
  return removed;
}

// Tries the plain delete first and looks at the attributes only after an access-denied error,
// which Windows gives alike for directories and read-only files. A real directory gets an error of
// its own, and a read-only file goes to removeReadOnly.
bool removeFile(const std::wstring& path) {
  return win32::retryWhileHeld([&] {
    if (DeleteFileW(path.c_str())) return true;
    if (GetLastError() != ERROR_ACCESS_DENIED) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      SetLastError(win32::kErrorDirectoryNotSupported);
      return false;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return removeReadOnly(path);
    // GetFileAttributesW may have replaced the error, so the original one is restored.
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  });
}

}  // namespace

UniqueFd openFileAt(const UniqueFd& dir, const char* name, int flags, std::uint32_t mode) {
  return openFile(win32::joined(dir, name), flags, mode);
}

UniqueFd openDirectoryAt(const UniqueFd& dir, const char* name) {
  return openDirectoryNoFollow(win32::joined(dir, name));
}

// Opens `entry` only if it is itself a directory, not a link to one. The absolute path is kept
// with the handle, so it holds good if the current directory changes later.
UniqueFd openDirectoryNoFollow(const fs::path& entry) {
  std::error_code ignored;
  fs::path path = fs::absolute(entry, ignored);
  // fs::absolute returns an empty path on failure; the path as given is then used.
  if (path.empty()) path = entry;
  // With the right to set its attributes and times where that is granted.
  const std::wstring wide = win32::longPath(path);
  constexpr DWORD kRead = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
  // CreateFileW opens directories only with backup semantics. The second flag opens a link itself,
  // so that the status check below can see it.
  constexpr DWORD kFlags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
  HANDLE handle = win32::openShared(wide, kRead | FILE_WRITE_ATTRIBUTES, OPEN_EXISTING, kFlags);
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    handle = win32::openShared(wide, kRead, OPEN_EXISTING, kFlags);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    win32::fail();
    return UniqueFd();
  }
  // Owns the handle from here on, so the early returns below close it.
  UniqueFd opened(handle, path);
  EntryStatus status;
  if (!statusOf(handle, status)) return UniqueFd();
  if (!status.isDirectory()) {
    // errno tells the caller a link (ELOOP) from anything else that is no directory (ENOTDIR).
    errno = status.isLink() ? ELOOP : ENOTDIR;
    return UniqueFd();
  }
  return opened;
}

bool statusAt(const UniqueFd& dir, const char* name, EntryStatus& status) {
  return statusAt(win32::joined(dir, name), status, false);
}

bool makeDirectoryAt(const UniqueFd& dir, const char* name) {
  return CreateDirectoryW(longPathAt(dir, name).c_str(), nullptr) || win32::fail();
}

bool removeAt(const UniqueFd& dir, const char* name, bool directory) {
  return removePath(win32::joined(dir, name), directory);
}

// The caller must say which kind it expects: RemoveDirectoryW refuses files and directories that
// are not empty, and removeFile refuses real directories.
bool removePath(const fs::path& entry, bool directory) {
  const std::wstring path = win32::longPath(entry);
  if (directory) {
    return win32::retryWhileHeld([&] { return RemoveDirectoryW(path.c_str()) != 0; });
  }
  return removeFile(path);
}

bool renameAt(const UniqueFd& fromDir, const char* from, const UniqueFd& toDir, const char* to) {
  return renamePath(win32::joined(fromDir, from), win32::joined(toDir, to));
}

namespace {

// Named by newer SDKs only (Windows 10 1809 on).
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;
constexpr DWORD kRenameIgnoreReadOnly = 0x40;

// `path` as the kernel names it, for a rename by handle.
std::wstring kernelPath(const fs::path& path) {
  const std::wstring text = win32::longPath(path);
  if (text.starts_with(L"\\\\?\\")) return L"\\??\\" + text.substr(4);
  if (text.starts_with(L"\\\\")) return L"\\??\\UNC\\" + text.substr(2);
  return L"\\??\\" + text;
}

// The rename of NTFS on Windows 10 and later that replaces a file other
// programs hold open (sharing delete) or that is read-only, as POSIX does.
// ERROR_INVALID_PARAMETER or ERROR_NOT_SUPPORTED elsewhere.
bool renameAsPosix(const std::wstring& source, const fs::path& to) {
  // A rename by handle needs DELETE access. The flags let directories be opened too, and make a
  // link move itself rather than its target.
  const UniqueFd file(
      win32::openShared(source, DELETE | SYNCHRONIZE, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
  if (!file.ok()) return false;
  const std::wstring name = kernelPath(to);
  // The structure already holds one character of the name, which leaves room for a terminating
  // null; the vector's zero fill supplies it.
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(WCHAR));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  const DWORD flags = kRenameReplaceIfExists | kRenamePosixSemantics | kRenameIgnoreReadOnly;
  std::memcpy(buffer.data(), &flags, sizeof flags);  // the Flags of FILE_RENAME_INFO_EX, over ReplaceIfExists
  // Counted in bytes without the null: a name of 10 characters gives 20.
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(WCHAR));
  std::memcpy(info->FileName, name.c_str(), name.size() * sizeof(WCHAR));
  return SetFileInformationByHandle(file.get(), kFileRenameInfoEx, info, static_cast<DWORD>(buffer.size())) != 0;
}

// Errors that mean the file system or Windows version lacks this kind of rename. renamePath falls
// back on these alone; any other error counts as the rename's real result.
bool isUnsupported(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
}

}  // namespace

// Replaces `to` if it exists. The POSIX-style rename goes first, and MoveFileExW is used only
// where that is unsupported.
bool renamePath(const fs::path& from, const fs::path& to) {
  const std::wstring source = win32::longPath(from);
  const std::wstring target = win32::longPath(to);
  return win32::retryWhileHeld([&] {
    if (renameAsPosix(source, to)) return true;
    if (!isUnsupported(GetLastError())) return false;
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    // A read-only file in the way is replaced, as POSIX replaces it.
    const DWORD error = GetLastError();
    // Asked after the move's error was saved, since this call can overwrite it. Directories are
    // left out below because removeFile would refuse them.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY) && removeFile(target)) {
      return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    }
    // The attribute query or removeFile may have set another error; the move's own is what has to
    // be reported.
    SetLastError(error);
    return false;
  });
}

// With no flags, MoveFileExW fails if the target exists, and also refuses to move a file to
// another volume by copying it.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
  const std::wstring source = win32::longPath(from);
  const std::wstring target = win32::longPath(to);
  return win32::retryWhileHeld([&] { return MoveFileExW(source.c_str(), target.c_str(), 0) != 0; });
}

// Fails at once with ENOSYS, leaving both paths untouched.
bool exchangePaths(const fs::path&, const fs::path&) {
  errno = ENOSYS;
  return false;
}

bool linkAt(const UniqueFd& fromDir, const char* from, const UniqueFd& toDir, const char* to) {
  // CreateHardLinkW takes the new name first and the existing file second, the reverse of this
  // function's order.
  return CreateHardLinkW(longPathAt(toDir, to).c_str(), longPathAt(fromDir, from).c_str(), nullptr) || win32::fail();
}

// Listed by handle (FileIdBothDirectoryInfo), so that a directory moved
// while it is listed goes on being listed where it is.
struct DirectoryListing::State {
  std::vector<char> buffer = std::vector<char>(64 * 1024);
  // Where the next record to hand out begins; meaningful only while `filled` is true.
  std::size_t offset = 0;
  bool filled = false;  // the buffer holds entries from `offset` on
  // False until the first read, which restarts the listing, so it begins at the top even if the
  // handle was listed before.
  bool started = false;
  // Set at the end and on failure alike; the directory is not read again after that.
  bool ended = false;
  // Holds the text that entry_.name points to.
  std::string name;
};

DirectoryListing::DirectoryListing(UniqueFd dir) : dir_(std::move(dir)), state_(std::make_unique<State>()) {}

// Defined here because unique_ptr can delete State only where the type is complete.
DirectoryListing::~DirectoryListing() = default;

bool DirectoryListing::ok() const { return dir_.ok(); }

// Null with `error` 0 is the end; null with another value is a failed read. A failure is reported
// once, since later calls return null with 0. The entry and its name last until the next call,
// which reuses both.
const ListedEntry* DirectoryListing::next(int& error) {
  error = 0;
  State& state = *state_;
  for (;;) {
    if (state.ended) return nullptr;
    if (!state.filled) {
      const FILE_INFO_BY_HANDLE_CLASS kind = state.started ? FileIdBothDirectoryInfo : FileIdBothDirectoryRestartInfo;
      state.started = true;
      if (!GetFileInformationByHandleEx(dir_.get(), kind, state.buffer.data(),
                                        static_cast<DWORD>(state.buffer.size()))) {
        const DWORD failure = GetLastError();
        state.ended = true;
        // Running out of entries arrives as a failed call too, but is the normal end.
        if (failure != ERROR_NO_MORE_FILES) error = win32::errnoOf(failure);
        return nullptr;
      }
      state.filled = true;
      state.offset = 0;
    }
    const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(state.buffer.data() + state.offset);
    // The position moves on before the entry is used, so that skipping "." and ".." below cannot
    // loop on one record. `info` stays readable even after the last record, as the buffer is
    // refilled only on a later pass.
    if (info->NextEntryOffset == 0) {
      state.filled = false;
    } else {
      state.offset += info->NextEntryOffset;
    }
    // The length is in bytes and the name has no terminating null: 10 bytes are 5 characters.
    const std::wstring_view wide(info->FileName, info->FileNameLength / sizeof(WCHAR));
    if (wide == L"." || wide == L"..") continue;
    state.name = pathText(fs::path(std::wstring(wide)));
    entry_.name = state.name.c_str();
    if (info->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      entry_.type = EntryType::unknown;  // a link or not: its status tells
    } else if (info->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      entry_.type = EntryType::directory;
    } else {
      entry_.type = EntryType::regular;
    }
    return &entry_;
  }
}

}  // namespace kivo
