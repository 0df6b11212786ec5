#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/support/local_time.h"
#include "data/models/goal_model.h"
#include "data/models/history_model.h"
#include "data/models/project_model.h"

namespace kivo {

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
// Thread-safety: the object holds only its two hooks; operations may run
// concurrently from any threads as long as the hooks may. Nothing serialises
// two writers of the same file.
class ProjectRepository {
 public:
  // Reports whether a project's working folder differs from its current
  // version, or nullopt when that cannot be determined (missing folder, …).
  using UncommittedDetector = std::function<std::optional<bool>(const ProjectModel&)>;
  using Clock = std::function<LocalDateTime()>;

  // `detectUncommitted` is used by refreshDerivedState; when empty, the stored
  // `hasUncommittedChanges` is kept. `now` supplies the current local
  // date-time for new records, record updates and the goal counts.
  explicit ProjectRepository(UncommittedDetector detectUncommitted = &detectAgainstCurrentVersion,
                             Clock now = &LocalDateTime::now);

  // The default detector: loads the record of the project's current version
  // and compares the working folder with it (every file counts as added when
  // the version has no record). Returns whether anything changed, or nullopt
  // when the record or the folder cannot be read (the folder is gone, the
  // record is damaged, …). Never throws. Thread-safe.
  static std::optional<bool> detectAgainstCurrentVersion(const ProjectModel& project);

  // Registers `path` (made absolute against the current directory, not
  // otherwise normalised) as a new project with a fresh UUID, writes its
  // directory with "meta.json", "goals.json" ([]), "notes.md", an empty
  // "history.jsonl" and an empty "versions" directory, appends the id to the
  // index and returns the record (version count 0, no snapshot yet).
  // Fails with GeneralError "A Kivo project already tracks this folder." when
  // a listed project's absolute path is the same text (nothing is written),
  // and with loadAllProjects' errors.
  ProjectModel createProject(const std::string& name, const std::string& path,
                             const std::string& description, const std::string& version) const;

  // Every project of the index that has a "meta.json", with its derived counts
  // recomputed, the most recently opened first (index order among equals).
  // Creates an empty index when there is none. Fails with GeneralError
  // "Project index is corrupted: " + the display text of the underlying error
  // when the index, a project record or a recomputation cannot be read.
  std::vector<ProjectModel> loadAllProjects() const;

  // The stored record of `id` (counts as last written), or nullopt when the
  // project has no "meta.json" (an empty directory for `id` is left behind).
  // Fails with FormatError on undecodable content.
  std::optional<ProjectModel> loadProject(const std::string& id) const;

  // Writes `project` as its "meta.json" with `lastModifiedAt` set to now and
  // returns the record as written. The index is not touched.
  ProjectModel updateProject(const ProjectModel& project) const;

  // Removes the project's vault directory with everything inside and its
  // caches (see DigestCache), then its index entry (also when there
  // was no directory). Never touches the working folder (links inside the
  // vault are removed, not followed).
  void deleteProject(const std::string& id) const;

  // `project` with versionCount, hasUncommittedChanges and the five goal
  // counts recomputed from the vault; writes nothing. versionCount counts every
  // directory in "versions", hidden ones included. When uncommitted-change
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

  // Total size in bytes of every regular file below the vault root; links are
  // neither followed nor counted. Fails when a file vanishes during the walk.
  std::uintmax_t calculateVaultUsage() const;

  // Appends `id` to the index (creating the index when missing) unless it is
  // already listed. Fails with FormatError on a malformed index.
  void addToIndex(const std::string& id) const;
  // Removes the first occurrence of `id` from the index and rewrites it;
  // does nothing when there is no index. Fails with FormatError on a
  // malformed index.
  void removeFromIndex(const std::string& id) const;

 private:
  UncommittedDetector detectUncommitted_;
  Clock now_;
};

}  // namespace kivo
