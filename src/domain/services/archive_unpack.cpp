/*
 * Unpacks a zip archive into a folder, and also lists its names or reads one entry into memory.
 * Unpacking runs in stages: planEntries() reads the whole directory of the archive and refuses bad
 * entries, checkDeclaredSizes() weighs the declared total against the archive's size and the free
 * disk space, and only then are files written. The sizes declared in the plan bind the later
 * stage, where extractFile() stops at an entry that holds more. Directories get their metadata in
 * a last pass. Failures are thrown.
 */
#include "domain/services/archive_unpack.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/filesystem/path_limits.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/stored_permissions.h"
#include "core/platform/directory_entries.h"
#include "core/platform/file_status.h"
#include "core/support/path_text.h"
#include "core/support/errors.h"
#include "domain/services/disk_usage.h"
#include "domain/services/zip_archive.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// The most that one read takes into memory, whatever size an entry declares.
constexpr std::size_t kUnpackChunkSize = 256 * 1024;

// What an entry carries besides its content. `mode` is 0 when the archive was
// not made on a Unix system.
struct EntryMetadata {
  std::uint32_t mode;
  // Empty when the archive gives no time; the file then keeps the time at which it was written.
  std::optional<time_t> mtime;
};

// One entry that will be written.
struct PlannedEntry {
  // Extraction opens the entry by this index, so what is written is the very entry that was
  // checked.
  zip_uint64_t index;
  std::string name;  // a safe relative path, without the trailing "/" of a directory
  bool directory;
  std::uint64_t declaredSize;  // 0 for a directory
  EntryMetadata metadata;
};

[[noreturn]] void throwArchiveError(zip_t* archive, const fs::path& archivePath) {
  throwZipError(zip_get_error(archive), "cannot read archive", archivePath);
}

// The entry's modification time: the exact extended timestamp when present,
// otherwise the plain zip time.
std::optional<time_t> entryMtime(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat) {
  // The field starts with a byte of flags, whose bit 0 says that a modification time follows as
  // four bytes; hence the minimum length of 5.
  zip_uint16_t length = 0;
  const zip_uint8_t* data = zip_file_extra_field_get_by_id(archive, index, kExtendedTimestampId, 0, &length,
                                                           ZIP_FL_CENTRAL | ZIP_FL_LOCAL);
  if (data != nullptr && length >= 5 && (data[0] & 1) != 0) {
    // The bytes are little-endian: 80 51 01 00 in hexadecimal is 0x00015180, or 86,400 seconds,
    // one day after the start of 1970. The top byte is widened to unsigned first, since shifting
    // it as an int could reach the sign bit.
    const std::uint32_t seconds = data[1] | (data[2] << 8) | (data[3] << 16) | (std::uint32_t{data[4]} << 24);
    // Read as signed, so FF FF FF FF is -1, one second before 1970.
    return static_cast<std::int32_t>(seconds);
  }
  if ((stat.valid & ZIP_STAT_MTIME) != 0) return stat.mtime;
  return std::nullopt;
}

// The entries that will be written, in archive order: every entry except
// unsafe names and links.
std::vector<PlannedEntry> planEntries(zip_t* archive, const fs::path& archivePath, const fs::path& destination) {
  const PathLimits limits = pathLimitsAt(destination);
  std::vector<PlannedEntry> entries;
  std::unordered_set<std::string> names;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) != 0) throwArchiveError(archive, archivePath);
    if ((stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
      throw FormatError("cannot read archive " + pathText(archivePath) + ": an entry has no name or size");
    }
    std::string name = stat.name;
    // "docs/" is stored as "docs", so that a file and a directory of one name collide in the set
    // of names below.
    const bool namedAsDirectory = !name.empty() && name.back() == '/';
    if (namedAsDirectory) name.pop_back();
    // Skipped before the names are recorded, so an unsafe name is left out of the plan without
    // ending the unpacking, while the checks below refuse the whole archive.
    if (!isSafeRelativePath(name)) continue;
    // A second entry of one name would replace the first, or merge into it,
    // after the first was checked: an archive Kivo writes never has one.
    if (!names.insert(name).second) {
      throw GeneralError("The archive holds the entry \"" + name + "\" twice; the archive is damaged or forged.");
    }
    if (const auto problem = pathLimitProblem(pathText(destination), name, limits)) {
      throw GeneralError("The archive entry \"" + name + "\" cannot be unpacked: " + *problem + ".");
    }
    if (const auto problem = refusedNameProblem(name)) {
      throw GeneralError("The archive entry \"" + name + "\" cannot be unpacked: " + *problem + ".");
    }

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
      throwArchiveError(archive, archivePath);
    }
    // Unix archives keep the file mode in the upper 16 bits: 0x81A40000 gives 0x81A4, octal
    // 100644, a regular file with permissions 644. For other systems 0 means unknown: the type
    // tests below do not match and no permissions are applied.
    const std::uint32_t mode = system == ZIP_OPSYS_UNIX ? attributes >> 16 : 0;
    if ((mode & kModeTypeBits) == kModeLink) {
      throw GeneralError("The archive entry \"" + name + "\" is a symbolic link; a project archive holds none.");
    }
    // Either sign is enough, as the mode can mark a directory whose name lacks the final "/".
    const bool directory = namedAsDirectory || (mode & kModeTypeBits) == kModeDirectory;
    entries.push_back({index, std::move(name), directory, directory ? 0 : stat.size,
                       {mode, entryMtime(archive, index, stat)}});
  }
  return entries;
}

// Sizes here are unsigned while DiskUsage takes a signed count, so anything above its maximum is
// shown as that maximum.
std::string readable(std::uint64_t bytes) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return DiskUsage{.bytes = static_cast<std::int64_t>(std::min(bytes, kMax))}.readable();
}

// Refuses an archive whose entries declare more than the limits allow, before
// anything is written.
void checkDeclaredSizes(const std::vector<PlannedEntry>& entries, const fs::path& archivePath,
                        const fs::path& destination, const UnpackLimits& limits) {
  std::uint64_t total = 0;  // saturates: a forged size cannot wrap the sum round
  for (const PlannedEntry& entry : entries) {
    // Compares with the room left instead of adding first, because the addition itself could
    // overflow.
    total = entry.declaredSize > std::numeric_limits<std::uint64_t>::max() - total
                ? std::numeric_limits<std::uint64_t>::max()
                : total + entry.declaredSize;
  }
  const std::uint64_t archiveSize = fs::file_size(archivePath);
  // A small total passes whatever its ratio. Above the floor, a limit of 100 would let a
  // 1,000-byte archive declare up to 100,000 bytes. The product is taken in 128 bits so that it
  // cannot wrap.
  if (total > limits.expansionFloorBytes &&
      static_cast<unsigned __int128>(archiveSize) * limits.maxExpansion < total) {
    throw GeneralError("The archive declares " + readable(total) + " of content in " + readable(archiveSize) + ", " +
                       std::to_string(total / std::max<std::uint64_t>(archiveSize, 1)) +
                       " times its own size; archives that expand more than " + std::to_string(limits.maxExpansion) +
                       " times are refused as zip bombs.");
  }
  const std::uint64_t available = limits.availableSpace(destination);
  // The first test guards the subtraction in the second, which would wrap to a huge number if the
  // total exceeded the free space.
  if (available < total || available - total < limits.reserveBytes) {
    throw GeneralError("The archive unpacks to " + readable(total) + ", but only " + readable(available) +
                       " of disk space is free and " + readable(limits.reserveBytes) + " of it must stay free.");
  }
}

// Applies the permission bits (arrivedMode: writable by the owner alone) and
// the modification time to an open file or directory.
void applyMetadata(NativeFile fd, const EntryMetadata& metadata, bool directory, const fs::path& path) {
  if (metadata.mode != 0 && !setPermissions(fd, arrivedMode(metadata.mode, directory))) {
    throwErrno("cannot set permissions", path);
  }
  if (metadata.mtime) {
    // The time is held in whole seconds and handed over in nanoseconds.
    if (!setModificationTime(fd, static_cast<std::int64_t>(*metadata.mtime) * 1'000'000'000)) {
      throwErrno("cannot set modification time", path);
    }
  }
}

// Streams `entry` into a new file at `target` in chunks, at most its declared
// size, then applies its metadata. Never follows a link at `target`.
void extractFile(zip_t* archive, const PlannedEntry& entry, const fs::path& target, const fs::path& archivePath) {
  ArchiveFile in(zip_fopen_index(archive, entry.index, 0));
  if (!in) throwArchiveError(archive, archivePath);
  // Mode 0600 keeps the content to the owner while it is being written; the final permissions
  // follow with the metadata.
  UniqueFd out = openFile(target, kOpenWrite | kOpenCreate | kOpenTruncate | kOpenNoFollow, 0600);
  if (!out.ok()) throwErrno("cannot create file", target);
  std::vector<char> chunk(kUnpackChunkSize);
  std::uint64_t remaining = entry.declaredSize;
  for (;;) {
    const zip_int64_t n = zip_fread(in.get(), chunk.data(), chunk.size());
    if (n < 0) throwZipError(zip_file_get_error(in.get()), "cannot read archive", archivePath);
    if (n == 0) break;
    // Tested before the chunk is written, so the file never grows past the size on which the disk
    // space check relied.
    if (static_cast<std::uint64_t>(n) > remaining) {
      throw GeneralError("The archive entry \"" + entry.name + "\" holds more than the " +
                         readable(entry.declaredSize) + " it declares; the archive is damaged or forged.");
    }
    remaining -= static_cast<std::uint64_t>(n);
    writeAll(out.get(), chunk.data(), static_cast<std::size_t>(n), target);
  }
  // Has to follow the last write, which would otherwise set the modification time anew.
  applyMetadata(out.get(), entry.metadata, false, target);
}

}  // namespace

// The plan covers every entry before the first write, so an archive refused by it or by the size
// check leaves the destination untouched. An error during extraction is thrown on, and what was
// unpacked until then stays in place.
void unpackArchive(const fs::path& archivePath, const fs::path& destination, const UnpackLimits& limits,
                   const WorkControl& control) {
  const Archive archive = openArchive(archivePath, ZIP_RDONLY, "cannot open archive");
  const std::vector<PlannedEntry> entries = planEntries(archive.get(), archivePath, destination);
  checkDeclaredSizes(entries, archivePath, destination, limits);
  std::int64_t files = 0, bytes = 0;
  for (const PlannedEntry& entry : entries) {
    if (!entry.directory) ++files, bytes += static_cast<std::int64_t>(entry.declaredSize);
  }
  ProgressMeter meter(control, "Unpacking the archive", files, bytes);

  std::vector<const PlannedEntry*> directories;
  for (const PlannedEntry& entry : entries) {
    const fs::path target = destination / pathFromText(entry.name);
    if (entry.directory) {
      fs::create_directories(target);
      directories.push_back(&entry);
      continue;
    }
    // An archive need not list the parent folders of its files.
    fs::create_directories(target.parent_path());
    extractFile(archive.get(), entry, target, archivePath);
    meter.advance(1, static_cast<std::int64_t>(entry.declaredSize));
  }
  meter.finish();
  // Directory metadata comes last, deepest first, so that creating their
  // content does not change their times.
  std::sort(directories.begin(), directories.end(),
            [](const PlannedEntry* a, const PlannedEntry* b) { return a->name > b->name; });
  // The descending order of names puts "a/b" before its own prefix "a", so a child is finished
  // before its parent.
  for (const PlannedEntry* entry : directories) {
    const fs::path path = destination / pathFromText(entry->name);
    UniqueFd dir = openDirectoryNoFollow(path);
    if (!dir.ok()) throwErrno("cannot open directory", path);
    applyMetadata(dir.get(), entry->metadata, true, path);
  }
}

// Leaves out unsafe names just as planEntries() does, but applies none of its other checks: a name
// listed here may still make unpackArchive() refuse the archive.
std::vector<ArchiveName> listArchiveNames(const fs::path& archivePath) {
  const Archive archive = openArchive(archivePath, ZIP_RDONLY, "cannot open archive");
  std::vector<ArchiveName> names;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
    if (raw == nullptr) throwArchiveError(archive.get(), archivePath);
    std::string name = raw;
    const bool directory = !name.empty() && name.back() == '/';
    if (directory) name.pop_back();
    if (isSafeRelativePath(name)) names.push_back({std::move(name), directory});
  }
  return names;
}

// The limit applies twice: to the declared size, which turns a large entry away before it is
// opened, and to the bytes as they arrive, since the declaration may be absent or wrong. An entry
// of exactly maxBytes is accepted, and an empty one gives an empty string.
std::string readArchiveEntry(const fs::path& archivePath, const std::string& name, std::uint64_t maxBytes) {
  const Archive archive = openArchive(archivePath, ZIP_RDONLY, "cannot open archive");
  const auto tooLarge = [&] {
    return GeneralError("The archive entry \"" + name + "\" is larger than " + readable(maxBytes) + ".");
  };
  zip_stat_t stat;
  if (zip_stat(archive.get(), name.c_str(), 0, &stat) != 0) throwArchiveError(archive.get(), archivePath);
  if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > maxBytes) throw tooLarge();
  ArchiveFile in(zip_fopen_index(archive.get(), stat.index, 0));
  if (!in) throwArchiveError(archive.get(), archivePath);
  std::string text;
  std::vector<char> chunk(kUnpackChunkSize);
  for (;;) {
    const zip_int64_t n = zip_fread(in.get(), chunk.data(), chunk.size());
    if (n < 0) throwZipError(zip_file_get_error(in.get()), "cannot read archive", archivePath);
    if (n == 0) return text;
    // Counts the new chunk before appending it, so the text never exceeds the limit, not even for
    // a moment.
    if (text.size() + static_cast<std::uint64_t>(n) > maxBytes) throw tooLarge();
    text.append(chunk.data(), static_cast<std::size_t>(n));
  }
}

}  // namespace kivo
