/*
 * Stores the journal of a running commit as JSON and carries out the steps it promises.
 * finishCommit takes the session's goals through completeGoals, saves them, appends the history
 * entry and removes the journal last, so a crash at an earlier step leaves it for another attempt.
 * A repeat skips goals already linked to the version, and finds an entry already appended when
 * entryMayExist is set.
 */
#include "domain/services/commit_journal.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "domain/services/project_session.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// How many of the newest history entries are searched for a repeat.
constexpr std::size_t kRecentEntries = 50;

fs::path journalFile(const VaultPaths& paths, const std::string& projectId) {
  return paths.getProjectsDir() / projectId / ".commit-journal.json";
}

}  // namespace

Json CommitJournal::toJson() const {
  Json json = Json::object();
  json["version"] = version;
  json["completed_goal_ids"] = completedGoalIds;
  json["completed_at"] = completedAt.toIso();
  json["entry"] = entry.toJson();
  return json;
}

CommitJournal CommitJournal::fromJson(const Json& json) {
  json_field::requireObject(json, "Commit journal");
  const auto entry = json.find("entry");
  if (entry == json.end()) throw FormatError("missing required key \"entry\"");
  return {json_field::requiredString(json, "version"), json_field::optionalStringList(json, "completed_goal_ids"),
          json_field::requiredDate(json, "completed_at"), HistoryEntry::fromJson(*entry)};
}

void writeCommitJournal(const VaultPaths& paths, const std::string& projectId, const CommitJournal& journal) {
  atomicWrite(journalFile(paths, projectId), toPrettyJson(journal.toJson()), false);
}

std::optional<CommitJournal> readCommitJournal(const VaultPaths& paths, const std::string& projectId) {
  try {
    const std::optional<Json> journal = readJsonFileIfExists(journalFile(paths, projectId));
    if (!journal) return std::nullopt;
    return CommitJournal::fromJson(*journal);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void removeCommitJournal(const VaultPaths& paths, const std::string& projectId) {
  // A failed removal is not reported: finishCommit has done its other steps by then, and the
  // journal stays to be read again.
  std::error_code ignored;
  fs::remove(journalFile(paths, projectId), ignored);
}

std::vector<GoalModel> completeGoals(std::vector<GoalModel> goals, const CommitJournal& journal) {
  const std::unordered_set<std::string> completing(journal.completedGoalIds.begin(), journal.completedGoalIds.end());
  for (GoalModel& goal : goals) {
    if (!completing.count(goal.id)) continue;
    const auto& linked = goal.linkedCommitVersions;
    // The link, not the status, tells that this journal was applied. A goal completed by an
    // earlier version still gets this one: linked versions {1.0} become {1.0, 1.1} for version
    // 1.1, and a second run changes nothing.
    if (std::find(linked.begin(), linked.end(), journal.version) != linked.end()) continue;
    // linked refers into goal, so the list is extended in a copy before goal is replaced.
    std::vector<std::string> versions = linked;
    versions.push_back(journal.version);
    goal = goal.copyWith(GoalStatus::completed, {.linkedCommitVersions = versions, .completedAt = journal.completedAt});
  }
  return goals;
}

std::vector<GoalModel> finishCommit(ProjectSession& session, const CommitJournal& journal, bool entryMayExist) {
  const ProjectRepository& repository = session.repository();
  const std::string& projectId = session.projectId();
  std::vector<GoalModel> goals = completeGoals(session.goals(), journal);
  if (!journal.completedGoalIds.empty()) {
    // Saved before the session takes them: when saving throws, the session keeps its old goals and
    // the journal stays.
    repository.saveGoals(projectId, goals);
    session.setGoals(goals);
  }
  bool appended = false;
  // Without the flag the log is not loaded and the entry is appended at once, so a caller
  // repeating a commit must set it. The search goes by id and relies on the entry being among the
  // newest 50.
  if (entryMayExist) {
    const auto recent = repository.loadHistory(projectId, kRecentEntries);
    appended = std::any_of(recent.begin(), recent.end(), [&](const HistoryEntry& e) { return e.id == journal.entry.id; });
  }
  if (!appended) repository.appendHistory(projectId, journal.entry);
  removeCommitJournal(repository.paths(), projectId);
  return goals;
}

}  // namespace kivo
