#include "domain/services/project_tools_service.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/filesystem/durability.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/path_rules.h"
#include "core/platform/directory_entries.h"
#include "core/platform/file_status.h"
#include "core/filesystem/stored_permissions.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_lock.h"
#include "core/filesystem/vault_paths.h"
#include "core/vault/vault.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "domain/services/snapshot_backup.h"
#include "domain/services/zip_archive.h"
#include "domain/services/zip_stream_writer.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// A project record names its folder, tags and counts: a few hundred bytes.
constexpr std::uint64_t kMaxArchivedRecordBytes = std::uint64_t{1} << 20;

// ---- export ----

// Whether `relative` names a hidden entry directly inside "versions" or
// "backups": a snapshot or backup still being built, or one renamed to the
// trash and being removed (possibly right now, with no lock held).
bool isPassingEntry(const fs::path& relative) {
  auto part = relative.begin();
  if (part == relative.end() || (*part != "versions" && *part != kBackupsDirName)) return false;
  return ++part != relative.end() && part->native().starts_with('.') && std::next(part) == relative.end();
}

// One subdirectory or regular file below the project directory: its
// relative path with "/" separators, the directory holding it and its name
// there, and its status (not following a link).
struct ExportEntry {
  std::string relative;
  const UniqueFd* dir;
  const char* name;
  EntryStatus status;
};
using ExportVisit = std::function<void(const ExportEntry&)>;

// Whole seconds since the epoch of a time in nanoseconds, rounded down.
std::int64_t secondsOf(std::int64_t ns) {
  return ns >= 0 ? ns / 1'000'000'000 : -((-ns + 999'999'999) / 1'000'000'000);
}

// The names in the directory `dir`, each with whether the listing says it
// may be a directory (also when it does not tell).
std::vector<std::pair<std::string, bool>> listNames(const UniqueFd& dir, const fs::path& dirPath) {
  DirectoryListing listing(duplicate(dir));
  if (!listing.ok()) throwErrno("cannot read directory", dirPath);
  std::vector<std::pair<std::string, bool>> names;
  int error = 0;
  while (const ListedEntry* item = listing.next(error)) {
    names.emplace_back(item->name, item->type == EntryType::directory || item->type == EntryType::unknown);
  }
  if (error != 0) throwErrno("cannot read directory", dirPath, error);
  return names;
}

// Visits the entries below the directory `dir` in the order of their
// relative paths, as one sort of every path would give them: a directory's
// own entry sorts as its name, its content as its name and "/", so "a",
// "a-b" and "a/c" come in that order. Holds one listing per level.
void visitBelow(const UniqueFd& dir, const fs::path& dirPath, const std::string& prefix, const ExportVisit& visit) {
  struct Key {
    std::string key;
    const std::string* name;
    bool content;
  };
  const std::vector<std::pair<std::string, bool>> names = listNames(dir, dirPath);
  std::vector<Key> keys;
  keys.reserve(names.size() * 2);
  for (const auto& [name, mayBeDirectory] : names) {
    keys.push_back({name, &name, false});
    if (mayBeDirectory) keys.push_back({name + "/", &name, true});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.key < b.key; });
  std::string directoryEntry;  // the name whose own entry was last visited as a directory
  for (const Key& key : keys) {
    const std::string relative = prefix + *key.name;
    if (isPassingEntry(pathFromText(relative))) continue;
    if (key.content) {
      if (directoryEntry != *key.name) continue;
      const UniqueFd child = openDirectoryAt(dir, key.name->c_str());
      const fs::path childPath = dirPath / pathFromText(*key.name);
      if (!child.ok()) throwErrno("cannot read directory", childPath);
      visitBelow(child, childPath, relative + "/", visit);
      continue;
    }
    ExportEntry entry{relative, &dir, key.name->c_str(), {}};
    if (!statusAt(dir, entry.name, entry.status)) {
      throwErrno("cannot read file status", dirPath / pathFromText(*key.name));
    }
    if (entry.status.isDirectory()) directoryEntry = *key.name;
    if (entry.status.isDirectory() || entry.status.isRegular()) visit(entry);
  }
}

// Visits every subdirectory and regular file below `projectDir`, sorted by
// relative path so that every directory precedes its content. Links are
// neither followed nor listed, and neither are snapshots or backups on their
// way in or out. Nothing for a project directory that is not there.
void forEachProjectEntry(const fs::path& projectDir, const ExportVisit& visit) {
  const UniqueFd dir = openDirectory(projectDir);
  if (!dir.ok()) {
    if (errno == ENOENT) return;  // a project without vault data exports as an empty archive
    throwErrno("cannot read directory", projectDir);
  }
  visitBelow(dir, projectDir, "", visit);
}

// Archives one entry as "<project id>/<relative path>" (directories end in
// "/"), with its modification time and Unix mode. Stored files are
// read-only in the vault; in the archive they get normal permissions, so
// that unpacking it by hand gives files their owner can change and delete.
// Directories keep theirs. Returns the file bytes archived.
std::int64_t archiveEntry(ZipStreamWriter& writer, std::string_view projectId, const ExportEntry& entry,
                          const fs::path& projectDir) {
  const std::string name = std::string(projectId) + "/" + entry.relative;
  if (entry.status.isDirectory()) {
    writer.addDirectory(name + "/", entry.status.mode, secondsOf(entry.status.modifiedNs));
    return 0;
  }
  const fs::path source = projectDir / pathFromText(entry.relative);
  const UniqueFd file = openFileAt(*entry.dir, entry.name, kOpenRead | kOpenNoFollow);
  EntryStatus status;
  if (!file.ok() || !statusOf(file.get(), status)) throwErrno("cannot read file", source);
  return writer.addFile(name, file.get(), source, (status.mode & kModeTypeBits) | restoredMode(status.mode),
                        secondsOf(status.modifiedNs));
}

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
  // The totals first, for progress; then the archive, one entry at a time,
  // so that memory does not grow with the number of versions.
  std::int64_t files = 0, bytes = 0;
  forEachProjectEntry(projectDir, [&](const ExportEntry& entry) {
    if (entry.status.isRegular()) ++files, bytes += entry.status.sizeBytes;
  });
  control.throwIfCancelled();
  // Written under a temporary name and published when durable: a power cut
  // never leaves a partial archive under the name the user asked for.
  const fs::path temp = uniqueTempPath(destination);
  try {
    ProgressMeter meter(control, "Writing the archive", files, bytes);
    ZipStreamWriter writer(temp);
    forEachProjectEntry(projectDir, [&](const ExportEntry& entry) {
      const std::int64_t archived = archiveEntry(writer, projectId, entry, projectDir);
      meter.advance(entry.status.isRegular() ? 1 : 0, archived);
    });
    writer.finish();
    syncFile(temp);
    renameDurably(temp, destination);
    meter.finish();
  } catch (...) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw;
  }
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
