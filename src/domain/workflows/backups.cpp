/*
 * Lists, checks, restores and deletes a project's backups, each a directory with a manifest.json
 * and stored copies under "files". Lookups by id pass through requireBackup, and readManifest
 * turns the JSON into a Manifest with checked paths. Checking has two depths: visibleDamage looks
 * at file status and size, enough for a listing, while verifiedManifest also hashes the copies.
 * restoreBackup is the one function that changes working files, and its order matters: lock,
 * verify, back up the present state, write the journal, copy, finish.
 */
#include "domain/workflows/backups.h"

#include <fcntl.h>

#include <algorithm>
#include <unordered_map>

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/durability.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/regular_files.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/counted.h"
#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "domain/services/file_jobs.h"
#include "domain/services/path_checks.h"
#include "domain/services/project_session.h"
#include "domain/services/snapshot_settings.h"
#include "domain/services/vault_recovery.h"
#include "domain/services/working_file_copy.h"
#include "domain/services/working_folder_journal.h"
#include "domain/workflows/record_steps.h"
#include "domain/workflows/registered_folder.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

fs::path backupsDir(const VaultPaths& paths, const std::string& projectId) {
  return paths.getProjectDir(projectId) / kBackupsDirName;
}

// The names of the finished backups, in no particular order.
std::vector<std::string> backupNames(const VaultPaths& paths, const std::string& projectId) {
  std::vector<std::string> names;
  // Covers only the opening of the directory: on failure the iterator equals the end, the loop is
  // skipped and the code is judged below. Errors while advancing are thrown instead.
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(backupsDir(paths, projectId), missing)) {
    std::string name = pathText(entry.path().filename());
    // is_directory() follows links, so a link to a directory has to be excluded separately.
    if (entry.is_directory() && !entry.is_symlink() && !name.starts_with('.')) names.push_back(std::move(name));
  }
  // A project with no backups folder simply has no backups and gives an empty list; other failures
  // must not pass for "none".
  if (missing && missing != std::errc::no_such_file_or_directory) {
    throw fs::filesystem_error("cannot list backups", backupsDir(paths, projectId), missing);
  }
  return names;
}

fs::path requireBackup(const VaultPaths& paths, const std::string& projectId, const std::string& id) {
  // The id becomes a path component, so it is checked before it is joined to the folder. Names
  // starting with a dot are refused because backupNames hides them too.
  if (isPlainSegment(id) && !id.starts_with('.')) {
    const fs::path dir = backupsDir(paths, projectId) / id;
    // symlink_status does not follow links, so a link that points to a directory counts as no
    // backup, as in the listing.
    if (fs::is_directory(fs::symlink_status(dir))) return dir;
  }
  throw InputError("No backup " + id + ".");
}

// The manifest's added, modified and deleted paths, each safe, and the
// digests of the stored copies (none in a backup made before they were
// recorded).
struct Manifest {
  std::string baseVersion;
  std::optional<LocalDateTime> createdAt;
  std::vector<std::string> added, modified, deleted;
  // Unset means the manifest has no "digests" key, and content checks are skipped. A map that is
  // set but lacks a listed path counts as damage, so an empty "digests" object fails any backup
  // that has stored copies.
  std::optional<std::unordered_map<std::string, std::string>> digests;
  bool checkpoint = false;
};

// The SHA-256 of no bytes: what a stored copy holds when a power cut left
// it empty.
constexpr std::string_view kEmptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

std::string notRecordedBytes(const std::string& path) { return path + " does not hold the bytes it recorded"; }

Manifest readManifest(const fs::path& dir) {
  const Json json = readJsonFile(dir / "manifest.json");
  if (!json.is_object()) throw FormatError("the manifest is not a JSON object");
  Manifest manifest;
  // An absent key gives an empty text, but a value of another type throws an nlohmann exception.
  // Callers that report damage therefore catch JSON exceptions beside KivoError.
  manifest.baseVersion = json.value("base_version", "");
  // The checkpoint flag and the creation time are only informative, so a wrong type leaves the
  // default instead of failing the manifest.
  manifest.checkpoint = json.contains("checkpoint") && json["checkpoint"].is_boolean() && json["checkpoint"].get<bool>();
  if (json.contains("created_at") && json["created_at"].is_string()) {
    manifest.createdAt = LocalDateTime::tryParse(json["created_at"].get<std::string>());
  }
  // Pointers to the three members let one loop fill them. An absent key leaves its list empty,
  // while one bad item refuses the whole manifest, because these paths are later joined to the
  // stored files and passed on to the restore.
  for (auto [key, list] : {std::pair{"added", &manifest.added}, std::pair{"modified", &manifest.modified},
                           std::pair{"deleted", &manifest.deleted}}) {
    if (!json.contains(key)) continue;
    for (const Json& item : json[key]) {
      if (!item.is_string() || !isSafeRelativePath(item.get<std::string>())) {
        throw FormatError(std::string("an unsafe path in \"") + key + "\"");
      }
      list->push_back(item.get<std::string>());
    }
  }
  if (json.contains("digests")) {
    if (!json["digests"].is_object()) throw FormatError("\"digests\" is not a JSON object");
    auto& digests = manifest.digests.emplace();
    for (const auto& [path, digest] : json["digests"].items()) {
      if (!digest.is_string()) throw FormatError("the digest of " + path + " is not a text");
      digests.emplace(path, digest.get<std::string>());
    }
  }
  return manifest;
}

// The first stored copy of the backup that cheaply shows damage: missing, or
// empty where its digest says it held bytes. Reads no file.
std::optional<std::string> visibleDamage(const fs::path& dir, const Manifest& manifest) {
  // Deleted paths have no stored copy, so only the other two lists are looked at.
  for (const auto* list : {&manifest.added, &manifest.modified}) {
    for (const std::string& path : *list) {
      std::error_code missing;
      const fs::file_status status = fs::symlink_status(dir / "files" / pathFromText(path), missing);
      // A link or a directory in place of the copy is reported as missing too.
      if (missing || !fs::is_regular_file(status)) return "missing " + path;
      if (!manifest.digests) continue;
      const auto digest = manifest.digests->find(path);
      // This also protects verifiedManifest, whose at() lookup relies on every listed path having
      // a digest.
      if (digest == manifest.digests->end()) return path + " has no recorded digest";
      // A file that was truly empty has kEmptyDigest and passes at 0 bytes; with any other digest
      // 0 bytes is damage. A copy cut from 10 bytes to 5 passes here and is found only by hashing.
      if (digest->second != kEmptyDigest && fs::file_size(dir / "files" / pathFromText(path)) == 0) return notRecordedBytes(path);
    }
  }
  return std::nullopt;
}

// The manifest once every stored copy is there and, when the manifest
// records digests, holds its bytes. Fails with FormatError or a JSON error.
Manifest verifiedManifest(const fs::path& dir) {
  Manifest manifest = readManifest(dir);
  // Runs first so that damage visible from status or size is reported before any copy is hashed.
  if (const auto damage = visibleDamage(dir, manifest)) throw FormatError(*damage);
  if (!manifest.digests) return manifest;
  for (const auto* list : {&manifest.added, &manifest.modified}) {
    for (const std::string& path : *list) {
      const fs::path copy = dir / "files" / pathFromText(path);
      const OpenFile file = openRegular(copy);
      if (stream(file.first.get(), copy).digest != manifest.digests->at(path)) {
        throw FormatError(notRecordedBytes(path));
      }
    }
  }
  return manifest;
}

// Every stored copy is read whole before the working folder is touched: one
// that lost its bytes (a power cut leaves it empty or short) must never be
// written over the work it is meant to bring back.
Manifest checkedManifest(const std::string& id, const fs::path& dir) {
  // Both handlers add the backup's id to the reason. "Nothing was restored" holds because
  // restoreBackup calls this before it writes the journal or any working file. File-system errors
  // pass through unchanged.
  try {
    return verifiedManifest(dir);
  } catch (const KivoError& error) {
    throw GeneralError("Backup " + id + " is damaged: " + error.message() + ". Nothing was restored.");
  } catch (const nlohmann::json::exception& error) {
    throw GeneralError("Backup " + id + " is damaged: " + error.what() + ". Nothing was restored.");
  }
}

}  // namespace

std::string backupId(const WorkingTreeBackup& backup) { return pathText(backup.directory.filename()); }

std::optional<std::string> backupNotice(const std::optional<WorkingTreeBackup>& backup,
                                        const ConcurrentChanges& meanwhile) {
  const std::optional<std::string> later = concurrentChangesNotice(meanwhile);
  if (!backup) return later;
  return "Uncommitted changes were backed up as " + backupId(*backup) + "." + (later ? " " + *later : "");
}

std::optional<std::string> concurrentChangesNotice(const ConcurrentChanges& changes) {
  if (changes.empty()) return std::nullopt;
  std::string text;
  if (!changes.left.empty()) {
    text = counted(static_cast<std::int64_t>(changes.left.size()), "file") +
           " changed while this ran and " + (changes.left.size() == 1 ? "was" : "were") + " left as " +
           (changes.left.size() == 1 ? "it is: " : "they are: ");
    for (std::size_t i = 0; i < changes.left.size(); ++i) text += (i == 0 ? "" : ", ") + changes.left[i];
    text += ".";
  }
  if (changes.backup) {
    // The separating space is added only after a sentence about files left alone; with a backup
    // alone the text starts here.
    text += std::string(text.empty() ? "" : " ") + "What was written to files as they were replaced was backed up as " +
            backupId(*changes.backup) + ".";
  }
  return text;
}

std::vector<BackupSummary> listBackups(const Vault& vault, const std::string& projectId) {
  const VaultPaths& paths = vault.paths();
  std::vector<std::string> names = backupNames(paths, projectId);
  // Ids start with date and time in fixed-width digits, so descending text order is newest first:
  // "20261215-093012-123456" comes before "20261214-235959-000000".
  std::sort(names.begin(), names.end(), std::greater<>());
  std::vector<BackupSummary> backups;
  for (const std::string& name : names) {
    // Name and directory are set before the manifest is read, so an unreadable backup is still
    // listed and can be deleted by its id.
    BackupSummary summary{name, backupsDir(paths, projectId) / name};
    try {
      const Manifest manifest = readManifest(summary.directory);
      summary.createdAt = manifest.createdAt;
      summary.baseVersion = manifest.baseVersion;
      summary.added = manifest.added.size();
      summary.modified = manifest.modified.size();
      summary.deleted = manifest.deleted.size();
      summary.verifiable = manifest.digests.has_value();
      summary.checkpoint = manifest.checkpoint;
      summary.problem = visibleDamage(summary.directory, manifest);
    } catch (const std::exception& error) {
      summary.problem = displayText(error);
    }
    backups.push_back(std::move(summary));
  }
  return backups;
}

std::optional<std::string> backupProblem(const Vault& vault, const std::string& projectId, const std::string& id) {
  try {
    verifiedManifest(requireBackup(vault.paths(), projectId, id));
    // The InputError handler must stay ahead of the KivoError one, or an unknown id could come
    // back as a problem text instead of an error.
    return std::nullopt;
  } catch (const InputError&) {
    throw;
  } catch (const KivoError& error) {
    return error.message();
  } catch (const nlohmann::json::exception& error) {
    return error.what();
  }
}

std::map<std::string, std::string> backupContents(const Vault& vault, const std::string& projectId,
                                                  const std::string& id) {
  const Manifest manifest = readManifest(requireBackup(vault.paths(), projectId, id));
  std::map<std::string, std::string> contents;
  for (const auto* list : {&manifest.added, &manifest.modified}) {
    for (const std::string& path : *list) {
      // Indexing creates the entry with an empty digest first, so a path without a recorded digest
      // still appears in the result.
      std::string& digest = contents[path];
      if (!manifest.digests) continue;
      if (const auto recorded = manifest.digests->find(path); recorded != manifest.digests->end()) {
        digest = recorded->second;
      }
    }
  }
  // Written last, so a path that is also listed as added or modified ends up with "".
  for (const std::string& path : manifest.deleted) contents[path] = "";
  return contents;
}

std::size_t countBackups(const Vault& vault, const std::string& projectId) {
  return backupNames(vault.paths(), projectId).size();
}


BackupRestoreResult restoreBackup(const ProjectRepository& repository, const ProjectModel& shown,
                                  const std::string& id) {
  const SnapshotSettings versions(repository.vault());
  // Only the id of `shown` is used; the project itself is taken from the session, which is opened
  // in exclusive mode.
  ProjectSession session(repository, versions, shown.id, LockMode::exclusive);
  ProjectModel project = session.project();
  requireRegisteredFolder(repository, project);
  session.setProject(project);
  const fs::path dir = requireBackup(repository.paths(), project.id, id);
  const Manifest manifest = checkedManifest(id, dir);
  requireWritableDirectory(repository.paths().getProjectDir(project.id));

  BackupRestoreResult result;
  result.id = id;
  result.restored = manifest.added;
  result.restored.insert(result.restored.end(), manifest.modified.begin(), manifest.modified.end());
  // With added {a}, modified {b} and deleted {c}, restored is a, b and touched is a, b, c: paths
  // to be removed need backing up as well.
  std::vector<std::string> touched = result.restored;
  touched.insert(touched.end(), manifest.deleted.begin(), manifest.deleted.end());
  // Stands before the new backup and journal, so no second plan is started on top of an unfinished
  // one.
  requireNoInterruptedOperation(repository.paths(), project);
  std::vector<ScannedFile> files;
  // Taken before backupWorkingTree fills `files`, so a change made during the scan is not older
  // than this moment. Read afterwards, it would make such a change look as if it came before the
  // scan.
  const std::int64_t scannedFrom = DigestCache::nowNs();
  result.backup = backupWorkingTree(session, repository.vault().now(), touched, &files);
  WorkingFileGuard guard(repository.vault(), project.id, project.currentVersion, pathFromText(project.path), files, scannedFrom,
                         result.backup);

  // The plan is on disk before the first working file changes: the next
  // writer finishes a restore killed half way. Its entry names what the
  // plan removes; this run names what it did remove.
  auto entryFor = [&](const std::vector<std::string>& removed) {
    Json metadata = Json::object();
    metadata["restored_backup"] = id;
    metadata["files"] = result.restored;
    metadata["removed"] = removed;
    metadata["backup"] = result.backup.has_value();
    // Both arms are wrapped in Json because the conditional needs one common type for a text and a
    // null.
    metadata["backup_id"] = result.backup ? Json(backupId(*result.backup)) : Json(nullptr);
    return metadata;
  };
  WorkingFolderJournal journal{
      .operation = "backup restore",
      .fromVersion = project.currentVersion,
      .sourceDir = pathText(fs::path(kBackupsDirName) / id / "files"),
      .written = result.restored,
      .removed = manifest.deleted,
      .backupId = result.backup ? std::optional(backupId(*result.backup)) : std::nullopt,
      .entry = {uuidV4(), HistoryEventType::cleanWorkingTree, repository.vault().now(), "Restored backup " + id,
                entryFor(manifest.deleted)}};
  writeWorkingFolderJournal(repository.paths(), project.id, journal);
  // Returns the paths really removed, which can be fewer than planned: with x and y listed as
  // deleted and y already gone, only x is returned.
  result.removed = applyFileCopies(repository.paths(), project.id, pathFromText(project.path), journal, &guard);
  // Id, type, timestamp and message stay those of the entry in the journal on disk; only the
  // metadata is rebuilt, with the actual removals.
  journal.entry = {journal.entry.id, journal.entry.type, journal.entry.timestamp, journal.entry.message,
                   entryFor(result.removed)};
  // Copied before the journal is moved into finishWorkingFolderOperation below.
  result.entry = journal.entry;
  result.meanwhile = guard.finish();
  finishWorkingFolderOperation(repository, versions, project, std::move(journal), false);
  return result;
}

void deleteBackup(Vault& vault, const std::string& projectId, const std::string& id) {
  // Held until the function returns, so the lookup of the backup and its removal happen under the
  // same lock.
  const VaultLock lock = lockProjectForWriting(vault, projectId);
  discardTree(requireBackup(vault.paths(), projectId, id));
}

}  // namespace kivo
