/*
 * Reads a project record from decoded JSON, writes it back, and derives changed copies and hashes
 * of it. Reading is strict where a wrong value would mislead later work: the current version and
 * the folder identity have their own checks, and a failure throws instead of returning a partly
 * filled record. Descriptive text, tags and counts may be absent and then take plain defaults.
 * Writing uses the same keys, so the two directions must be changed together.
 */
#include "data/models/project_model.h"

#include "core/support/errors.h"
#include "core/support/hash.h"
#include "core/support/json.h"
#include "data/models/semantic_version.h"

namespace kivo {

namespace {

// Every later step (status, commit, rollback, recovery) works from the
// version the record names, so a record that does not name one exactly is
// damaged rather than read as a guess: a guess lower than the truth would
// make the versions above it look never acknowledged.
std::string currentVersionOf(const Json& json) {
  constexpr const char* kWayOut =
      ": set it in meta.json to the version the working folder is at (a folder name under versions/, "
      "usually the highest), or put back a copy of meta.json from before the damage";
  // Read as optional so that an absent version reaches the error below, which tells the user how
  // to repair the record.
  const std::optional<std::string> text = json_field::optionalString(json, "current_version");
  if (!text) throw FormatError(std::string("the record names no \"current_version\"") + kWayOut);
  bool exact = false;
  try {
    // Parsing alone is too lenient because it trims: " 1.2.0" parses, but its text form "1.2.0"
    // differs from the stored text, so it is refused.
    exact = SemanticVersion::parse(*text).toString() == *text;
  } catch (const FormatError&) {
  }
  if (!exact) throw FormatError("\"current_version\" is not a version (\"" + *text + "\")" + kWayOut);
  return *text;
}

// Absent and null both mean that no identity is known. Once an object is present, both numbers
// must be usable: a half-filled identity fails the whole record instead of being dropped.
std::optional<FolderIdentity> optionalFolderIdentity(const Json& json) {
  const auto found = json.find("folder_identity");
  if (found == json.end() || found->is_null()) return std::nullopt;
  json_field::requireObject(*found, "folder_identity");
  const auto number = [&](const char* key) {
    const auto value = found->find(key);
    // Negative and fractional numbers are refused along with other types, so the conversion to an
    // unsigned 64-bit value below cannot change the number.
    if (value == found->end() || !value->is_number_unsigned()) {
      throw FormatError(std::string("folder_identity.") + key + " is not a number");
    }
    return value->get<std::uint64_t>();
  };
  // Braces evaluate from left to right, so when both numbers are bad the error names "device".
  return FolderIdentity{number("device"), number("inode")};
}

}  // namespace

ProjectModel ProjectModel::fromJson(const Json& json) {
  using namespace json_field;
  requireObject(json, "Project record");
  ProjectModel project;
  project.id = requiredString(json, "id");
  project.name = requiredString(json, "name");
  project.description = optionalString(json, "description").value_or("");
  project.path = requiredString(json, "path");
  project.createdAt = requiredDate(json, "created_at");
  project.lastOpenedAt = requiredDate(json, "last_opened_at");
  // Needs lastOpenedAt, so it must stay after the line that reads it; moved above, the fallback
  // would be a default-constructed date.
  project.lastModifiedAt = optionalDate(json, "last_modified_at").value_or(project.lastOpenedAt);
  project.currentVersion = currentVersionOf(json);
  project.tags = optionalStringList(json, "tags");
  project.versionCount = optionalInt(json, "version_count", 0);
  project.hasUncommittedChanges = optionalBool(json, "has_uncommitted_changes", false);
  project.openGoalsCount = optionalInt(json, "open_goals_count", 0);
  project.overdueGoalsCount = optionalInt(json, "overdue_goals_count", 0);
  project.completedGoalsCount = optionalInt(json, "completed_goals_count", 0);
  project.inProgressGoalsCount = optionalInt(json, "in_progress_goals_count", 0);
  project.goalsDueThisWeekCount = optionalInt(json, "goals_due_this_week_count", 0);
  project.folderIdentity = optionalFolderIdentity(json);
  return project;
}

Json ProjectModel::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["name"] = name;
  json["description"] = description;
  json["path"] = path;
  json["created_at"] = createdAt.toIso();
  json["last_opened_at"] = lastOpenedAt.toIso();
  json["last_modified_at"] = lastModifiedAt.toIso();
  json["current_version"] = currentVersion;
  json["tags"] = tags;
  json["version_count"] = versionCount;
  json["has_uncommitted_changes"] = hasUncommittedChanges;
  json["open_goals_count"] = openGoalsCount;
  json["overdue_goals_count"] = overdueGoalsCount;
  json["completed_goals_count"] = completedGoalsCount;
  json["in_progress_goals_count"] = inProgressGoalsCount;
  json["goals_due_this_week_count"] = goalsDueThisWeekCount;
  // Left out when unknown, not written as null. Each inner pair starts with a string, which makes
  // the JSON library build an object here and not an array of arrays.
  if (folderIdentity) json["folder_identity"] = {{"device", folderIdentity->device}, {"inode", folderIdentity->inode}};
  return json;
}

// Starting from a full copy carries over the fields that cannot be changed here, folderIdentity
// included. An optional holding 0, false or an empty list counts as a change: empty tags clear the
// list, and given tags replace the old ones instead of joining them.
ProjectModel ProjectModel::copyWith(const ProjectModelChanges& changes) const {
  ProjectModel copy = *this;
  copy.lastOpenedAt = changes.lastOpenedAt.value_or(lastOpenedAt);
  copy.lastModifiedAt = changes.lastModifiedAt.value_or(lastModifiedAt);
  copy.currentVersion = changes.currentVersion.value_or(currentVersion);
  copy.tags = changes.tags.value_or(tags);
  copy.versionCount = changes.versionCount.value_or(versionCount);
  copy.hasUncommittedChanges = changes.hasUncommittedChanges.value_or(hasUncommittedChanges);
  copy.openGoalsCount = changes.openGoalsCount.value_or(openGoalsCount);
  copy.overdueGoalsCount = changes.overdueGoalsCount.value_or(overdueGoalsCount);
  copy.completedGoalsCount = changes.completedGoalsCount.value_or(completedGoalsCount);
  copy.inProgressGoalsCount = changes.inProgressGoalsCount.value_or(inProgressGoalsCount);
  copy.goalsDueThisWeekCount = changes.goalsDueThisWeekCount.value_or(goalsDueThisWeekCount);
  return copy;
}

}  // namespace kivo

// Covers the fields that equality compares, so equal records hash alike; a field added to the
// record should be added here too. An absent folder identity hashes like one with device 0 and
// inode 0, a harmless collision because equality still tells them apart.
std::size_t std::hash<kivo::ProjectModel>::operator()(const kivo::ProjectModel& p) const noexcept {
  return kivo::hashValues(p.id, p.name, p.description, p.path, p.createdAt, p.lastOpenedAt,
                          p.lastModifiedAt, p.currentVersion, p.tags, p.versionCount,
                          p.hasUncommittedChanges, p.openGoalsCount, p.overdueGoalsCount,
                          p.completedGoalsCount, p.inProgressGoalsCount, p.goalsDueThisWeekCount,
                          p.folderIdentity ? p.folderIdentity->device : 0, p.folderIdentity ? p.folderIdentity->inode : 0);
}
