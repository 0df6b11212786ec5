/*
 * Reads and writes single history entries and hashes them. The event type passes through a name
 * table, while the metadata is carried along as free-form JSON whose only rule is that it is an
 * object. Because metadata can nest, its hash is built recursively and then mixed with the hashes
 * of the other fields.
 */
#include "data/models/history_model.h"

#include <array>

#include "core/support/errors.h"
#include "core/support/hash.h"
#include "core/support/json.h"
#include "data/models/enum_names.h"

namespace kivo {

namespace {

// Indexed by the enumerator's integer value, so the order must follow the declaration of
// HistoryEventType. New events belong at the same position in both.
constexpr std::array<std::string_view, 15> kEventNames = {
    "projectCreated", "commit",        "versionCreated",   "goalCompleted",  "goalCancelled",
    "goalCreated",    "rollback",      "backupCreated",    "projectDeleted", "versionPruned",
    "import",         "export",        "cleanWorkingTree", "integrityCheck", "settingsChanged"};

Json readMetadata(const Json& json) {
  auto it = json.find("metadata");
  // Missing and null both become an empty object, so an entry read without metadata is written
  // back with {}.
  if (it == json.end() || it->is_null()) return Json::object();
  if (!it->is_object()) throw FormatError("\"metadata\" must be an object");
  return *it;
}

std::size_t hashMetadataValue(const Json& value) {
  // Numbers hash by their value as a double, because JSON equality treats 3,
  // 3u and 3.0 as equal while std::hash<Json> tells them apart.
  std::size_t seed = static_cast<std::size_t>(value.is_number() ? Json::value_t::number_float : value.type());
  // The seed already holds the type, so an empty object and an empty array start from different
  // values although neither adds anything below.
  switch (value.type()) {
    case Json::value_t::object:
      for (const auto& [key, member] : value.items()) {
        // Key and value are both mixed in, so the same values under other keys normally hash
        // differently.
        hashCombine(seed, key);
        hashCombine(seed, hashMetadataValue(member));
      }
      break;
    case Json::value_t::array:
      for (const auto& item : value) hashCombine(seed, hashMetadataValue(item));
      break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      // With the shared number seed, 3 and 3.0 both mix in 3.0 and so give the same hash.
      hashCombine(seed, value.get<double>());
      break;
    default:
      // Strings, booleans and null have no nested members to visit, so the library's own hash
      // serves.
      hashCombine(seed, std::hash<Json>{}(value));
  }
  return seed;
}

}  // namespace

std::string_view name(HistoryEventType value) { return enumName(kEventNames, value); }

HistoryEventType historyEventTypeFromName(std::string_view text) {
  return enumFromName(kEventNames, text, HistoryEventType::commit);
}

HistoryEntry HistoryEntry::fromJson(const Json& json) {
  using namespace json_field;
  requireObject(json, "History entry");
  HistoryEntry entry;
  entry.id = requiredString(json, "id");
  // A missing type gives empty text, which no table name matches, so it reads as commit just like
  // an unknown name.
  entry.type = historyEventTypeFromName(optionalString(json, "type").value_or(""));
  entry.timestamp = requiredDate(json, "timestamp");
  entry.message = requiredString(json, "message");
  entry.metadata = readMetadata(json);
  return entry;
}

Json HistoryEntry::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["type"] = name(type);
  json["timestamp"] = timestamp.toIso();
  json["message"] = message;
  json["metadata"] = *metadata;
  return json;
}

}  // namespace kivo

// Metadata goes in as its precomputed hash, so that entries differing only in how a number is
// stored still hash alike.
std::size_t std::hash<kivo::HistoryEntry>::operator()(const kivo::HistoryEntry& e) const noexcept {
  return kivo::hashValues(e.id, e.type, e.timestamp, e.message, kivo::hashMetadataValue(*e.metadata));
}
