#pragma once

#include <filesystem>
#include <string_view>

#include "core/filesystem/work_folder.h"
#include "core/support/work_progress.h"
#include "data/models/project_model.h"
#include "domain/services/archive_unpack.h"

namespace kivo {

class Vault;

// A project archive unpacked into a hidden work folder of the projects
// folder, not yet a project: the caller checks it and publishes it (see
// ProjectRepository::publishProject), or drops it, which removes everything.
// Move-only; use on one thread.
struct StagedImport {
  WorkFolder work;
  std::filesystem::path root;  // the project directory: inside `work`, or `work` itself
  ProjectModel record;         // the root's "meta.json", read in full
};

// The project record `meta` of an unpacked or fetched project, read in full
// so that a damaged one fails the import instead of becoming a project that
// cannot be opened: GeneralError "Project archive has no project id." unless
// it carries a text "id" that is one plain path segment, "The archive's
// project record is damaged: <reason>" for any other fault.
ProjectModel readProjectRecord(const std::filesystem::path& meta);

// Moves a project's vault data (record, goals, notes, history, every snapshot)
// out of the vault as one zip archive and back in. The working folder never
// travels. Holds no state; every method is thread-safe, but nothing locks a
// project directory against a concurrent writer.
//
// Archive layout: one entry per subdirectory and regular file below the
// project directory, named project id + "/" + relative path with "/"
// separators (directories end in "/"); the project directory itself has no
// entry. Each entry carries its modification time (whole seconds, also in an
// extended-timestamp extra field because the plain zip time is only exact to
// two seconds) and its Unix mode in the external attributes; a file gets
// normal permissions there (restoredMode: the owner may write it), not the
// read-only mode it has in the vault. Symbolic links and other special files
// are not archived.
class ProjectToolsService {
 public:
  // Works on `vault`, which must outlive it.
  explicit ProjectToolsService(const Vault& vault) : vault_(&vault) {}

  // Writes the archive of project `projectId` to `destination`, replacing a
  // file there, and returns `destination`. Holds the project lock shared, so
  // the archive shows the project between two writes; snapshots and backups
  // being built or removed (hidden names in "versions" and "backups") are
  // left out. The archive is written one entry at a time (ZipStreamWriter),
  // each file streamed from disk, so memory stays flat however many
  // versions there are. A project without a vault directory gets one (empty)
  // and exports as an empty archive. Fails with GeneralError for an id that is not one plain path
  // segment and std::filesystem::filesystem_error when the destination cannot
  // be written or a project file cannot be read. The archive is assembled in a
  // temporary file beside the destination and renamed over it at the end, so
  // a failed export leaves the destination as it was. Progress ("Writing the
  // archive": the archived files and bytes) goes to `control`, which may cancel: the export then fails
  // with OperationCancelled and leaves neither the archive nor its temporary
  // file.
  std::filesystem::path exportVaultProject(std::string_view projectId, const std::filesystem::path& destination,
                                           const WorkControl& control = {}) const;

  // Unpacks `archive` into a new work folder ".import_<microseconds since the
  // epoch>" of the projects folder (see WorkFolder) and reads its project
  // record. Takes no vault lock: the work folder's own lock keeps recovery
  // away from it while it lives, and recovery removes it once its owner is
  // gone (a killed import).
  //
  // Only archives whose name ends in ".zip" (any case) are read; any other
  // name fails with GeneralError before anything is written. The archive is
  // unpacked by unpackArchive within `limits` (see there for the entries that
  // are skipped and the size checks); files keep the permission bits the
  // archive gives them (an exported snapshot comes back writable, as
  // snapshots of older Kivo versions are, and works the same). The project root is the work folder's
  // only subdirectory when that holds a "meta.json", else the work folder
  // when it holds one. Its "meta.json" must carry a text "id" that is one
  // plain path segment and be a whole project record (ProjectModel::fromJson).
  //
  // Failures, each removing the work folder with everything unpacked:
  // unpackArchive's; GeneralError "The archive does not contain a valid Kivo
  // project.", "Project archive has no project id." and "The archive's
  // project record is damaged: <reason>" (also for a "meta.json" that is not
  // JSON); std::filesystem::filesystem_error for file-system failures.
  StagedImport stageImport(const std::filesystem::path& archive, const UnpackLimits& limits = {},
                           const WorkControl& control = {}) const;

  // The project record stageImport would read, read from that one entry of
  // the archive without unpacking anything, so that an import can be refused
  // before it unpacks. Fails as stageImport does for the name, the layout and
  // the record, and with GeneralError when the record is larger than 1 MiB.
  ProjectModel readArchivedRecord(const std::filesystem::path& archive) const;

 private:
  const Vault* vault_;
};

}  // namespace kivo
