/*
 * Works out how two states of a project differ, a state being a stored version or the working
 * folder. compareStates builds a map from path to status, from recorded digests when both sides
 * are versions and from a folder scan otherwise, then counts and lists it. diffStateFile takes one
 * path, reads both copies through readStateCopy and hands them to diffCopies, whose result
 * unifiedDiffText can turn into text. Both take the project lock shared before loading records and
 * keep it until they return.
 */
#include "domain/workflows/state_comparison.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "core/filesystem/ignore_rules.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/vault_lock.h"
#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "core/support/path_text.h"
#include "core/support/utf8_text.h"
#include "domain/services/change_detection_service.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/record_steps.h"
#include "domain/workflows/version_diff.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr std::string_view kWorkingName = "working";

struct StatusRow {
  std::string_view name;
  char letter;
};
// Indexed by the numeric value of FileStatus in name and statusLetter, so the rows must stay in
// the order of the enum: added, modified, deleted, unchanged.
constexpr std::array<StatusRow, 4> kStatuses{{{"added", 'A'}, {"modified", 'M'}, {"deleted", 'D'}, {"unchanged", ' '}}};

// Every path of both states with its status, from the recorded digests of
// two versions.
std::map<std::string, FileStatus> compareRecords(const FileHashes& from, const FileHashes& to) {
  std::map<std::string, FileStatus> statuses;
  for (const auto& [path, digest] : from) {
    const std::string* other = to.find(path);
    statuses[path] = !other ? FileStatus::deleted : *other == digest ? FileStatus::unchanged : FileStatus::modified;
  }
  // The first loop has settled every path in `from`, so only paths missing there are left. With
  // from {a:1, b:2} and to {b:3, c:4}, a is deleted, b modified and c added.
  for (const auto& [path, digest] : to) {
    if (!from.contains(path)) statuses[path] = FileStatus::added;
  }
  return statuses;
}

// The same from a scan of the working folder against `baseline` (none: every
// file is new). The scan's view is the working folder's; `workingIsFrom`
// turns it round.
std::map<std::string, FileStatus> compareWithWorking(Vault& vault, const std::optional<VersionModel>& baseline,
                                                     const ProjectModel& project, bool workingIsFrom) {
  const ChangeSummary changes = ChangeDetectionService(vault).detectChanges(baseline, pathFromText(project.path));
  std::map<std::string, FileStatus> statuses;
  // The lists used below name only differences, so every baseline path starts as unchanged and is
  // overwritten if it changed; this has to run before those loops.
  if (baseline) {
    for (const auto& [path, digest] : baseline->fileHashes) statuses[path] = FileStatus::unchanged;
  }
  // The scan calls a file added when the baseline lacks it. With the working folder as `from`,
  // that file is missing in `to` and so counts as deleted, and the reverse; modified is the same
  // both ways.
  const FileStatus added = workingIsFrom ? FileStatus::deleted : FileStatus::added;
  const FileStatus deleted = workingIsFrom ? FileStatus::added : FileStatus::deleted;
  // Without a baseline both sides are the working folder, so a file the scan lists as added is the
  // same on both and counts as unchanged.
  for (const FileChange& change : changes.added) statuses[change.path] = baseline ? added : FileStatus::unchanged;
  for (const FileChange& change : changes.modified) statuses[change.path] = FileStatus::modified;
  for (const FileChange& change : changes.deleted) statuses[change.path] = deleted;
  return statuses;
}

// symlink_status does not follow links, so a symbolic link is not kept even when it points to a
// regular file; a missing path gives false rather than an error.
bool isWorkingFileKept(const ProjectModel& project, const std::string& path) {
  return !IgnoreRules::forDirectory(pathFromText(project.path)).isIgnored(path) &&
         fs::is_regular_file(fs::symlink_status(pathFromText(project.path) / pathFromText(path)));
}

bool holds(const ProjectModel& project, const std::optional<VersionModel>& record, const std::string& path) {
  return record ? record->fileHashes.contains(path) : isWorkingFileKept(project, path);
}

std::string sideName(const ComparedState& state, const std::string& path, bool present) {
  if (!present) return "/dev/null";
  return (state.isWorking() ? std::string(kWorkingName) : "v" + *state.version) + "/" + path;
}

}  // namespace

std::string ComparedState::label() const { return version ? "v" + *version : "the working folder"; }
std::string ComparedState::name() const { return version ? *version : std::string(kWorkingName); }

std::string typedVersion(std::string_view text) {
  // The length test keeps text[1] in range, and the digit test leaves names such as "vnext" whole.
  // The cast is needed because std::isdigit is undefined for negative char values.
  if (text.size() > 1 && (text[0] == 'v' || text[0] == 'V') && std::isdigit(static_cast<unsigned char>(text[1]))) {
    text.remove_prefix(1);
  }
  return std::string(text);
}

ComparedState parseComparedState(std::string_view text) {
  if (text == kWorkingName) return ComparedState::working();
  return ComparedState::ofVersion(typedVersion(text));
}

std::string_view name(FileStatus status) { return kStatuses[static_cast<std::size_t>(status)].name; }
char statusLetter(FileStatus status) { return kStatuses[static_cast<std::size_t>(status)].letter; }

StateComparison compareStates(const SnapshotSettings& versions, const ProjectModel& project, const ComparedState& from,
                              const ComparedState& to, bool includeUnchanged) {
  const VaultLock lock = VaultLock::project(*versions.vault, project.id, LockMode::shared);
  std::optional<VersionModel> fromRecord, toRecord;
  if (from.version) fromRecord = storedVersionRecord(versions, project.id, *from.version);
  if (to.version) toRecord = storedVersionRecord(versions, project.id, *to.version);

  std::map<std::string, FileStatus> statuses;
  if (fromRecord && toRecord) {
    statuses = compareRecords(fromRecord->fileHashes, toRecord->fileHashes);
  } else {
    // At most one record is set here, and it becomes the baseline; with none, both sides are the
    // working folder. The last argument turns the scan round only when the version is on the `to`
    // side.
    statuses =
        compareWithWorking(*versions.vault, fromRecord ? fromRecord : toRecord, project, !fromRecord && toRecord);
  }

  StateComparison comparison{from, to, {}, 0, 0, 0, 0};
  for (auto& [path, status] : statuses) {
    switch (status) {
      case FileStatus::added: ++comparison.added; break;
      case FileStatus::modified: ++comparison.modified; break;
      case FileStatus::deleted: ++comparison.deleted; break;
      case FileStatus::unchanged: ++comparison.unchanged; break;
    }
    if (status != FileStatus::unchanged || includeUnchanged) comparison.files.push_back({path, status});
  }
  return comparison;
}

FileDiff diffCopies(std::string path, const std::optional<BoundedContent>& from,
                    const std::optional<BoundedContent>& to, std::size_t context) {
  FileDiff diff{std::move(path), from.has_value(), to.has_value()};
  const auto binary = [](const std::optional<BoundedContent>& copy) {
    return copy && copy->bytes.find('\0') != std::string::npos;
  };
  // Tested first because a cut copy holds only part of the file, so neither equality nor a line
  // diff of it would tell anything about the whole.
  if ((from && from->cut) || (to && to->cut)) {
    diff.content = DiffContent::tooLarge;
    return diff;
  }
  const std::string empty;
  const std::string& fromBytes = from ? from->bytes : empty;
  const std::string& toBytes = to ? to->bytes : empty;
  // Presence counts as well as bytes: an absent copy against an empty file has equal bytes but is
  // not identical. The raw bytes are compared, since different ill-formed sequences can decode to
  // the same text.
  diff.identical = diff.inFrom == diff.inTo && fromBytes == toBytes;
  if (binary(from) || binary(to)) {
    diff.content = DiffContent::binary;
    return diff;
  }
  diff.text = diffTexts(decodeUtf8Lossy(fromBytes), decodeUtf8Lossy(toBytes), context);
  return diff;
}

std::optional<BoundedContent> readStateCopy(const VaultPaths& paths, const ProjectModel& project,
                                            const ComparedState& state, std::string_view relativePath) {
  if (state.version) return readSnapshotCopy(paths, project.id, *state.version, relativePath);
  requireSafeRelativePath(relativePath, "comparison");
  const std::string path(relativePath);
  if (!isWorkingFileKept(project, path)) return std::nullopt;
  return readBounded(pathFromText(project.path) / pathFromText(path));
}

FileDiff diffStateFile(const SnapshotSettings& versions, const ProjectModel& project, const ComparedState& from,
                       const ComparedState& to, std::string_view relativePath, std::size_t context) {
  const VaultLock lock = VaultLock::project(*versions.vault, project.id, LockMode::shared);
  std::optional<VersionModel> fromRecord, toRecord;
  if (from.version) fromRecord = storedVersionRecord(versions, project.id, *from.version);
  if (to.version) toRecord = storedVersionRecord(versions, project.id, *to.version);
  const std::string path(relativePath);
  // Checked before holds, which looks the path up on disk for a working side.
  requireSafeRelativePath(path, "comparison");
  if (!holds(project, fromRecord, path) && !holds(project, toRecord, path)) {
    throw InputError("Neither " + from.label() + " nor " + to.label() + " holds " + path + ".");
  }
  return diffCopies(path, readStateCopy(versions.paths(), project, from, path),
                    readStateCopy(versions.paths(), project, to, path), context);
}

std::string unifiedDiffText(const FileDiff& diff, const ComparedState& from, const ComparedState& to) {
  // Has to precede the switch, since equal binary copies would otherwise be reported as differing.
  if (diff.identical) return "";
  const std::string fromName = sideName(from, diff.path, diff.inFrom);
  const std::string toName = sideName(to, diff.path, diff.inTo);
  switch (diff.content) {
    case DiffContent::tooLarge:
      return "--- " + fromName + "\n+++ " + toName + "\n" + std::string(kFileTooLargeLine) + "\n";
    case DiffContent::binary:
      return "Binary files " + fromName + " and " + toName + " differ\n";
    case DiffContent::text:
      break;
  }
  return "--- " + fromName + "\n+++ " + toName + "\n" + unifiedHunksText(diff.text);
}

}  // namespace kivo
