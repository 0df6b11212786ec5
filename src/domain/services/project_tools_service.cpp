#include "domain/services/project_tools_service.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/filesystem/durability.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/path_rules.h"
#include "core/platform/file_status.h"
#include "core/support/path_text.h"
#include "core/filesystem/stored_permissions.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_lock.h"
#include "core/filesystem/vault_paths.h"
#include "core/vault/vault.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "domain/services/snapshot_backup.h"
#include "domain/services/zip_archive.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr zip_uint32_t kMsDosDirectoryAttribute = 0x10;
// A project record names its folder, tags and counts: a few hundred bytes.
constexpr std::uint64_t kMaxArchivedRecordBytes = std::uint64_t{1} << 20;
// End-of-central-directory record of an archive without entries. libzip does
// not write an archive that has no entries, so this one is written directly.
constexpr std::string_view kEmptyZip{"PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22};

// ---- export ----

struct ExportEntry {
  fs::path path;
  std::string relative;
  EntryStatus status;
};

// Whole seconds since the epoch of a time in nanoseconds, rounded down.
std::int64_t secondsOf(std::int64_t ns) {
  return ns >= 0 ? ns / 1'000'000'000 : -((-ns + 999'999'999) / 1'000'000'000);
}

// Whether `relative` names a hidden entry directly inside "versions" or
// "backups": a snapshot or backup still being built, or one renamed to the
// trash and being removed (possibly right now, with no lock held).
bool isPassingEntry(const fs::path& relative) {
  auto part = relative.begin();
  if (part == relative.end() || (*part != "versions" && *part != kBackupsDirName)) return false;
  return ++part != relative.end() && part->native().starts_with('.') && std::next(part) == relative.end();
}

// Subdirectories and regular files below `projectDir`, sorted by relative path
// so that every directory precedes its content. Links are neither followed nor
// listed, and neither are snapshots or backups on their way in or out.
std::vector<ExportEntry> listProjectEntries(const fs::path& projectDir) {
  std::vector<ExportEntry> entries;
  if (!fs::exists(projectDir)) return entries;  // a project without vault data exports as an empty archive
  for (auto item = fs::recursive_directory_iterator(projectDir); item != fs::recursive_directory_iterator();
       ++item) {
    const fs::path relative = item->path().lexically_relative(projectDir);
    if (isPassingEntry(relative)) {
      item.disable_recursion_pending();
      continue;
    }
    ExportEntry entry{item->path(), genericPathText(relative), {}};
    if (!statusAt(entry.path, entry.status)) throwErrno("cannot read file status", entry.path);
    if (entry.status.isDirectory() || entry.status.isRegular()) entries.push_back(std::move(entry));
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
  const bool isDirectory = entry.status.isDirectory();
  zip_int64_t index;
  if (isDirectory) {
    index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
  } else {
    // The content is read from disk only while the archive is written.
    zip_source_t* source = zip_source_file(archive, pathText(entry.path).c_str(), 0, 0);
    if (source == nullptr) throwZipError(zip_get_error(archive), "cannot read file", entry.path);
    index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) zip_source_free(source);
  }
  // Stored files are read-only in the vault; in the archive they get normal
  // permissions, so that unpacking it by hand gives files their owner can
  // change and delete. Directories keep theirs.
  const std::uint32_t mode = isDirectory ? entry.status.mode
                                         : (entry.status.mode & kModeTypeBits) | restoredMode(entry.status.mode);
  const zip_uint32_t attributes =
      (static_cast<zip_uint32_t>(mode) << 16) | (isDirectory ? kMsDosDirectoryAttribute : 0);
  const auto mtime = static_cast<time_t>(secondsOf(entry.status.modifiedNs));
  if (index < 0 || zip_file_set_mtime(archive, index, mtime, 0) != 0 ||
      zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, attributes) != 0) {
    throwZipError(zip_get_error(archive), "cannot write archive", destination);
  }
  setExtendedTimestamp(archive, index, mtime, destination);
}

// Progress of zip_close, which reports the share of the work done (0 to
// 1) and asks whether to stop; the share becomes files and bytes.
class ArchiveProgress {
 public:
  ArchiveProgress(const WorkControl& control, std::int64_t files, std::int64_t bytes)
      : control_(control), meter_(control, "Writing the archive", files, bytes, false), files_(files), bytes_(bytes) {}

  void watch(zip_t* archive) {
    zip_register_progress_callback_with_state(archive, 0.001, &ArchiveProgress::onProgress, nullptr, this);
    zip_register_cancel_callback_with_state(archive, &ArchiveProgress::onCancel, nullptr, this);
  }
  void finish() { meter_.finish(); }

 private:
  static void onProgress(zip_t*, double share, void* self) {
    auto* progress = static_cast<ArchiveProgress*>(self);
    const auto files = static_cast<std::int64_t>(share * static_cast<double>(progress->files_));
    const auto bytes = static_cast<std::int64_t>(share * static_cast<double>(progress->bytes_));
    progress->meter_.advance(files - progress->filesDone_, bytes - progress->bytesDone_);
    progress->filesDone_ = files;
    progress->bytesDone_ = bytes;
  }
  static int onCancel(zip_t*, void* self) { return static_cast<ArchiveProgress*>(self)->control_.cancelled() ? 1 : 0; }

  const WorkControl& control_;
  ProgressMeter meter_;  // uncancellable from inside libzip's callback; onCancel stops the writing
  std::int64_t files_, bytes_;
  std::int64_t filesDone_ = 0, bytesDone_ = 0;
};

// ---- import ----

bool hasZipSuffix(const fs::path& archive) {
  const std::string name = pathText(archive.filename());
  if (name.size() < 4) return false;
  std::string suffix = name.substr(name.size() - 4);
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return suffix == ".zip";
}

void requireZipName(const fs::path& archive) {
  if (!hasZipSuffix(archive)) {
    throw GeneralError("Only zip archives (.zip) can be imported: " + pathText(archive.filename()));
  }
}

std::string microsecondsNow() {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  return std::to_string(micros);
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

// The whole record, so that a damaged one fails the import instead of
// becoming a project that cannot be opened. `read` gives the record's JSON.
template <class Read>
ProjectModel projectRecordFrom(Read read) {
  const auto damaged = [](const FormatError& error) {
    return GeneralError("The archive's project record is damaged: " + error.message());
  };
  Json record;
  try {
    record = read();
  } catch (const FormatError& error) {
    throw damaged(error);
  }
  const auto id = record.is_object() ? record.find("id") : record.end();
  if (id == record.end() || !id->is_string() || !isPlainSegment(id->get_ref<const std::string&>())) {
    throw GeneralError("Project archive has no project id.");
  }
  try {
    return ProjectModel::fromJson(record);
  } catch (const FormatError& error) {
    throw damaged(error);
  }
}

// The name of the record that findProjectRoot finds once the archive is
// unpacked: "meta.json" in the only top-level directory, else at the top.
std::string archivedRecordName(const std::vector<ArchiveName>& names) {
  std::set<std::string> topDirectories;
  std::set<std::string> files;
  for (const ArchiveName& entry : names) {
    const std::size_t slash = entry.name.find('/');
    if (slash != std::string::npos) topDirectories.insert(entry.name.substr(0, slash));
    if (slash == std::string::npos && entry.directory) topDirectories.insert(entry.name);
    if (!entry.directory) files.insert(entry.name);
  }
  if (topDirectories.size() == 1 && files.contains(*topDirectories.begin() + "/meta.json")) {
    return *topDirectories.begin() + "/meta.json";
  }
  if (files.contains("meta.json")) return "meta.json";
  throw GeneralError("The archive does not contain a valid Kivo project.");
}

}  // namespace

ProjectModel readProjectRecord(const fs::path& meta) {
  return projectRecordFrom([&] { return readJsonFile(meta); });
}

fs::path ProjectToolsService::exportVaultProject(std::string_view projectId, const fs::path& destination,
                                                 const WorkControl& control) const {
  const fs::path projectDir = vault_->paths().getProjectDir(projectId);
  // Writers wait until the archive is written, so it holds one state of the project.
  const VaultLock lock = VaultLock::project(*vault_, projectId, LockMode::shared);
  const std::vector<ExportEntry> entries = listProjectEntries(projectDir);
  control.throwIfCancelled();
  if (entries.empty()) {
    atomicWrite(destination, kEmptyZip, /*createParent=*/false);
    return destination;
  }
  // Written under a temporary name and published when durable: a power cut
  // never leaves a partial archive under the name the user asked for.
  const fs::path temp = uniqueTempPath(destination);
  Archive archive = openArchive(temp, ZIP_CREATE | ZIP_TRUNCATE, "cannot create archive");
  std::int64_t files = 0, bytes = 0;
  for (const ExportEntry& entry : entries) {
    addEntry(archive.get(), std::string(projectId) + "/" + entry.relative, entry, destination);
    if (entry.status.isRegular()) ++files, bytes += entry.status.sizeBytes;
  }
  ArchiveProgress progress(control, files, bytes);
  progress.watch(archive.get());
  if (zip_close(archive.get()) != 0) {
    // libzip removes its temporary file itself when writing fails or is cancelled.
    if (control.cancelled()) throw OperationCancelled();
    throwZipError(zip_get_error(archive.get()), "cannot write archive", destination);
  }
  // zip_close freed the archive; stop the handle from discarding it again.
  archive.release();
  try {
    syncFile(temp);
    renameDurably(temp, destination);
  } catch (...) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw;
  }
  progress.finish();
  return destination;
}

StagedImport ProjectToolsService::stageImport(const fs::path& archive, const UnpackLimits& limits,
                                              const WorkControl& control) const {
  requireZipName(archive);
  WorkFolder work = WorkFolder::create(*vault_, ".import_", microsecondsNow());
  unpackArchive(archive, work.path(), limits, control);
  fs::path root = findProjectRoot(work.path());
  ProjectModel record = readProjectRecord(root / "meta.json");
  return StagedImport{std::move(work), std::move(root), std::move(record)};
}

ProjectModel ProjectToolsService::readArchivedRecord(const fs::path& archive) const {
  requireZipName(archive);
  const std::string name = archivedRecordName(listArchiveNames(archive));
  return projectRecordFrom(
      [&] { return parseJson(readArchiveEntry(archive, name, kMaxArchivedRecordBytes), pathText(archive) + ": " + name); });
}

}  // namespace kivo
