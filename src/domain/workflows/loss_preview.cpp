/*
 * Works out what a rollback or a prune would cost and words the question the user sees before
 * agreeing. The preview functions start from the project record as stored, found by the id of the
 * project shown, and pick the doomed versions from the catalogue; a rollback also scans the
 * working folder. Prunes share previewOf, which turns the catalogue's oldest-first order round and
 * counts what is left. The confirmation builders take a finished preview and only format it, so
 * the numbers shown are exactly those worked out earlier.
 */
#include "domain/workflows/loss_preview.h"

#include <algorithm>

#include "core/support/counted.h"
#include "core/support/path_text.h"
#include "data/models/semantic_version.h"
#include "domain/services/change_detection_service.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/version_pruning.h"
#include "domain/workflows/prune_input.h"
#include "domain/workflows/record_steps.h"
#include "domain/workflows/rollback.h"

namespace kivo {
namespace {

// `deleted` must be drawn from the `listed` versions, oldest first: the subtraction is unsigned
// and would wrap if more were deleted than listed. With 10 listed and 3 deleted, `kept` is 7.
PrunePreview previewOf(std::vector<VersionModel> deleted, std::size_t listed, const ProjectModel& project) {
  std::reverse(deleted.begin(), deleted.end());
  // Counted before the list is moved into the result, since a moved-from vector no longer tells
  // its size.
  const std::size_t kept = listed - deleted.size();
  return {std::move(deleted), kept, project.currentVersion};
}

// Loads the full version rather than its summary, because the scan compares files by the digests
// that summaries leave out.
std::size_t changesAgainst(const SnapshotSettings& versions, const ProjectModel& project, const std::string& version) {
  return ChangeDetectionService(*versions.vault)
      .detectChanges(VersionCatalogue(versions).loadVersion(project.id, version), pathFromText(project.path))
      .totalChanged();
}

// The preview of a prune that takes a number: checked, then what `doomed`
// selects from the stored project.
template <class Select>
PrunePreview previewByCount(const ProjectRepository& repository, const SnapshotSettings& versions,
                            const ProjectModel& shown, std::int64_t number, const Select& doomed) {
  // Checked before the record is read, and before `doomed` converts the number, so the selecting
  // lambdas may rely on a count of at least 1.
  requireCountAboveZero(number);
  const ProjectModel project = storedProjectRecord(repository, shown.id);
  return previewOf(doomed(project), VersionCatalogue(versions).listVersionNames(project.id).size(), project);
}

// At most this many versions are named in a question; the rest are counted.
constexpr std::size_t kNamedInQuestion = 12;

std::string countedVersions(std::size_t count) { return counted(static_cast<std::int64_t>(count), "version"); }

}  // namespace

// An empty list gives empty text; the default limit names every version.
std::string namedVersions(const std::vector<VersionModel>& list, std::size_t limit) {
  std::string text;
  const std::size_t named = std::min(list.size(), limit);
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) text += ", ";
    text += "v" + list[i].version;
  }
  if (named < list.size()) text += " and " + std::to_string(list.size() - named) + " more";
  return text;
}

// Extends the plain question for the target version. For two discarded versions, five files and
// one uncommitted change it adds "Discards 2 versions: v1.2.0, v1.1.0." and "Changes 5 working
// files, after backing up 1 uncommitted change."
Confirmation rollbackConfirmation(const RollbackPreview& preview) {
  Confirmation question = rollbackConfirmation(preview.target);
  question.message += "\n\n";
  question.message += preview.discarded.empty()
                          ? std::string("No version is discarded.")
                          : "Discards " + countedVersions(preview.discarded.size()) + ": " +
                                namedVersions(preview.discarded, kNamedInQuestion) + ".";
  question.message += "\nChanges " + counted(static_cast<std::int64_t>(preview.workingFilesChanged), "working file");
  if (preview.uncommittedChanges > 0) {
    question.message +=
        ", after backing up " + counted(static_cast<std::int64_t>(preview.uncommittedChanges), "uncommitted change");
  }
  // The full stop waits until here because the backup clause is optional.
  question.message += ".";
  return question;
}

Confirmation pruneConfirmation(std::string title, const PrunePreview& preview) {
  // With 14 versions deleted, the count says 14, twelve are named and the text ends in "and 2
  // more".
  return {std::move(title), "Delete " + countedVersions(preview.deleted.size()) + ": " +
                                namedVersions(preview.deleted, kNamedInQuestion) + "?\n\n" +
                                countedVersions(preview.kept) + " will be left; the current version v" +
                                preview.protectedVersion +
                                " is always kept. History entries will remain, but the deleted snapshot data "
                                "cannot be recovered from Kivo."};
}

RollbackPreview previewRollback(const ProjectRepository& repository, const SnapshotSettings& versions,
                                const ProjectModel& shown, const std::string& target) {
  const ProjectModel project = checkRollbackTarget(repository, versions, shown.id, target);
  // Versions are compared parsed, not as text: 1.10.0 is above 1.9.0, though it sorts below it as
  // a string.
  const SemanticVersion limit = SemanticVersion::parse(target);
  RollbackPreview preview{target};
  // The summaries, without digests, from the project's summary cache.
  for (const VersionModel& record : VersionCatalogue(versions).listVersionSummaries(project.id)) {
    // Strictly above the target, so the target itself is never listed as discarded.
    if (limit < SemanticVersion::parse(record.version)) preview.discarded.push_back(record);
  }
  std::reverse(preview.discarded.begin(), preview.discarded.end());
  // Two separate scans of the same folder: what differs from the target will be rewritten, what
  // differs from the current version is work not yet committed. One edited file can count in both.
  preview.workingFilesChanged = changesAgainst(versions, project, target);
  preview.uncommittedChanges = changesAgainst(versions, project, project.currentVersion);
  preview.currentVersion = project.currentVersion;
  return preview;
}

PrunePreview previewKeepNewest(const ProjectRepository& repository, const SnapshotSettings& versions,
                               const ProjectModel& shown, std::int64_t keep) {
  return previewByCount(repository, versions, shown, keep, [&](const ProjectModel& project) {
    // The protected version comes from the stored record that previewByCount passes in, not from
    // `shown`, which may be out of date.
    return VersionPruning(versions).versionsBeyondNewest(project.id, keptCount(keep), project.currentVersion);
  });
}

PrunePreview previewPruneOlderThan(const ProjectRepository& repository, const SnapshotSettings& versions,
                                   const ProjectModel& shown, std::int64_t days) {
  return previewByCount(repository, versions, shown, days, [&](const ProjectModel& project) {
    return VersionPruning(versions).versionsOlderThan(project.id, pruneAge(days), project.currentVersion);
  });
}

PrunePreview previewPruneSelected(const ProjectRepository& repository, const SnapshotSettings& versions,
                                  const ProjectModel& shown, const std::vector<std::string>& selected) {
  const ProjectModel project = storedProjectRecord(repository, shown.id);
  const std::vector<VersionModel> listed = VersionCatalogue(versions).listVersionSummaries(project.id);
  // The same check that deleteSelectedVersions makes, so a selection refused there is refused here
  // too.
  checkPruneSelection(listed, selected, project.currentVersion);
  std::vector<VersionModel> deleted;
  // Walks the catalogue rather than the selection: the result keeps the oldest-first order
  // previewOf expects, and a version named twice would still be counted once.
  for (const VersionModel& record : listed) {
    if (std::find(selected.begin(), selected.end(), record.version) != selected.end()) deleted.push_back(record);
  }
  return previewOf(std::move(deleted), listed.size(), project);
}

}  // namespace kivo
