/*
 * Keeps projects as folders of JSON, text and log files, and an index file that decides which of
 * them are listed. A new project goes from record to files in a work folder to publication, where
 * the folder gets its final name before its id enters the index; deletion hides the folder first,
 * then drops the id. Loading goes the other way, from index ids to records to recomputed counts,
 * and sets a project that fails apart instead of stopping. Writers take the vault or project lock
 * themselves, some while a caller already holds it, so these locks have to admit their own holder
 * again.
 */
#include "data/repositories/project_repository.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/durability.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/folder_identity.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/space_used.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_lock.h"
#include "core/filesystem/vault_paths.h"
#include "core/filesystem/work_folder.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "core/support/uuid.h"
#include "core/vault/vault.h"
#include "data/models/goal_counts.h"
#include "domain/services/working_folder_scan.h"

namespace fs = std::filesystem;

namespace kivo {

namespace {

constexpr std::string_view kInitialNotes = "# Project Notes\n\n";

// The ids of the index, or nullopt when "index.json" does not exist.
std::optional<std::vector<std::string>> readIndex(const VaultPaths& paths) {
  // A missing index and an empty one stay distinct here: loadProjectListing creates the file only
  // for the former, and removeFromIndex then has nothing to rewrite.
  const std::optional<Json> index = readJsonFileIfExists(paths.getIndexFile());
  if (!index) return std::nullopt;
  json_field::requireObject(*index, "Project index");
  return json_field::optionalStringList(*index, "projects");
}

// Callers hold the vault lock.
void writeIndex(const VaultPaths& paths, const std::vector<std::string>& ids) {
  // The file is replaced by exactly these ids, so a caller has to pass the complete list, read
  // under the same lock; an id added by someone else in between would otherwise be lost.
  Json index = Json::object();
  index["projects"] = ids;
  atomicWrite(paths.getIndexFile(), toCompactJson(index));
}

// The "name" of a project record that cannot be read whole, when the file
// is at least a JSON object with a text name; else empty text.
std::string readableName(const VaultPaths& paths, const std::string& id) {
  // The id comes from the index and may hold separators or dots, so it is checked before it
  // becomes part of a path.
  if (!isPlainSegment(id)) return {};
  try {
    const std::optional<Json> record = readJsonFileIfExists(paths.getProjectsDir() / id / "meta.json");
    if (!record || !record->is_object()) return {};
    const auto name = record->find("name");
    return name != record->end() && name->is_string() ? name->get<std::string>() : std::string();
  } catch (const std::exception&) {
    // loadProjectListing calls this from inside its catch block, where another exception would end
    // the whole listing; a name that cannot be read is therefore just empty.
    return {};
  }
}

bool isBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

std::optional<HistoryEntry> tryReadEntry(std::string_view line) {
  try {
    return HistoryEntry::fromJson(parseJson(line));
  } catch (const std::exception&) {
    return std::nullopt;  // damaged or foreign lines are skipped, never repaired
  }
}

}  // namespace

ProjectRepository::ProjectRepository(Vault& vault)
    : ProjectRepository(vault, [&vault](const ProjectModel& project) {
        // The detector keeps a reference to the vault, not a copy, so it is bound to the same
        // lifetime as the repository's own pointer.
        return detectAgainstCurrentVersion(vault, project);
      }) {}

ProjectRepository::ProjectRepository(Vault& vault, UncommittedDetector detectUncommitted, Clock now)
    : vault_(&vault), detectUncommitted_(std::move(detectUncommitted)), now_(std::move(now)) {}

const VaultPaths& ProjectRepository::paths() const { return vault_->paths(); }

LocalDateTime ProjectRepository::now() const { return now_ ? now_() : vault_->now(); }

std::optional<bool> ProjectRepository::detectAgainstCurrentVersion(Vault& vault, const ProjectModel& project) {
  try {
    return scanAgainstCurrentVersion(vault, project).hasChanges();
  } catch (const std::exception&) {
    // Unknown is kept apart from "no changes": refreshDerivedState passes the nullopt on, and the
    // stored flag stands instead of being reset to false.
    return std::nullopt;
  }
}

// The vault lock is taken only in the last step, so building the files does not hold up other
// writers. A failure before that step leaves neither a project folder nor an index entry.
ProjectModel ProjectRepository::createProject(const std::string& name, const std::string& path,
                                              const std::string& description, const std::string& version) const {
  ProjectModel project = newProjectRecord(name, path, description, version);
  WorkFolder work = WorkFolder::create(*vault_, ".create-", project.id);
  writeProjectFiles(work.path(), project, {});
  publishProject(work, work.path(), project);
  return project;
}

ProjectModel ProjectRepository::newProjectRecord(const std::string& name, const std::string& path,
                                                 const std::string& description, const std::string& version) const {
  const std::string absolutePath = pathText(normalFolderPath(pathFromText(path)));
  // This early check holds no lock and only spares the work of building files for a folder already
  // tracked; publishProject repeats it.
  requireUntrackedFolder(absolutePath);
  // The clock is read once, so the three dates of a new record are equal.
  const LocalDateTime now = this->now();
  ProjectModel project;
  project.id = uuidV4();
  project.name = name;
  project.description = description;
  project.path = absolutePath;
  project.createdAt = now;
  project.lastOpenedAt = now;
  project.lastModifiedAt = now;
  project.currentVersion = version;
  project.folderIdentity = folderIdentityOf(pathFromText(absolutePath));
  return project;
}

void ProjectRepository::writeProjectFiles(const fs::path& projectDir, const ProjectModel& project,
                                          const std::vector<HistoryEntry>& history) const {
  // This also creates projectDir itself, and has to come first because the writes below are told
  // not to create their parent.
  fs::create_directories(projectDir / "versions");
  atomicWrite(projectDir / "meta.json", toPrettyJson(project.toJson()), false);
  atomicWrite(projectDir / "goals.json", toPrettyJson(Json::array()), false);
  atomicWrite(projectDir / "notes.md", kInitialNotes, false);
  std::string lines;
  // Each entry ends with its own line break, so the first later appendHistory starts on a fresh
  // line. An empty history still writes the file, with no content.
  for (const HistoryEntry& entry : history) lines += toCompactJson(entry.toJson()) + "\n";
  atomicWrite(projectDir / "history.jsonl", lines, false);
}

void ProjectRepository::publishProject(WorkFolder& work, const fs::path& projectDir, const ProjectModel& project) const {
  const VaultLock vault = VaultLock::vault(*vault_, LockMode::exclusive);
  // Checked again under the lock: another creation may have won meanwhile.
  requireUnusedId(project.id);
  requireUntrackedFolder(project.path);
  // The folder moves before the id is listed, so a reader that finds the id in the index also
  // finds complete records. A stop between the two steps leaves a folder that no listing shows.
  work.publish(projectDir, paths().getProjectsDir() / project.id);
  addToIndex(project.id);
}

void ProjectRepository::requireUnusedId(const std::string& id) const {
  requirePlainSegment(id, "project id");
  // symlink_status looks at the name itself, so a symbolic link with a missing target also counts
  // as taken; following the link would report the id as free.
  if (fs::exists(fs::symlink_status(paths().getProjectsDir() / id))) {
    throw GeneralError("A project with this id already exists.");
  }
}

void ProjectRepository::requireUntrackedFolder(const std::string& absolutePath) const {
  if (tracksFolder(absolutePath)) throw GeneralError("A Kivo project already tracks this folder.");
}

bool ProjectRepository::tracksFolder(const std::string& absolutePath) const {
  std::vector<std::string> ids;
  try {
    ids = readIndexIds();
  } catch (const std::exception& error) {
    // An unreadable index must not pass for "not tracked", or the same folder could be registered
    // twice, so the failure is raised here, unlike that of a single record below.
    throw GeneralError("Project index is corrupted: " + displayText(error));
  }
  for (const std::string& id : ids) {
    try {
      // An id without a record gives nullopt and is passed over. The catch sits inside the loop,
      // so a failure on one project still lets the later ones be compared.
      if (auto project = loadProject(id); project && isSameFolder(pathFromText(project->path), pathFromText(absolutePath))) return true;
    } catch (const std::exception&) {
      // a damaged record tracks nothing that can be known
    }
  }
  return false;
}

std::vector<std::string> ProjectRepository::readIndexIds() const {
  return readIndex(paths()).value_or(std::vector<std::string>{});
}

ProjectListing ProjectRepository::loadProjectListing() const {
  ProjectListing listing;
  std::optional<std::vector<std::string>> ids;
  try {
    // The usual case needs no lock; only a missing index leads to the locked second read below.
    ids = readIndex(paths());
    if (!ids) {
      const VaultLock vault = VaultLock::vault(*vault_, LockMode::exclusive);
      ids = readIndex(paths());  // another process may have made it meanwhile
      if (!ids) {
        writeIndex(paths(), {});
        return listing;
      }
    }
  } catch (const std::exception& error) {
    throw GeneralError("Project index is corrupted: " + displayText(error));
  }
  for (const auto& id : *ids) {
    // Names the file being worked on, moved along before each step so that the catch below can
    // report it. It starts at the index, because an id that is not a plain segment is an error in
    // the index itself.
    fs::path file = paths().getIndexFile();
    try {
      requirePlainSegment(id, "project id");
      file = paths().getProjectsDir() / id / "meta.json";
      const auto project = loadProject(id);
      // A listed id without "meta.json" is neither a project nor damaged; deleteProject passes
      // through this state between moving the folder and updating the index.
      if (!project) continue;
      file = paths().getProjectsDir() / id / "goals.json";
      // The goals are read only to see whether they fail, while `file` still names "goals.json".
      // refreshDerivedState reads them again, and by then a failure is put down to "versions".
      loadGoals(id);
      file = paths().getProjectsDir() / id / "versions";
      listing.projects.push_back(refreshDerivedState(*project));
    } catch (const std::exception& error) {
      // The file is named apart: the reason does not repeat its path.
      std::string reason = displayText(error);
      // With file "/v/a/goals.json", the reason "/v/a/goals.json: not an array" becomes "not an
      // array"; the 2 covers the colon and the space. A reason without the path stays whole.
      if (const std::size_t at = reason.find(pathText(file) + ": "); at != std::string::npos) {
        reason.erase(at, pathText(file).size() + 2);
      }
      listing.damaged.push_back({id, readableName(paths(), id), file, std::move(reason)});
    }
  }
  // A stable sort keeps projects opened at the same moment in index order, so their places do not
  // change from one load to the next.
  std::stable_sort(listing.projects.begin(), listing.projects.end(),
                   [](const ProjectModel& a, const ProjectModel& b) { return a.lastOpenedAt > b.lastOpenedAt; });
  return listing;
}

std::vector<ProjectModel> ProjectRepository::loadAllProjects() const { return loadProjectListing().projects; }

std::optional<ProjectModel> ProjectRepository::loadProject(const std::string& id) const {
  const std::optional<Json> record = readJsonFileIfExists(paths().getProjectMeta(id));
  if (!record) return std::nullopt;
  return ProjectModel::fromJson(*record);
}

// The whole record is replaced by the caller's copy, and the lock taken here does not cover the
// earlier load. A caller that loads, changes and updates has to hold the project lock throughout,
// or it overwrites changes made in between.
ProjectModel ProjectRepository::updateProject(const ProjectModel& project) const {
  const VaultLock lock = VaultLock::project(*vault_, project.id, LockMode::exclusive);
  ProjectModel written = project.copyWith({.lastModifiedAt = now()});
  // A record that does not know its folder yet (an older record, a folder
  // created after registration) learns it now.
  if (!written.folderIdentity && folderEntryAt(pathFromText(written.path)) == FolderEntry::directory) {
    written.folderIdentity = folderIdentityOf(pathFromText(written.path));
  }
  atomicWrite(paths().getProjectMeta(written.id), toPrettyJson(written.toJson()));
  return written;
}

void ProjectRepository::deleteProject(const std::string& id) const {
  // Vault first, then project: code that needs both locks has to keep this order, since two
  // callers taking them in opposite orders can block each other.
  const VaultLock vault = VaultLock::vault(*vault_, LockMode::exclusive);
  const VaultLock project = VaultLock::project(*vault_, id, LockMode::exclusive);
  // The caches of its records and of its working folder's digests go too
  // (they list the folder's file names); a record that cannot be read leaves
  // the latter, unused.
  try {
    fs::remove(paths().getRecordCacheFile(id));
    fs::remove(paths().getVersionRecordCopyFile(id));
    // The record is the only source of the working folder's path, so it has to be read before its
    // directory is moved away. Errors in this block are dropped, as a leftover cache must not
    // prevent the deletion.
    if (const auto record = loadProject(id)) {
      if (const auto cacheFile = DigestCache::locationFor(paths(), pathFromText(record->path))) fs::remove(*cacheFile);
    }
  } catch (const std::exception&) {
  }
  // Gone under its name at once; the index follows, then the removal. A kill
  // in between leaves trash and an index entry without a folder, both of
  // which recovery clears.
  requirePlainSegment(id, "project id");
  const std::optional<fs::path> trash = moveToTrash(paths().getProjectsDir() / id);
  // This runs even when no folder was found, which is how an index entry without a folder can be
  // deleted.
  removeFromIndex(id);
  if (trash) removeAbandonedTree(*trash);
}

ProjectModel ProjectRepository::refreshDerivedState(const ProjectModel& project) const {
  const std::vector<GoalModel> goals = loadGoals(project.id);

  // Hidden folders are snapshots still being built or removed, not versions.
  std::int64_t versionCount = 0;
  // An index entry whose folder is gone (or has no versions yet) counts none.
  const fs::path versionsDir = paths().getVersionsDir(project.id);
  // A default-constructed directory_iterator is the end iterator, so the loop body does not run
  // when "versions" is missing; opening a missing directory would throw instead.
  for (const auto& entry : fs::exists(versionsDir) ? fs::directory_iterator(versionsDir) : fs::directory_iterator()) {
    // With the folders "a", "b" and ".c" and a plain file "d", the count is 2.
    if (entry.is_directory() && !pathText(entry.path().filename()).starts_with('.')) ++versionCount;
  }

  const GoalCounts goalCounts = countGoals(goals, now());
  // Holds just the fields to replace. hasUncommittedChanges is left unset here, so that copyWith
  // keeps the stored value unless the detector below supplies one.
  ProjectModelChanges counts{.versionCount = versionCount,
                             .openGoalsCount = goalCounts.open,
                             .overdueGoalsCount = goalCounts.overdue,
                             .completedGoalsCount = goalCounts.completed,
                             .inProgressGoalsCount = goalCounts.inProgress,
                             .goalsDueThisWeekCount = goalCounts.dueThisWeek};

  if (detectUncommitted_) {
    try {
      counts.hasUncommittedChanges = detectUncommitted_(project);
    } catch (const std::exception&) {
      // Detection failed (for example the working folder is gone): keep the stored value.
    }
  }
  return project.copyWith(counts);
}

std::vector<GoalModel> ProjectRepository::loadGoals(const std::string& id) const {
  const std::optional<Json> list = readJsonFileIfExists(paths().getGoalsFile(id));
  if (!list) return {};
  if (!list->is_array()) throw FormatError("Goals file must be a JSON array");
  std::vector<GoalModel> goals;
  goals.reserve(list->size());
  // One malformed goal fails the whole load. Returning only the readable ones would be risky, as a
  // caller saving that list back through saveGoals would erase the others.
  for (const auto& item : *list) goals.push_back(GoalModel::fromJson(item));
  return goals;
}

void ProjectRepository::saveGoals(const std::string& id, const std::vector<GoalModel>& goals) const {
  const VaultLock lock = VaultLock::project(*vault_, id, LockMode::exclusive);
  Json list = Json::array();
  for (const auto& goal : goals) list.push_back(goal.toJson());
  atomicWrite(paths().getGoalsFile(id), toPrettyJson(list));
}

void ProjectRepository::appendHistory(const std::string& id, const HistoryEntry& entry) const {
  const VaultLock lock = VaultLock::project(*vault_, id, LockMode::exclusive);
  const fs::path file = paths().getHistoryFile(id);
  createDirectoriesDurably(file.parent_path());  // the first entry may come before the project's other files
  // loadHistory splits the log at line breaks, so an entry has to fit on one line; the compact
  // form does, while the indented form used for the other records would not.
  appendAndSync(file, toCompactJson(entry.toJson()) + "\n");
}

std::vector<HistoryEntry> ProjectRepository::loadHistory(const std::string& id, std::size_t limit) const {
  std::vector<HistoryEntry> entries;
  const auto text = readFileIfExists(paths().getHistoryFile(id));
  if (!text) return entries;
  // Walk the lines from the last to the first; a trailing "\r" is white space
  // to both the blank test and the JSON reader.
  std::string_view rest(*text);
  // The limit counts entries that could be read, not lines, so skipped lines do not shorten the
  // result while older ones remain. A limit of 0 returns nothing.
  while (!rest.empty() && entries.size() < limit) {
    // For "a\nb\n" the first cut is at 3 and yields an empty line, which is skipped; the next is
    // at 1 and yields "b"; then no break is found and the remaining "a" is the last line.
    const std::size_t cut = rest.rfind('\n');
    const std::string_view line = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(0, cut);
    if (isBlank(line)) continue;
    if (auto entry = tryReadEntry(line)) entries.push_back(std::move(*entry));
  }
  return entries;
}

std::string ProjectRepository::loadNotes(const std::string& id) const {
  return readFileIfExists(paths().getNotesFile(id)).value_or("");
}

void ProjectRepository::saveNotes(const std::string& id, const std::string& text) const {
  const VaultLock lock = VaultLock::project(*vault_, id, LockMode::exclusive);
  atomicWrite(paths().getNotesFile(id), text);
}

std::uintmax_t ProjectRepository::calculateVaultUsage() const {
  return static_cast<std::uintmax_t>(measureSpaceUsed(paths().getVaultRoot(), vault().pool()).bytes);
}

void ProjectRepository::addToIndex(const std::string& id) const {
  const VaultLock vault = VaultLock::vault(*vault_, LockMode::exclusive);
  // The list is read after the lock is taken, so two processes adding ids at once cannot each
  // write back a list lacking the other's.
  std::vector<std::string> ids = readIndex(paths()).value_or(std::vector<std::string>{});
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
  ids.push_back(id);
  writeIndex(paths(), ids);
}

void ProjectRepository::removeFromIndex(const std::string& id) const {
  const VaultLock vault = VaultLock::vault(*vault_, LockMode::exclusive);
  auto ids = readIndex(paths());
  if (!ids) return;
  // Removing "a" from a, b, a leaves b, a. An id that is not listed leaves the list as it was, and
  // the file is still rewritten.
  if (auto it = std::find(ids->begin(), ids->end(), id); it != ids->end()) ids->erase(it);
  writeIndex(paths(), *ids);
}

}  // namespace kivo
