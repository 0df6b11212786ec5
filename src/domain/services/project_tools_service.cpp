#include "domain/services/project_tools_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/posix_file.h"
#include "core/filesystem/remove_tree.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/json.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Extended-timestamp extra field ("UT"): a flags byte (bit 0: modification
// time present) followed by the time as a little-endian signed 32-bit count of
// seconds since the epoch.
constexpr zip_uint16_t kExtendedTimestampId = 0x5455;
constexpr zip_uint32_t kMsDosDirectoryAttribute = 0x10;
constexpr std::size_t kUnpackChunkSize = 256 * 1024;
// End-of-central-directory record of an archive without entries. libzip does
// not write an archive that has no entries, so this one is written directly.
constexpr std::string_view kEmptyZip{"PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22};

struct ZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ArchiveFile = std::unique_ptr<zip_file_t, ZipFileClose>;

struct ZipErrorFini {
  void operator()(zip_error_t* error) const { zip_error_fini(error); }
};

// Operating-system failures keep their errno so they display as the platform's
// text; anything else comes from the zip format itself.
[[noreturn]] void throwZipError(zip_error_t* error, const std::string& action, const fs::path& path) {
  if (zip_error_code_zip(error) == ZIP_ER_NOENT) {
    throw fs::filesystem_error(action, path, std::make_error_code(std::errc::no_such_file_or_directory));
  }
  if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0) {
    throw fs::filesystem_error(action, path,
                               std::error_code(zip_error_code_system(error), std::generic_category()));
  }
  throw FormatError(action + " " + path.string() + ": " + zip_error_strerror(error));
}

Archive openArchive(const fs::path& path, int flags, const std::string& action) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), flags, &code);
  if (archive == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::unique_ptr<zip_error_t, ZipErrorFini> cleanup(&error);
    throwZipError(&error, action, path);
  }
  return Archive(archive);
}

// ---- export ----

struct ExportEntry {
  fs::path path;
  std::string relative;
  struct stat status;
};

// Subdirectories and regular files below `projectDir`, sorted by relative path
// so that every directory precedes its content. Links are neither followed nor
// listed.
std::vector<ExportEntry> listProjectEntries(const fs::path& projectDir) {
  std::vector<ExportEntry> entries;
  for (const auto& item : fs::recursive_directory_iterator(projectDir)) {
    ExportEntry entry{item.path(), item.path().lexically_relative(projectDir).generic_string(), {}};
    if (::lstat(entry.path.c_str(), &entry.status) != 0) throwErrno("cannot read file status", entry.path);
    if (S_ISDIR(entry.status.st_mode) || S_ISREG(entry.status.st_mode)) entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const ExportEntry& a, const ExportEntry& b) { return a.relative < b.relative; });
  return entries;
}

void setExtendedTimestamp(zip_t* archive, zip_uint64_t index, time_t mtime, const fs::path& destination) {
  if (mtime < std::numeric_limits<std::int32_t>::min() || mtime > std::numeric_limits<std::int32_t>::max()) {
    return;  // outside the field's range; the plain zip time still applies
  }
  const auto seconds = static_cast<std::uint32_t>(static_cast<std::int32_t>(mtime));
  const std::array<zip_uint8_t, 5> data{1, static_cast<zip_uint8_t>(seconds), static_cast<zip_uint8_t>(seconds >> 8),
                                        static_cast<zip_uint8_t>(seconds >> 16),
                                        static_cast<zip_uint8_t>(seconds >> 24)};
  if (zip_file_extra_field_set(archive, index, kExtendedTimestampId, ZIP_EXTRA_FIELD_NEW, data.data(),
                               data.size(), ZIP_FL_LOCAL | ZIP_FL_CENTRAL) != 0) {
    throwZipError(zip_get_error(archive), "cannot write archive", destination);
  }
}

void addEntry(zip_t* archive, const std::string& name, const ExportEntry& entry, const fs::path& destination) {
  const bool isDirectory = S_ISDIR(entry.status.st_mode);
  zip_int64_t index;
  if (isDirectory) {
    index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
  } else {
    // The content is read from disk only while the archive is written.
    zip_source_t* source = zip_source_file(archive, entry.path.c_str(), 0, 0);
    if (source == nullptr) throwZipError(zip_get_error(archive), "cannot read file", entry.path);
    index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) zip_source_free(source);
  }
  const zip_uint32_t attributes = (static_cast<zip_uint32_t>(entry.status.st_mode) << 16) |
                                  (isDirectory ? kMsDosDirectoryAttribute : 0);
  if (index < 0 || zip_file_set_mtime(archive, index, entry.status.st_mtime, 0) != 0 ||
      zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, attributes) != 0) {
    throwZipError(zip_get_error(archive), "cannot write archive", destination);
  }
  setExtendedTimestamp(archive, index, entry.status.st_mtime, destination);
}

// ---- import ----

bool hasZipSuffix(const fs::path& archive) {
  const std::string name = archive.filename().string();
  if (name.size() < 4) return false;
  std::string suffix = name.substr(name.size() - 4);
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return suffix == ".zip";
}

fs::path createStagingDir(const fs::path& projectsDir) {
  for (;;) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const fs::path staging = projectsDir / (".import_" + std::to_string(micros));
    if (fs::create_directory(staging)) return staging;  // else an import of the same microsecond: retry
  }
}

// The entry's modification time: the exact extended timestamp when present,
// otherwise the plain zip time.
std::optional<time_t> entryMtime(zip_t* archive, zip_uint64_t index) {
  zip_uint16_t length = 0;
  const zip_uint8_t* data = zip_file_extra_field_get_by_id(archive, index, kExtendedTimestampId, 0, &length,
                                                           ZIP_FL_CENTRAL | ZIP_FL_LOCAL);
  if (data != nullptr && length >= 5 && (data[0] & 1) != 0) {
    const std::uint32_t seconds = data[1] | (data[2] << 8) | (data[3] << 16) | (std::uint32_t{data[4]} << 24);
    return static_cast<std::int32_t>(seconds);
  }
  zip_stat_t stat;
  if (zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_MTIME) != 0) return stat.mtime;
  return std::nullopt;
}

// What an entry carries besides its content. `mode` is 0 when the archive was
// not made on a Unix system.
struct EntryMetadata {
  mode_t mode;
  std::optional<time_t> mtime;
};

// Applies the permission bits and the modification time to an open file or
// directory. Set-id and sticky bits are never applied.
void applyMetadata(int fd, const EntryMetadata& metadata, const fs::path& path) {
  if (metadata.mode != 0 && ::fchmod(fd, metadata.mode & 0777) != 0) throwErrno("cannot set permissions", path);
  if (metadata.mtime) {
    const timespec times[2] = {{0, UTIME_OMIT}, {*metadata.mtime, 0}};
    if (::futimens(fd, times) != 0) throwErrno("cannot set modification time", path);
  }
}

// Streams entry `index` into a new file at `target` in chunks, then applies
// its metadata. Never follows a link at `target`.
void extractFile(zip_t* archive, zip_uint64_t index, const fs::path& target, const EntryMetadata& metadata,
                 const fs::path& archivePath) {
  ArchiveFile entry(zip_fopen_index(archive, index, 0));
  if (!entry) throwZipError(zip_get_error(archive), "cannot read archive", archivePath);
  UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.get() < 0) throwErrno("cannot create file", target);
  std::vector<char> chunk(kUnpackChunkSize);
  for (;;) {
    const zip_int64_t n = zip_fread(entry.get(), chunk.data(), chunk.size());
    if (n < 0) throwZipError(zip_file_get_error(entry.get()), "cannot read archive", archivePath);
    if (n == 0) break;
    writeAll(out.get(), chunk.data(), static_cast<std::size_t>(n), target);
  }
  applyMetadata(out.get(), metadata, target);
}

// Unpacks every safe entry of the archive below `staging`. Directory metadata
// is applied last, deepest first, so that creating their content does not
// change their times and a read-only directory is still writable while filled.
void unpack(const fs::path& archivePath, const fs::path& staging) {
  const Archive archive = openArchive(archivePath, ZIP_RDONLY, "cannot open archive");
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  std::vector<std::pair<fs::path, EntryMetadata>> directories;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* rawName = zip_get_name(archive.get(), index, 0);
    if (rawName == nullptr) throwZipError(zip_get_error(archive.get()), "cannot read archive", archivePath);
    std::string name = rawName;
    const bool namedAsDirectory = !name.empty() && name.back() == '/';
    if (namedAsDirectory) name.pop_back();
    if (!isSafeRelativePath(name)) continue;

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive.get(), index, 0, &system, &attributes) != 0) {
      throwZipError(zip_get_error(archive.get()), "cannot read archive", archivePath);
    }
    const mode_t mode = system == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
    if (S_ISLNK(mode)) continue;
    const EntryMetadata metadata{mode, entryMtime(archive.get(), index)};

    const fs::path target = staging / name;
    if (namedAsDirectory || S_ISDIR(mode)) {
      fs::create_directories(target);
      directories.emplace_back(target, metadata);
      continue;
    }
    fs::create_directories(target.parent_path());
    extractFile(archive.get(), index, target, metadata, archivePath);
  }
  std::sort(directories.begin(), directories.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [path, metadata] : directories) {
    UniqueFd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) throwErrno("cannot open directory", path);
    applyMetadata(dir.get(), metadata, path);
  }
}

bool holdsMeta(const fs::path& dir) { return fs::is_regular_file(fs::symlink_status(dir / "meta.json")); }

// The enclosing directory that export writes, or the staging directory itself
// for an archive made of a project directory's contents.
fs::path findProjectRoot(const fs::path& staging) {
  std::vector<fs::path> subdirectories;
  for (const auto& item : fs::directory_iterator(staging)) {
    if (item.symlink_status().type() == fs::file_type::directory) subdirectories.push_back(item.path());
  }
  if (subdirectories.size() == 1 && holdsMeta(subdirectories.front())) return subdirectories.front();
  if (holdsMeta(staging)) return staging;
  throw GeneralError("The archive does not contain a valid Kivo project.");
}

std::string readProjectId(const fs::path& meta) {
  const Json record = readJsonFile(meta);
  const auto id = record.is_object() ? record.find("id") : record.end();
  if (id == record.end() || !id->is_string() || !isPlainSegment(id->get_ref<const std::string&>())) {
    throw GeneralError("Project archive has no project id.");
  }
  return id->get<std::string>();
}

}  // namespace

fs::path ProjectToolsService::exportVaultProject(std::string_view projectId, const fs::path& destination) const {
  const fs::path projectDir = VaultPaths::getProjectDir(projectId);
  const std::vector<ExportEntry> entries = listProjectEntries(projectDir);
  if (entries.empty()) {
    atomicWrite(destination, kEmptyZip, /*createParent=*/false);
    return destination;
  }
  Archive archive = openArchive(destination, ZIP_CREATE | ZIP_TRUNCATE, "cannot create archive");
  for (const ExportEntry& entry : entries) {
    addEntry(archive.get(), std::string(projectId) + "/" + entry.relative, entry, destination);
  }
  if (zip_close(archive.get()) != 0) {
    throwZipError(zip_get_error(archive.get()), "cannot write archive", destination);
  }
  // zip_close freed the archive; stop the handle from discarding it again.
  archive.release();
  return destination;
}

std::string ProjectToolsService::importVaultProject(const fs::path& archive) const {
  if (!hasZipSuffix(archive)) {
    throw GeneralError("Only zip archives (.zip) can be imported: " + archive.filename().string());
  }
  const fs::path projectsDir = VaultPaths::getProjectsDir();
  const fs::path staging = createStagingDir(projectsDir);
  unpack(archive, staging);
  const fs::path root = findProjectRoot(staging);
  std::string id = readProjectId(root / "meta.json");
  const fs::path target = projectsDir / id;
  if (fs::exists(fs::symlink_status(target))) throw GeneralError("A project with this id already exists.");
  fs::rename(root, target);
  if (root != staging) removeTree(staging);
  return id;
}

}  // namespace kivo
