/*
 * Works out how a working folder differs from a baseline. Both detectChanges overloads end in one
 * BackgroundFileTasks scan, whose three lists become a ChangeSummary of typed FileChange entries.
 * A single name table serves the conversion between change types and text in both directions.
 */
#include "domain/services/change_detection_service.h"

#include <array>

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/ignore_rules.h"
#include "core/support/hash.h"
#include "data/models/enum_names.h"
#include "domain/services/background_file_tasks.h"

namespace kivo {
namespace {

// The order must follow the enumerators of FileChangeType, because fileChangeTypeFromName casts
// the index: "modified" is found at index 1, and the cast of 1 gives FileChangeType::modified.
constexpr std::array<std::string_view, 3> kChangeTypeNames = {"added", "modified", "deleted"};

// Moves path and hash out of each entry, so the caller must not read them from the list
// afterwards.
std::vector<FileChange> toChanges(std::vector<BackgroundFileChange>&& entries, FileChangeType type) {
  std::vector<FileChange> changes;
  changes.reserve(entries.size());
  for (auto& entry : entries) {
    changes.push_back({std::move(entry.path), type, entry.sizeBytes, std::move(entry.hash)});
  }
  return changes;
}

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

ChangeSummary ChangeDetectionService::detectChanges(const std::optional<VersionModel>& baseline,
                                                    const std::filesystem::path& workingPath,
                                                    std::vector<ScannedFile>* files) const {
  // Passing a BaselineDigests selects the other overload, so this call does not recurse.
  return detectChanges(baseline ? BaselineDigests(baseline->fileHashes) : BaselineDigests(), workingPath, files);
}

ChangeSummary ChangeDetectionService::detectChanges(const BaselineDigests& baseline,
                                                    const std::filesystem::path& workingPath,
                                                    std::vector<ScannedFile>* files) const {
  const IgnoreRules rules = IgnoreRules::forDirectory(workingPath);
  // The lists returned below must keep the order of ChangeSummary's fields: all three share one
  // type, so a swapped pair would still compile.
  ChangeScanResult scan = BackgroundFileTasks::scanChanges(
      {workingPath, baseline, rules.patterns(), DigestCache::locationFor(workingPath), files});
  // The scan fills only the fields each kind carries, so entries convert as they are.
  return {toChanges(std::move(scan.added), FileChangeType::added),
          toChanges(std::move(scan.modified), FileChangeType::modified),
          toChanges(std::move(scan.deleted), FileChangeType::deleted)};
}

}  // namespace kivo

// Covers the same four fields as the defaulted equality, so equal changes hash alike.
std::size_t std::hash<kivo::FileChange>::operator()(const kivo::FileChange& c) const noexcept {
  return kivo::hashValues(c.path, static_cast<int>(c.type), c.sizeBytes, c.hash);
}

std::size_t std::hash<kivo::ChangeSummary>::operator()(const kivo::ChangeSummary& s) const noexcept {
  return kivo::hashValues(s.added, s.modified, s.deleted);
}
