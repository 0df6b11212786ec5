#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/filesystem/folder_identity.h"
#include "core/support/json_fwd.h"
#include "core/support/local_time.h"

namespace kivo {

// The values ProjectModel::copyWith may replace; a field left empty keeps the
// record's value. The identity fields (id, name, description, path, createdAt)
// are absent on purpose: a project keeps them for its whole life.
// (Each member is brace-initialised so designated initialisers may name only
// the values that change.)
struct ProjectModelChanges {
  std::optional<LocalDateTime> lastOpenedAt{};
  std::optional<LocalDateTime> lastModifiedAt{};
  std::optional<std::string> currentVersion{};
  std::optional<std::vector<std::string>> tags{};
  std::optional<std::int64_t> versionCount{};
  std::optional<bool> hasUncommittedChanges{};
  std::optional<std::int64_t> openGoalsCount{};
  std::optional<std::int64_t> overdueGoalsCount{};
  std::optional<std::int64_t> completedGoalsCount{};
  std::optional<std::int64_t> inProgressGoalsCount{};
  std::optional<std::int64_t> goalsDueThisWeekCount{};
};

// The record of one project, stored as the project's "meta.json". The first
// nine fields are the record proper; the next seven are counts derived from
// the vault and the working folder, stored as last written; the last is the
// identity of the working folder when it was registered (see
// requireRegisteredFolder). Immutable value.
struct ProjectModel {
  std::string id;
  std::string name;
  std::string description;
  std::string path;  // absolute path of the working folder
  LocalDateTime createdAt;
  LocalDateTime lastOpenedAt;
  LocalDateTime lastModifiedAt;
  std::string currentVersion;
  std::vector<std::string> tags;
  std::int64_t versionCount = 0;
  bool hasUncommittedChanges = false;
  std::int64_t openGoalsCount = 0;
  std::int64_t overdueGoalsCount = 0;
  std::int64_t completedGoalsCount = 0;
  std::int64_t inProgressGoalsCount = 0;
  std::int64_t goalsDueThisWeekCount = 0;
  // Absent in records written before folders were identified, and while the
  // folder does not exist.
  std::optional<FolderIdentity> folderIdentity;

  // Builds the record from a decoded "meta.json". "id", "name", "path",
  // "created_at", "last_opened_at" and "current_version" (a version in its
  // exact text form, no white space around it) are required; the others fall
  // back to empty text, "last_opened_at", no tags, 0 and false;
  // "folder_identity" ({"device", "inode"}) may be absent. Fails with
  // FormatError naming the key when a required key is missing or null, or when
  // a value has the wrong type (including text that is not a date-time); fails
  // with FormatError when `json` is not an object.
  static ProjectModel fromJson(const Json& json);

  // The sixteen keys in declaration order, "description" always written, then
  // "folder_identity" when known.
  Json toJson() const;

  // A copy with the given changes applied.
  ProjectModel copyWith(const ProjectModelChanges& changes) const;

  bool operator==(const ProjectModel&) const = default;
};

}  // namespace kivo

template <>
struct std::hash<kivo::ProjectModel> {
  std::size_t operator()(const kivo::ProjectModel& project) const noexcept;
};
