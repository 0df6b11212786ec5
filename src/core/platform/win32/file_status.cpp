#include "core/platform/file_status.h"

#include <cstring>

#include "core/platform/win32/win32_files.h"

namespace fs = std::filesystem;

namespace kivo {

bool statusOf(NativeFile fd, EntryStatus& status) {
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandleEx(fd, FileBasicInfo, &basic, sizeof basic) ||
      !GetFileInformationByHandleEx(fd, FileStandardInfo, &standard, sizeof standard)) {
    return win32::fail();
  }
  // The 128-bit id of ReFS and newer NTFS where the system has it, else the
  // 64-bit file index; NTFS ids fit in the low 64 bits.
  FILE_ID_INFO id{};
  if (GetFileInformationByHandleEx(fd, FileIdInfo, &id, sizeof id)) {
    std::uint64_t low = 0;
    static_assert(sizeof id.FileId.Identifier >= sizeof low);
    std::memcpy(&low, id.FileId.Identifier, sizeof low);
    status.fileId = low;
    status.device = id.VolumeSerialNumber;
  } else {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(fd, &info)) return win32::fail();
    status.fileId = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.device = info.dwVolumeSerialNumber;
  }
  const DWORD attributes = basic.FileAttributes;
  if (win32::isLink(fd, attributes)) {
    status.mode = kModeLink | 0777;
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    status.mode = kModeDirectory | 0755;
  } else {
    status.mode = kModeRegular | ((attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644);
  }
  status.sizeBytes = standard.EndOfFile.QuadPart;
  status.allocatedBytes = standard.AllocationSize.QuadPart;
  status.linkCount = standard.NumberOfLinks;
  status.accessNs = win32::unixNs(basic.LastAccessTime.QuadPart);
  status.modifiedNs = win32::unixNs(basic.LastWriteTime.QuadPart);
  status.changedNs = win32::unixNs(basic.ChangeTime.QuadPart);
  return true;
}

bool statusAt(const fs::path& path, EntryStatus& status, bool followLinks) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const UniqueFd file(win32::openShared(win32::longPath(path), FILE_READ_ATTRIBUTES, OPEN_EXISTING, flags));
  if (!file.ok()) return win32::fail();
  return statusOf(file.get(), status);
}

namespace {

// Sets what `change` makes of the file's basic information; zero times are
// left as they are.
template <class Change>
bool changeBasicInfo(NativeFile fd, Change change) {
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(fd, FileBasicInfo, &basic, sizeof basic)) return win32::fail();
  FILE_BASIC_INFO update{};
  update.FileAttributes = basic.FileAttributes;
  change(update);
  // Attributes of 0 would mean "unchanged": a file with none is NORMAL.
  if (update.FileAttributes == 0) update.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(fd, FileBasicInfo, &update, sizeof update) || win32::fail();
}

}  // namespace

bool setPermissions(NativeFile fd, std::uint32_t mode) {
  return changeBasicInfo(fd, [mode](FILE_BASIC_INFO& update) {
    if (mode & 0200) {
      update.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    } else {
      update.FileAttributes |= FILE_ATTRIBUTE_READONLY;
    }
  });
}

bool setFileTimes(NativeFile fd, std::int64_t accessNs, std::int64_t modifiedNs) {
  return changeBasicInfo(fd, [&](FILE_BASIC_INFO& update) {
    update.LastAccessTime.QuadPart = win32::ticksOf(accessNs);
    update.LastWriteTime.QuadPart = win32::ticksOf(modifiedNs);
  });
}

bool setModificationTime(NativeFile fd, std::int64_t modifiedNs) {
  return changeBasicInfo(fd, [&](FILE_BASIC_INFO& update) { update.LastWriteTime.QuadPart = win32::ticksOf(modifiedNs); });
}

// Windows grants writing by access lists that only an attempt checks
// reliably; the writes that follow report a refusal by name.
bool canWriteInto(const fs::path&) { return true; }

}  // namespace kivo
