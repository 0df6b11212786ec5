/*
 * Folds a project's version records into per-path histories in one pass over the catalogue. Each
 * recorded path that matches the pattern either extends its last run or opens a new one, depending
 * on whether the previous version held it with the same digest. The pass and the size lookups run
 * under one lock, so they see the same set of versions.
 */
#include "domain/workflows/version_search.h"

#include <map>

#include "core/filesystem/vault_lock.h"
#include "core/filesystem/vault_paths.h"
#include "core/platform/file_status.h"
#include "core/support/counted.h"
#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "core/support/path_text.h"
#include "domain/services/version_catalogue.h"
#include "domain/workflows/path_glob.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Anything other than a regular file gives nothing, so a missing stored copy leaves the size blank
// instead of failing the search.
std::optional<std::int64_t> storedSize(const fs::path& file) {
  EntryStatus info;
  if (!statusAt(file, info) || !info.isRegular()) return std::nullopt;
  return info.sizeBytes;
}

}  // namespace

// Needs a run with at least one version, since front() is read unconditionally.
std::string versionRunText(const ContentRun& run) {
  std::string text = "v" + run.versions.front();
  if (run.versions.size() > 1) {
    text += " \u2013 v" + run.versions.back() + " (" +
            counted(static_cast<std::int64_t>(run.versions.size()), "version") + ")";
  }
  return text;
}

std::vector<PathHistory> findAcrossVersions(const SnapshotSettings& versions, const ProjectModel& project,
                                            std::string_view pattern) {
  const std::string typed = trimmed(pattern);
  if (typed.empty()) throw InputError("Enter a path or a pattern.");
  const VaultLock lock = VaultLock::project(*versions.vault, project.id, LockMode::shared);
  const fs::path versionsDir = versions.paths().getVersionsDir(project.id);

  struct Seen {
    PathHistory history;
    std::size_t lastVersion = 0;  // position in the catalogue of the version that extended the last run
  };
  std::map<std::string, Seen> found;
  // One record at a time: what is kept is only what matched.
  const VersionCatalogue catalogue(versions);
  // Counts from 1, which keeps 0 in lastVersion free to mean that no version has been seen yet.
  std::size_t position = 0;
  catalogue.forEachVersion(project.id, catalogue.listVersionNames(project.id), [&](VersionModel& version) {
    ++position;
    for (const auto& [path, digest] : version.fileHashes) {
      if (!matchesGlob(typed, path)) continue;
      Seen& seen = found.try_emplace(path, Seen{{path, {}}, 0}).first->second;
      std::vector<ContentRun>& runs = seen.history.runs;
      // Both adjacency and digest must agree. A path with one digest at positions 1, 2 and 4 gives
      // two runs, because 2 + 1 is not 4.
      if (!runs.empty() && seen.lastVersion + 1 == position && runs.back().digest == digest) {
        runs.back().versions.push_back(version.version);
      } else {
        // The size is looked up once, when a run opens, from that run's first version.
        runs.push_back({{version.version}, digest, storedSize(versionsDir / version.version / "files" / pathFromText(path))});
      }
      seen.lastVersion = position;
    }
  }, VersionCatalogue::kListingReadAhead);
  std::vector<PathHistory> histories;
  histories.reserve(found.size());
  // The map iterates in key order, which gives the sorting by path.
  for (auto& [path, seen] : found) histories.push_back(std::move(seen.history));
  return histories;
}

}  // namespace kivo
