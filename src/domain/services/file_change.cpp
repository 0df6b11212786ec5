/*
 * Turns change types into their names and back through one table, joins the lists of a summary,
 * and hashes changes and summaries by value.
 */
#include "domain/services/file_change.h"

#include <array>

#include "core/support/hash.h"
#include "data/models/enum_names.h"

namespace kivo {
namespace {

// Must keep the order of FileChangeType, as the index is cast to the type: "deleted" at index 2
// becomes FileChangeType::deleted.
constexpr std::array<std::string_view, 3> kChangeTypeNames = {"added", "modified", "deleted"};

}  // namespace

std::string_view name(FileChangeType type) { return enumName(kChangeTypeNames, type); }

std::optional<FileChangeType> fileChangeTypeFromName(std::string_view text) {
  for (std::size_t i = 0; i < kChangeTypeNames.size(); ++i) {
    if (kChangeTypeNames[i] == text) return static_cast<FileChangeType>(i);
  }
  return std::nullopt;
}

std::vector<FileChange> ChangeSummary::all() const {
  std::vector<FileChange> changes;
  changes.reserve(totalChanged());
  for (const auto* list : {&added, &modified, &deleted}) changes.insert(changes.end(), list->begin(), list->end());
  return changes;
}

}  // namespace kivo

std::size_t std::hash<kivo::FileChange>::operator()(const kivo::FileChange& c) const noexcept {
  return kivo::hashValues(c.path, static_cast<int>(c.type), c.sizeBytes, c.hash);
}

// The ignored tally, which equality compares, is left out: equal summaries still hash alike, and
// those differing only in it share a hash.
std::size_t std::hash<kivo::ChangeSummary>::operator()(const kivo::ChangeSummary& s) const noexcept {
  return kivo::hashValues(s.added, s.modified, s.deleted);
}
