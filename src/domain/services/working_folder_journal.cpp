/*
 * Keeps the plan of a working-folder operation in a JSON file of the project's vault folder and
 * carries that plan to its end. The plan is written first, then the folder is changed
 * (applyFileCopies for plans that copy files, a snapshot restore for whole-folder ones), then
 * finishWorkingFolderOperation stores the records and removes the journal. When a journal is found
 * later, finishInterruptedOperation runs the same steps again. The `applied` mark divides the two
 * halves: without it the folder step is repeated, with it only the records are.
 */
#include "domain/services/working_folder_journal.h"

#include <algorithm>

#include "core/filesystem/durability.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "core/vault/vault.h"
#include "domain/services/path_checks.h"
#include "domain/services/snapshot_backup.h"
#include "domain/services/snapshot_restore.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/version_pruning.h"
#include "domain/services/working_file_copy.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// How many of the newest history entries are searched for a repeat.
constexpr std::size_t kRecentEntries = 50;

fs::path journalFile(const VaultPaths& paths, const std::string& projectId) {
  return paths.getProjectDir(projectId) / ".operation-journal.json";
}

// "The working folder of … is between v1.2.0 and v1.0.0: a rollback was
// interrupted and could not be finished", with the way out.
std::string betweenText(const ProjectModel& record, const WorkingFolderJournal& journal, const std::string& cause) {
  std::string text = "The working folder of " + record.name + " is between v" + journal.fromVersion + " and " +
                     journal.targetText() + ": a " + journal.operation + " was interrupted and could not be finished";
  text += cause.empty() ? "." : " (" + cause + ").";
  if (journal.backupId) text += " The uncommitted work it replaced is in backup " + *journal.backupId + ".";
  // Only a plan that moves the record can be finished by rolling back again. For the others the
  // record still names `fromVersion`, so a clean leads back there and the operation is then
  // repeated.
  if (journal.movesRecord && journal.restoredVersion) {
    text += " Roll back to v" + *journal.restoredVersion + " again to finish it, or clean the working tree to return to v" +
            journal.fromVersion + ".";
  } else {
    text += " Clean the working tree to return to v" + journal.fromVersion + ", then " + journal.operation + " again.";
  }
  return text + " Either backs up what the folder holds first.";
}

std::vector<std::string> requiredList(const Json& json, const char* key) {
  return json_field::optionalStringList(json, key);
}

}  // namespace

std::string WorkingFolderJournal::targetText() const {
  if (restoredVersion) return "v" + *restoredVersion;
  // The name is that of the folder holding the source, not its last part: a `sourceDir` of
  // "x/1.0.0/files" has the parent "x/1.0.0" and gives "1.0.0".
  const std::string source = pathText(pathFromText(sourceDir).parent_path().filename());
  if (sourceDir.starts_with(std::string(kBackupsDirName) + "/")) return "backup " + source;
  return "files of v" + source;
}

Json WorkingFolderJournal::toJson() const {
  Json json = Json::object();
  json["operation"] = operation;
  json["from_version"] = fromVersion;
  json["restored_version"] = restoredVersion ? Json(*restoredVersion) : Json(nullptr);
  json["source_dir"] = sourceDir;
  json["written"] = written;
  json["removed"] = removed;
  json["moves_record"] = movesRecord;
  json["backup_id"] = backupId ? Json(*backupId) : Json(nullptr);
  json["applied"] = applied;
  json["entry"] = entry.toJson();
  return json;
}

WorkingFolderJournal WorkingFolderJournal::fromJson(const Json& json) {
  using namespace json_field;
  requireObject(json, "Operation journal");
  const auto entry = json.find("entry");
  if (entry == json.end()) throw FormatError("missing required key \"entry\"");
  WorkingFolderJournal journal;
  journal.operation = requiredString(json, "operation");
  journal.fromVersion = requiredString(json, "from_version");
  journal.restoredVersion = optionalString(json, "restored_version");
  journal.sourceDir = optionalString(json, "source_dir").value_or("");
  journal.written = requiredList(json, "written");
  journal.removed = requiredList(json, "removed");
  journal.movesRecord = optionalBool(json, "moves_record", false);
  journal.backupId = optionalString(json, "backup_id");
  journal.applied = optionalBool(json, "applied", false);
  journal.entry = HistoryEntry::fromJson(*entry);
  // These paths are later joined to the working folder and written or deleted, so a single unsafe
  // one rejects the whole plan before any file is touched.
  for (const auto* list : {&journal.written, &journal.removed}) {
    for (const std::string& path : *list) {
      if (!isSafeRelativePath(path)) throw FormatError("an unsafe path in the operation journal");
    }
  }
  // `sourceDir` is used only by plans that copy files, so it goes unchecked when a whole version
  // is restored.
  if (!journal.restoredVersion && !isSafeRelativePath(journal.sourceDir)) {
    throw FormatError("an unsafe source in the operation journal");
  }
  return journal;
}

void writeWorkingFolderJournal(const VaultPaths& paths, const std::string& projectId,
                               const WorkingFolderJournal& journal) {
  atomicWrite(journalFile(paths, projectId), toPrettyJson(journal.toJson()), false);
}

// Any failure, be it in reading, parsing or a rejected path, gives the same result as no journal,
// so callers cannot tell the two apart.
std::optional<WorkingFolderJournal> readWorkingFolderJournal(const VaultPaths& paths, const std::string& projectId) {
  try {
    const std::optional<Json> journal = readJsonFileIfExists(journalFile(paths, projectId));
    if (!journal) return std::nullopt;
    return WorkingFolderJournal::fromJson(*journal);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Looks only for the file and does not parse it, so it can be true where readWorkingFolderJournal
// returns nothing. An error while looking counts as no journal.
bool hasWorkingFolderJournal(const VaultPaths& paths, const std::string& projectId) {
  std::error_code ignored;
  return fs::exists(journalFile(paths, projectId), ignored);
}

// A failed removal is ignored. When finishWorkingFolderOperation calls this, the file is already
// marked applied, so one left behind makes the next recovery repeat only the records.
void removeWorkingFolderJournal(const VaultPaths& paths, const std::string& projectId) {
  std::error_code ignored;
  fs::remove(journalFile(paths, projectId), ignored);
}

void requireNoInterruptedOperation(const VaultPaths& paths, const ProjectModel& record) {
  if (const auto journal = readWorkingFolderJournal(paths, record.id)) {
    throw StateError(betweenText(record, *journal, ""));
  }
}

void writeStoredCopies(const fs::path& sourceDir, const fs::path& destination, const std::vector<std::string>& paths,
                       WorkingFileGuard* guard) {
  // Asked before the first directory or file is made, so that a refusal leaves the destination as
  // it was.
  requireRestoreCanComplete(sourceDir, destination, paths);
  fs::create_directories(destination);
  for (const std::string& path : paths) {
    makeRealParents(destination, path);
    guard ? guard->replace(sourceDir / pathFromText(path), path) : replaceWithStoredCopy(sourceDir / pathFromText(path), destination / pathFromText(path));
  }
}

// Walks down one component at a time with symlink_status, which does not follow links. For
// "a/b/c", both "a" and "a/b" must be real directories; if "a" is a link, nothing is removed,
// since the file could lie outside `root`. A missing part ends the walk with false too.
bool removeWorkingEntry(const fs::path& root, const std::string& relative, WorkingFileGuard* guard) {
  fs::path at = root;
  const fs::path path = pathFromText(relative);
  for (auto part = path.begin(); part != path.end(); ++part) {
    at /= *part;
    const fs::file_status status = fs::symlink_status(at);
    if (std::next(part) == path.end()) {
      // A link at the end is removed itself, not what it points to. Directories stay.
      if (!fs::is_regular_file(status) && !fs::is_symlink(status)) return false;
      return guard ? guard->remove(relative) : fs::remove(at);
    }
    if (!fs::is_directory(status)) return false;
  }
  return false;
}

std::vector<std::string> applyFileCopies(const VaultPaths& vaultPaths, const std::string& projectId,
                                         const fs::path& workingPath, const WorkingFolderJournal& journal,
                                         WorkingFileGuard* guard) {
  writeStoredCopies(vaultPaths.getProjectDir(projectId) / pathFromText(journal.sourceDir), workingPath, journal.written, guard);
  std::vector<std::string> removed;
  for (const std::string& path : journal.removed) {
    // An entry that was already gone, or that the guard left, is not listed, so a repeated run may
    // return fewer paths than the plan holds.
    if (removeWorkingEntry(workingPath, path, guard)) removed.push_back(path);
  }
  syncFileSystemOf(workingPath);  // durable before the plan is marked applied and the history records it
  return removed;
}

// The order lets a killed run be taken up again: mark, record, history, trash, and the journal's
// removal last, since without the journal nothing would resume the rest.
FinishedOperation finishWorkingFolderOperation(const ProjectRepository& repository, const SnapshotSettings& versions,
                                               const ProjectModel& project, WorkingFolderJournal journal,
                                               bool entryMayExist, bool workLeftInFolder) {
  // Marked first: a kill from here on leaves only the records to finish,
  // and the next writer does not touch the folder again.
  if (!journal.applied) {
    journal.applied = true;
    writeWorkingFolderJournal(repository.paths(), project.id, journal);
  }
  FinishedOperation finished{project, {}};
  if (journal.movesRecord && journal.restoredVersion) {
    const std::string& target = *journal.restoredVersion;
    // Only a rollback updates the record; for other plans the project is returned as it came and
    // `workLeftInFolder` has no effect. The count is asked for with `target` because the newer
    // versions are still in place here.
    finished.project = repository.updateProject(project.copyWith(
        {.lastOpenedAt = repository.vault().now(),
         .currentVersion = target,
         .versionCount =
             static_cast<std::int64_t>(VersionCatalogue(versions).listVersionNames(project.id, target).size()),
         .hasUncommittedChanges = workLeftInFolder}));
  }
  bool appended = false;
  // A run killed between appendHistory and the journal's removal has stored its entry already;
  // finding the same id keeps recovery from adding it twice.
  if (entryMayExist) {
    const auto recent = repository.loadHistory(project.id, kRecentEntries);
    appended = std::any_of(recent.begin(), recent.end(), [&](const HistoryEntry& e) { return e.id == journal.entry.id; });
  }
  if (!appended) repository.appendHistory(project.id, journal.entry);
  // The journal proves the newer versions were given up: they go only now,
  // after the record no longer names them.
  if (journal.movesRecord && journal.restoredVersion) {
    // The versions only move to trash names here; deleting those trees is left to the caller.
    finished.discarded = VersionPruning(versions).trashVersionsAbove(project.id, *journal.restoredVersion);
  }
  removeWorkingFolderJournal(repository.paths(), project.id);
  return finished;
}

std::optional<std::string> finishInterruptedOperation(const ProjectRepository& repository,
                                                      const SnapshotSettings& versions, const ProjectModel& record) {
  std::optional<WorkingFolderJournal> journal = readWorkingFolderJournal(repository.paths(), record.id);
  if (!journal) return std::nullopt;
  std::optional<WorkingTreeBackup> backup;
  try {
    // With `applied` set the folder is done, and restoring it again could overwrite work written
    // since. Without it, the folder is backed up first and the whole step runs from its start,
    // however far the killed run had come.
    if (!journal->applied) {
      std::vector<std::string> scope;
      // A plan that copies files limits the backup to the paths it touches: `written` {a, b} and
      // `removed` {c} give the scope {a, b, c}. A whole-folder restore has no such list and leaves
      // the scope empty.
      if (!journal->restoredVersion) {
        scope = journal->written;
        scope.insert(scope.end(), journal->removed.begin(), journal->removed.end());
      }
      backup = backupWorkingTree(repository.vault(), record.id, journal->fromVersion, pathFromText(record.path),
                                 repository.vault().now(), scope);
      if (journal->restoredVersion) {
        SnapshotRestore(versions).restoreSnapshot(record.id, *journal->restoredVersion, pathFromText(record.path));
      } else {
        applyFileCopies(repository.paths(), record.id, pathFromText(record.path), *journal);
      }
    }
    const FinishedOperation finished = finishWorkingFolderOperation(repository, versions, record, *journal, true);
    for (const fs::path& trash : finished.discarded) removeAbandonedTree(trash);
  } catch (const std::exception& error) {
    throw StateError(betweenText(record, *journal, displayText(error)));
  }
  std::string notice = "A " + journal->operation + " of " + record.name + " to " + journal->targetText() +
                       " was interrupted; it has now been finished.";
  if (journal->backupId) notice += " The uncommitted work it replaced is in backup " + *journal->backupId + ".";
  if (backup) notice += " What the folder held when it was finished is in backup " + pathText(backup->directory.filename()) + ".";
  return notice;
}

}  // namespace kivo
