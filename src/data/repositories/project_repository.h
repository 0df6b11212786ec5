#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/support/local_time.h"
#include "data/models/goal_model.h"
#include "data/models/history_model.h"
#include "data/models/project_model.h"

namespace kivo {

class Vault;
class VaultPaths;
class WorkFolder;

// The one reader and writer of the project-level records in the vault: the
// index, each project's "meta.json", goals, history log and notes. Keeps no
// data between calls; every operation reads the files again. Every record
// file is replaced atomically (written beside the target, then renamed over
// it), so a record is never missing, not even after a crash.
//
// Errors: file-system failures propagate as std::filesystem::filesystem_error,
// undecodable content as FormatError, an id that is not one plain path segment
// as GeneralError (before anything is touched). Nothing is rolled back after a
// failure part-way through an operation.
//
// Thread-safety: the object holds only its vault and its two hooks; operations may run
// concurrently from any threads and processes as long as the hooks may.
// Every write holds the vault lock (index) or the project's lock (its
// records) for its own duration (see VaultLock); a read-modify-write of
// several calls must hold the lock around all of them (see
// lockProjectForWriting). Reads take no lock: every file is replaced whole.
// A project of the index whose records cannot be read: listed apart, so
// that one damaged project never hides the others.
struct DamagedProject {
  std::string id;
  std::string name;    // the record's "name" when that much can be read, else empty
  std::filesystem::path file;  // the file that could not be read
  std::string reason;  // the display text of the failure

  bool operator==(const DamagedProject&) const = default;
};

// Every project of the index: those that could be read, with their derived
// counts recomputed, most recently opened first; and the damaged ones, in
// index order.
struct ProjectListing {
  std::vector<ProjectModel> projects;
  std::vector<DamagedProject> damaged;
};

class ProjectRepository {
 public:
  // Reports whether a project's working folder differs from its current
  // version, or nullopt when that cannot be determined (missing folder, …).
  using UncommittedDetector = std::function<std::optional<bool>(const ProjectModel&)>;
  using Clock = std::function<LocalDateTime()>;

  // The records of `vault`, which must outlive the repository, with the
  // default detector and the vault's clock.
  explicit ProjectRepository(Vault& vault);
  // `detectUncommitted` is used by refreshDerivedState; when empty, the stored
  // `hasUncommittedChanges` is kept. `now` supplies the current local
  // date-time for new records, record updates and the goal counts; when
  // empty, the vault's clock at the time of each call.
  ProjectRepository(Vault& vault, UncommittedDetector detectUncommitted, Clock now = {});

  // The default detector: whether scanAgainstCurrentVersion (see
  // domain/services/working_folder_scan.h) finds any change, or nullopt when
  // the record or the folder cannot be read (the folder is gone, the record
  // is damaged, …). Never throws. Thread-safe.
  static std::optional<bool> detectAgainstCurrentVersion(Vault& vault, const ProjectModel& project);

  // The vault it works on, and its locations.
  Vault& vault() const { return *vault_; }
  const VaultPaths& paths() const;

  // Registers `path` (made absolute against the current directory, not
  // otherwise normalised) as a new project with a fresh UUID, writes its
  // directory with "meta.json", "goals.json" ([]), "notes.md", an empty
  // "history.jsonl" and an empty "versions" directory, appends the id to the
  // index and returns the record (version count 0, no snapshot yet). The
  // directory is assembled under a hidden name and published by a rename and
  // the index entry, under the vault lock, so a crash never leaves half a
  // project. Fails with GeneralError "A Kivo project already tracks this
  // folder." when a listed project's absolute path is the same text (nothing
  // is written), and with file-system errors.
  ProjectModel createProject(const std::string& name, const std::string& path,
                             const std::string& description, const std::string& version) const;

  // The pieces of createProject for callers that add to the new project
  // before publishing it (its first snapshot):
  // - the record of a new project (fresh id, dates now, the folder's
  //   identity when it exists); fails as
  //   createProject when the folder is tracked already; writes nothing;
  ProjectModel newProjectRecord(const std::string& name, const std::string& path, const std::string& description,
                                const std::string& version) const;
  // - its files in `projectDir`: the record, empty goals, the initial notes,
  //   the history log holding `history`, and "versions";
  void writeProjectFiles(const std::filesystem::path& projectDir, const ProjectModel& project,
                         const std::vector<HistoryEntry>& history) const;
  // - under the vault lock: checks the id is free (requireUnusedId) and the
  //   folder still untracked (GeneralError "A Kivo project already tracks
  //   this folder."), renames `projectDir` (in `work`) to the project's vault
  //   folder and adds the id to the index.
  void publishProject(WorkFolder& work, const std::filesystem::path& projectDir, const ProjectModel& project) const;

  // Fails with GeneralError "A project with this id already exists." when
  // the vault holds anything under the project folder name `id`. Only
  // publishProject's check, under the vault lock, is final.
  void requireUnusedId(const std::string& id) const;

  // True when a project of the index (with a readable record) tracks the
  // folder `absolutePath` (isSameFolder: a trailing separator, "." and ".."
  // parts or a symbolic link do not make it another folder).
  bool tracksFolder(const std::string& absolutePath) const;
  // Fails with GeneralError "A Kivo project already tracks this folder." when
  // tracksFolder(absolutePath). Only publishProject's check is final.
  void requireUntrackedFolder(const std::string& absolutePath) const;

  // The ids of the index in order; empty when there is none. Fails with
  // FormatError on a malformed index.
  std::vector<std::string> readIndexIds() const;

  // Every project of the index that has a "meta.json", with its derived counts
  // recomputed, the most recently opened first (index order among equals),
  // and apart from them every project whose record, goals or versions folder
  // cannot be read (an id that is not a plain name counts as damaged too).
  // Creates an empty index (under the vault lock) when there is none. Fails
  // with GeneralError "Project index is corrupted: " + the display text of the
  // underlying error only when the index itself cannot be read.
  ProjectListing loadProjectListing() const;

  // The readable projects of loadProjectListing.
  std::vector<ProjectModel> loadAllProjects() const;

  // The stored record of `id` (counts as last written), or nullopt when the
  // project has no "meta.json" (an empty directory for `id` is left behind).
  // Fails with FormatError on undecodable content.
  std::optional<ProjectModel> loadProject(const std::string& id) const;

  // Writes `project` as its "meta.json" with `lastModifiedAt` set to now (and
  // the folder's identity when the record has none and the folder is a real
  // directory) and returns the record as written. The index is not touched.
  ProjectModel updateProject(const ProjectModel& project) const;

  // Removes the project's vault directory with everything inside and its
  // caches (see DigestCache), and its index entry (also when there was no
  // directory), under the vault lock and the project's lock: the directory
  // is first renamed to a hidden trash name, so it is gone at once and never
  // seen half removed. Never touches the working folder (links inside the
  // vault are removed, not followed).
  void deleteProject(const std::string& id) const;

  // `project` with versionCount, hasUncommittedChanges and the five goal
  // counts recomputed from the vault; writes nothing. versionCount counts the
  // directories in "versions" except hidden ones (snapshots being built or
  // removed). When uncommitted-change
  // detection fails (nullopt or an exception) the stored value is kept.
  // Fails when the goals cannot be loaded or "versions" cannot be listed.
  ProjectModel refreshDerivedState(const ProjectModel& project) const;

  // The project's goals in file order; empty when "goals.json" does not exist.
  // Fails with FormatError when the file is not a JSON array of goal objects.
  std::vector<GoalModel> loadGoals(const std::string& id) const;
  // Replaces "goals.json" with `goals` in the given order.
  void saveGoals(const std::string& id, const std::vector<GoalModel>& goals) const;

  // Appends `entry` as one compact line to "history.jsonl" (created when
  // missing) and flushes it to disk before returning.
  void appendHistory(const std::string& id, const HistoryEntry& entry) const;
  // At most `limit` entries, newest (last appended) first. Blank and
  // unreadable lines are skipped; CRLF line ends are accepted; a missing log
  // reads as empty. Fails only when the file exists but cannot be read.
  std::vector<HistoryEntry> loadHistory(const std::string& id, std::size_t limit) const;

  // The whole "notes.md", or empty text when it does not exist.
  std::string loadNotes(const std::string& id) const;
  // Replaces "notes.md" with `text` exactly.
  void saveNotes(const std::string& id, const std::string& text) const;

  // The space the vault takes on disk, as `du -s` counts it
  // (measureSpaceUsed): links are not followed, a file stored under several
  // names counts once. Fails when a directory cannot be listed.
  std::uintmax_t calculateVaultUsage() const;

  // Appends `id` to the index (creating the index when missing) unless it is
  // already listed. Fails with FormatError on a malformed index.
  void addToIndex(const std::string& id) const;
  // Removes the first occurrence of `id` from the index and rewrites it;
  // does nothing when there is no index. Fails with FormatError on a
  // malformed index.
  void removeFromIndex(const std::string& id) const;

 private:
  LocalDateTime now() const;

  Vault* vault_;
  UncommittedDetector detectUncommitted_;
  Clock now_;
};

}  // namespace kivo
