/*
 * Converts a version record between its JSON object and VersionModel, and hashes the record.
 * Reading checks the object's shape first, then takes the fields one by one, with the digest map
 * handled by its own helper. Any failed check throws, so a caller never receives a partly filled
 * record.
 */
#include "data/models/version_model.h"

#include "core/filesystem/path_rules.h"
#include "core/support/errors.h"
#include "core/support/hash.h"
#include "core/support/json.h"

namespace kivo {

namespace {

FileHashes readFileHashes(Json& json) {
  FileHashes hashes;
  auto it = json.find("file_hashes");
  // A missing key and an explicit null both mean a record without digests.
  if (it == json.end() || it->is_null()) return hashes;
  if (!it->is_object()) throw FormatError("\"file_hashes\" must be an object of texts");
  auto& members = it->get_ref<Json::object_t&>();
  hashes.reserve(members.size());
  for (auto& [path, digest] : members) {
    if (!digest.is_string()) {
      throw FormatError("\"file_hashes\" value of \"" + path + "\" must be text");
    }
    // The check comes before the insertion, so one unsafe path rejects the whole record instead of
    // being skipped.
    requireSafeRelativePath(path, "version record");
    // This takes the digest text out of the document, which must not be read for its digests
    // afterwards.
    hashes.insertOrAssign(std::move(path), std::move(digest.get_ref<std::string&>()));
  }
  return hashes;
}

}  // namespace

VersionModel VersionModel::fromJson(Json json) {
  using namespace json_field;
  requireObject(json, "Version record");
  VersionModel record;
  record.version = requiredString(json, "version");
  record.message = requiredString(json, "message");
  record.createdAt = requiredDate(json, "created_at");
  record.completedGoalIds = optionalStringList(json, "completed_goal_ids");
  record.tags = optionalStringList(json, "tags");
  record.authorNote = optionalString(json, "author_note");
  // The counts are taken as stored and are not derived from the digests: a record lacking this key
  // reads 0 even when "file_hashes" has entries.
  record.fileCount = optionalInt(json, "file_count", 0);
  record.totalSizeBytes = optionalInt(json, "total_size_bytes", 0);
  record.fileHashes = readFileHashes(json);
  return record;
}

Json VersionModel::toJson() const {
  // Paths are unique in FileHashes, so members are appended directly instead of
  // through the ordered object's linear key lookup.
  Json hashes = Json::object();
  auto& members = hashes.get_ref<Json::object_t&>();
  members.reserve(fileHashes.size());
  for (const auto& [path, digest] : fileHashes) members.emplace_back(path, digest);
  Json json = Json::object();
  json["version"] = version;
  json["message"] = message;
  json["created_at"] = createdAt.toIso();
  json["completed_goal_ids"] = completedGoalIds;
  json["tags"] = tags;
  json["author_note"] = json_field::stringOrNull(authorNote);
  json["file_count"] = fileCount;
  json["total_size_bytes"] = totalSizeBytes;
  // This key must stay the last one written: versionRecordText cuts the empty object off the end
  // of the text and puts its entries there.
  json["file_hashes"] = std::move(hashes);
  return json;
}

}  // namespace kivo

// Feeds in the same nine members that the defaulted equality compares.
std::size_t std::hash<kivo::VersionModel>::operator()(const kivo::VersionModel& v) const noexcept {
  return kivo::hashValues(v.version, v.message, v.createdAt, v.completedGoalIds, v.tags,
                          v.authorNote, v.fileCount, v.totalSizeBytes, v.fileHashes.entries());
}
