/*
 * Holds the Win32 details that the platform code shares: error codes become errno values, paths
 * become absolute and fit for long names, ticks become Unix nanoseconds, and handles open with
 * full sharing. By default fail() reads GetLastError(), so call it straight after the failing
 * call, before anything else can change that value.
 */
#include "core/platform/win32/win32_files.h"

#include <cerrno>

#include "core/support/path_text.h"

namespace fs = std::filesystem;

namespace kivo::win32 {

int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
    case ERROR_NO_MORE_FILES:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_DELETE_PENDING:
      return ENOENT;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case kErrorDirectoryNotSupported:
      return EISDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_BUSY:
      return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
      return EOPNOTSUPP;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_TOO_MANY_LINKS:
      return EMLINK;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
    case ERROR_BAD_PATHNAME:
      return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    // An unlisted code still has to read as a failure, so it must not become 0.
    default:
      return EIO;
  }
}

bool fail(DWORD error) {
  errno = errnoOf(error);
  return false;
}

namespace {

// Whether a name of `text` is "." or "..", which only normalising removes.
bool hasDotName(const std::wstring& text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A dot matters only at the start of a name; the one in "a.b" is skipped.
    if (text[at] != L'.' || (at > 0 && text[at - 1] != L'\\' && text[at - 1] != L'/')) continue;
    // One past the first one or two dots. In ".git" or "..." another character follows there, so
    // the name is an ordinary one.
    const std::size_t end = at + (at + 1 < text.size() && text[at + 1] == L'.' ? 2 : 1);
    if (end == text.size() || text[end] == L'\\' || text[end] == L'/') return true;
  }
  return false;
}

}  // namespace

std::wstring longPath(const fs::path& path) {
  std::error_code ignored;
  fs::path absolute = path.is_absolute() ? path : fs::absolute(path, ignored);
  // A failed fs::absolute leaves an empty path; go on with the path as given.
  if (absolute.empty()) absolute = path;
  // Normalised only where needed: it costs a step per name, and the joined
  // paths of a deep walk are long.
  if (hasDotName(absolute.native())) absolute = absolute.lexically_normal();
  absolute.make_preferred();
  std::wstring text = absolute.native();
  // The prefix starts at 260 - 12 = 248 characters, where creating a directory already fails
  // without it.
  if (text.starts_with(L"\\\\?\\") || text.size() < MAX_PATH - 12) return text;
  // A share keeps its server name: \\server\share\x becomes \\?\UNC\server\share\x.
  if (text.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + text.substr(2);
  return L"\\\\?\\" + text;
}

fs::path joined(const UniqueFd& dir, const char* name) {
  // The parent is found in the path's text alone, without asking the file system.
  if (name[0] == '.' && name[1] == '.' && name[2] == 0) return dir.path().parent_path();
  return dir.path() / pathFromText(name);
}

namespace {
constexpr std::int64_t kEpochTicks = 116444736000000000;  // 1970-01-01 in ticks since 1601
}  // namespace

// One second after the epoch is 10,000,000 ticks past kEpochTicks, times 100 = 1,000,000,000 ns.
std::int64_t unixNs(std::int64_t ticks) { return (ticks - kEpochTicks) * 100; }
// The division drops what is finer than a tick: 150 ns gives 1 tick past the epoch.
std::int64_t ticksOf(std::int64_t ns) { return ns / 100 + kEpochTicks; }

bool isLink(HANDLE handle, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  // A reparse point whose tag cannot be read counts as a link.
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return true;
  return tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
}

HANDLE openShared(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     disposition, flags, nullptr);
}

}  // namespace kivo::win32
