#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/support/boxed_json.h"
#include "core/support/json_fwd.h"
#include "core/support/local_time.h"

namespace kivo {

// What a history entry records. Stored by value name; an unknown name reads as
// `commit`. `import_` and `export_` are stored as "import" and "export" (the
// plain words are reserved in C++).
enum class HistoryEventType {
  projectCreated,
  commit,
  versionCreated,
  goalCompleted,
  goalCancelled,
  goalCreated,
  rollback,
  backupCreated,
  projectDeleted,
  versionPruned,
  import_,
  export_,
  cleanWorkingTree,
  integrityCheck,
  settingsChanged,
};

// The stored name of a value ("projectCreated", "import", …).
std::string_view name(HistoryEventType value);
// The value stored under `text` (exact, case-sensitive), `commit` for any
// other text. Never fails.
HistoryEventType historyEventTypeFromName(std::string_view text);

// One line of a project's "history.jsonl". Immutable value.
struct HistoryEntry {
  std::string id;
  HistoryEventType type = HistoryEventType::commit;
  LocalDateTime timestamp;
  std::string message;
  BoxedJson metadata;  // details of the event, keys kept in their order

  // Builds the entry from a decoded JSON object. "id", "message" and
  // "timestamp" are required; "type" falls back to `commit`, "metadata" to an
  // empty object. Fails with FormatError naming the key when a required key is
  // missing or null, a value has the wrong type, or "metadata" is present but
  // not an object; fails with FormatError when `json` is not an object.
  static HistoryEntry fromJson(const Json& json);

  // The five keys in declaration order; "metadata" is written as given.
  Json toJson() const;

  bool operator==(const HistoryEntry&) const = default;
};

}  // namespace kivo

template <>
struct std::hash<kivo::HistoryEntry> {
  std::size_t operator()(const kivo::HistoryEntry& entry) const noexcept;
};
