#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kivo {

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
  // Writes the archive of project `projectId` to `destination`, replacing a
  // file there, and returns `destination`. File content is streamed from disk.
  // A project without a vault directory gets one (empty) and exports as an
  // empty archive. Fails with GeneralError for an id that is not one plain path
  // segment and std::filesystem::filesystem_error when the destination cannot
  // be written or a project file cannot be read. The archive is assembled in a
  // temporary file beside the destination and renamed over it at the end, so
  // a failed export leaves the destination as it was.
  std::filesystem::path exportVaultProject(std::string_view projectId,
                                           const std::filesystem::path& destination) const;

  // Unpacks `archive` into the vault as a new project directory and returns
  // the project's id; the caller adds it to the project index.
  //
  // Only archives whose name ends in ".zip" (any case) are read; any other name
  // fails with GeneralError before anything is written. The archive is
  // unpacked, streamed in chunks, into a staging directory ".import_<micros>"
  // in the projects directory; nothing is written outside it: entries with an
  // absolute name, "." or ".." segments, a drive prefix, a backslash or an
  // empty segment are skipped, symbolic-link entries are not created, and only
  // the permission bits (0777) of an entry's Unix mode are applied, as the
  // archive gives them (an exported snapshot comes back writable, as
  // snapshots of older Kivo versions are, and works the same). The project
  // root is the staging directory's only subdirectory when that holds a
  // "meta.json", else the staging directory when it holds one; its "meta.json"
  // must carry a text "id" that is one plain path segment. The root is renamed
  // to projects/<id> and the staging directory is removed.
  //
  // Failures, each leaving the staging directory with what was unpacked and
  // any existing project untouched: GeneralError "The archive does not contain
  // a valid Kivo project.", "Project archive has no project id." or "A project
  // with this id already exists."; FormatError for an archive that is not a
  // readable zip or a "meta.json" that is not JSON;
  // std::filesystem::filesystem_error for file-system failures.
  std::string importVaultProject(const std::filesystem::path& archive) const;
};

}  // namespace kivo
