// SnapshotWriter::createSnapshot: a new immutable snapshot of a working folder.
#include "core/filesystem/digest_cache.h"
#include "core/filesystem/durability.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/ignore_rules.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/remove_tree.h"
#include "core/filesystem/temp_names.h"
#include "core/filesystem/vault_lock.h"
#include "core/support/errors.h"
#include "core/support/path_text.h"
#include "core/support/sha256.h"
#include "core/support/uuid.h"
#include "data/models/version_record_text.h"
#include "domain/services/file_jobs.h"
#include "domain/services/path_checks.h"
#include "domain/services/project_session.h"
#include "domain/services/snapshot_writer.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/version_record_copy.h"
#include "domain/services/version_summary_cache.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Whether `hashes` holds the paths of `digests` with the same digests, order
// ignored.
bool holdsTheSameEntries(const BaselineDigests& digests, const FileHashes& hashes) {
  if (digests.size() != hashes.size()) return false;
  std::size_t next = 0;
  for (const auto& [path, digest] : hashes) {
    const std::optional<std::size_t> index = digests.indexOf(path, next);
    if (!index || !digests.holds(*index, digest)) return false;
    next = *index + 1;
  }
  return true;
}

}  // namespace

VersionModel SnapshotWriter::createSnapshot(const std::string& projectId, const fs::path& workingPath,
                                            const std::string& version, const std::string& message,
                                            const std::vector<std::string>& completedGoalIds,
                                            const SnapshotOptions& options) const {
  const VaultLock lock = VaultLock::project(*settings_.vault, projectId, LockMode::exclusive);
  return createLocked(projectId, workingPath, version, message, completedGoalIds, options, std::nullopt);
}

VersionModel SnapshotWriter::createSnapshot(ProjectSession& session, const std::string& version,
                                            const std::string& message,
                                            const std::vector<std::string>& completedGoalIds,
                                            const SnapshotOptions& options) const {
  const std::optional<BaselineDigests>& digests = session.currentVersionDigests();
  std::optional<PreviousSnapshot> current;
  if (digests) current = PreviousSnapshot{session.project().currentVersion, *digests};
  return createLocked(session.projectId(), pathFromText(session.project().path), version, message, completedGoalIds, options,
                      current);
}

VersionModel SnapshotWriter::createLocked(const std::string& projectId, const fs::path& workingPath,
                                          const std::string& version, const std::string& message,
                                          const std::vector<std::string>& completedGoalIds,
                                          const SnapshotOptions& options,
                                          const std::optional<PreviousSnapshot>& current) const {
  SemanticVersion::parse(version);
  const fs::path finalDir = VersionCatalogue::versionDir(settings_.paths(), projectId, version);
  if (fs::exists(fs::symlink_status(finalDir))) {
    throw StateError("Version " + version + " already exists. Versions are immutable.");
  }
  VersionModel record =
      buildSnapshot(finalDir, workingPath, message, completedGoalIds, options,
                    [&]() -> std::optional<PreviousSnapshot> {
                      // Only the current version's name is known to the
                      // catalogue: its digests are not read again.
                      VersionModel known;
                      if (current) known.version = current->version;
                      std::optional<VersionModel> highest =
                          VersionCatalogue(settings_).highestVersion(projectId, current ? &known : nullptr);
                      if (!highest) return std::nullopt;
                      if (current && highest->version == current->version) return current;
                      return PreviousSnapshot{highest->version, BaselineDigests(highest->fileHashes)};
                    },
                    versionRecordCopyLocation(settings_.paths(), projectId));
  // The next listing reads no record.
  VersionSummaryCache::remember(settings_.paths(), projectId, record, settings_.fileNow());
  return record;
}

VersionModel SnapshotWriter::createFirstSnapshot(const fs::path& projectDir, const fs::path& workingPath,
                                                 const std::string& version, const std::string& message,
                                                 const WorkControl& control) const {
  SemanticVersion::parse(version);
  requirePlainSegment(version, "version");
  const fs::path finalDir = projectDir / "versions" / version;
  fs::create_directories(finalDir.parent_path());
  if (fs::exists(fs::symlink_status(finalDir))) {
    throw StateError("Version " + version + " already exists. Versions are immutable.");
  }
  return buildSnapshot(finalDir, workingPath, message, {}, {.control = control},
                       [] { return std::optional<PreviousSnapshot>(); }, std::nullopt);
}

VersionModel SnapshotWriter::buildSnapshot(const fs::path& finalDir, const fs::path& workingPath,
                                           const std::string& message, const std::vector<std::string>& completedGoalIds,
                                           const SnapshotOptions& options,
                                           const std::function<std::optional<PreviousSnapshot>()>& previousVersion,
                                           const std::optional<fs::path>& recordCopyFile) const {
  const std::string version = pathText(finalDir.filename());
  // Hidden until complete; every failure from here on removes it again.
  const fs::path staging = finalDir.parent_path() / ("." + version + "." + uuidV4() + ".tmp");
  bool published = false;
  try {
    fs::create_directories(staging / "files");
    const std::optional<PreviousSnapshot> highest = previousVersion();
    const PreviousSnapshot* previous = highest ? &*highest : nullptr;
    SnapshotCopyRequest request{workingPath, staging / "files", IgnoreRules::forDirectory(workingPath),
                                options.excludedPaths};
    request.digestCache = DigestCache::locationFor(settings_.paths(), workingPath);
    request.control = options.control;
    ChangeSummary changes;
    if (options.changesFound) request.changes = &changes;
    if (previous != nullptr) {
      const fs::path previousFiles = finalDir.parent_path() / previous->version / "files";
      if (!options.excludedPaths.empty()) request.previousFilesPath = previousFiles;
      // Unchanged files are shared with the previous snapshot, not copied.
      request.linkSource = LinkSource{previousFiles, previous->digests};
    }

    SnapshotCopyResult copied = FileJobs::copySnapshotFiles(request, *settings_.vault);
    if (options.changesFound) options.changesFound(changes);
    requireStorablePaths(finalDir, copied.hashes);
    if (previous != nullptr && holdsTheSameEntries(previous->digests, copied.hashes)) {
      throw StateError("There are no selected changes to commit.");
    }

    // The links, copies and folders become durable while the record is
    // encoded and written (atomicWrite makes the record itself durable).
    std::future<void> filesDurable = startSyncingFileSystemOf(staging);
    VersionModel record{version,       message,          settings_.now(),           completedGoalIds,
                        options.tags,  options.authorNote, copied.fileCount, copied.totalSizeBytes,
                        std::move(copied.hashes)};
    // The record is encoded as it is written, never held whole as text;
    // encoding fails on text that is not UTF-8, and the staging folder
    // holding the partial record goes with the failure.
    const std::int64_t writtenAt = settings_.fileNow();
    Sha256 recordDigest;
    atomicWriteStreamed(
        staging / "meta.json",
        [&](const TextSink& sink) {
          writeVersionRecordText(record, [&](std::string_view piece) {
            recordDigest.update(piece.data(), piece.size());
            sink(piece);
          });
        },
        false);
    // The next scan or commit reads this record: a binary copy of it spares
    // that reader decoding the text. It is made while the sync runs: the
    // record file keeps its status when its folder is renamed, and a copy
    // whose record file never appears is never trusted.
    if (recordCopyFile) {
      if (const std::optional<FileStat> stat = recordFileStat(staging / "meta.json")) {
        writeVersionRecordCopyOfDigest(*recordCopyFile, record, *stat, recordDigest.hexDigest(), writtenAt);
      }
    }
    filesDurable.get();
    if (options.beforePublish) options.beforePublish();
    fs::rename(staging, finalDir);
    published = true;
    syncDirectory(finalDir.parent_path());
    return record;
  } catch (...) {
    // A failure after the rename takes the version back out: a caller that
    // reports the failure never leaves a version listed.
    try {
      if (published) discardTree(finalDir);
    } catch (const std::exception&) {
      // left to the commit's own undo and to recovery, which its journal tells to discard it
    }
    std::error_code ignored;
    removeTree(staging, ignored);
    throw;
  }
}

}  // namespace kivo
