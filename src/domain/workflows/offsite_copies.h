#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/support/work_progress.h"
#include "data/repositories/project_repository.h"
#include "domain/services/copy_log.h"
#include "domain/services/remote_list.h"
#include "domain/services/restic_repository.h"
#include "domain/workflows/import_project.h"

namespace kivo {

// Off-site copies of projects in restic repositories ("remotes").
//
// What a remote holds for a project, every snapshot with host "kivo" and the
// tag "kivo-project=<id>":
// - one snapshot per version, tagged "kivo-version=<version>" and
//   "kivo-record=<SHA-256 of its meta.json>" (so a version made again after
//   a rollback is told from the one it replaced): the version's folder in
//   the vault ("projects/<id>/versions/<version>", its absolute path), or,
//   when most of its stored files are hard links to the version below it,
//   that folder's meta.json and the files it does not share, tagged
//   "kivo-base=<the version below>" (a pull links the others back from it);
//   restic deduplicates the contents besides;
// - after the versions, a manifest "/kivo-project.json" tagged "kivo-records":
//   {"format": 1, "project_id", "records": {file name: base64 bytes} for
//   meta.json, goals.json, notes.md and history.jsonl, "versions":
//   [{"version", "record_sha256"}]}. The newest manifest is what a pull
//   brings: it names only versions stored before it.
// A push asks the repository what it holds each time, so a push that was
// killed part-way is completed by the next one, and a version restic did not
// finish (no snapshot) is sent again.
//
// Every call runs restic (ResticRepository: its failures, OperationCancelled
// through `control`).

// The remote called `name`; GeneralError "No off-site copy is called
// <name>." otherwise.
RemoteEntry findRemote(const Vault& vault, const std::string& name);

// The remote to use when none is named: the only one. GeneralError when
// there is none ("No off-site copy is set up: kivo-cli remote add NAME
// LOCATION.") or several ("Name the off-site copy to use: a, b.").
RemoteEntry soleRemote(const Vault& vault);

// Records a remote after making sure its location holds a repository the
// password opens: one is initialised when there is none (a missing or empty
// folder, or a location restic can create one at); a local folder that holds
// other files is refused; a local folder is recorded as an absolute path.
// True when a repository was initialised.
// InputError for a bad or used name.
bool addRemote(Vault& vault, const RemoteEntry& remote, const RemotePassword& password, const WorkControl& control = {});

// Forgets a remote (the repository stays as it is) and what the copy log
// remembers of it.
void removeRemote(Vault& vault, const std::string& name);

// `restic check` of the remote's repository. Remembered in the vault's copy
// log: the time of a check that passed, or its failure (see pushProject).
void checkRemote(Vault& vault, const RemoteEntry& remote, const RemotePassword& password,
                 const WorkControl& control = {});

// What one push sent.
struct PushedProject {
  std::string projectId;
  std::string projectName;
  std::vector<std::string> versionsSent;  // ascending
  std::size_t versionsAlreadyThere = 0;
  bool recordsSent = false;  // false when the remote's newest manifest already held these records
  std::int64_t bytesAdded = 0;
  std::string newestVersion{};  // the newest version the remote now holds; empty for a project without versions
};

// Sends every version of the project the remote does not hold yet, then its
// records, holding the project lock shared (writers wait, as for an export).
// Progress: "Copying <version> off-site" per version, restic's files and
// bytes. The vault's copy log (copy_log.h) remembers the copy, when it ends,
// with its time, remote and newest version; or the failure of one that fails
// for any reason but a cancel, until a copy of that project to that remote
// ends. The log is written after the project lock is released; a log that
// cannot be written never hides the copy's own outcome.
PushedProject pushProject(const ProjectRepository& repository, const std::string& projectId,
                          const RemoteEntry& remote, const RemotePassword& password, const WorkControl& control = {});

// Where a project stands on a remote ("Copied …" or "Not copied yet").
struct CopyState {
  std::optional<std::string> copiedAt{};         // the newest manifest's time; nothing when never copied
  std::vector<std::string> versionsNotCopied{};  // local versions the remote does not hold, ascending
  bool recordsCopied = false;                    // the newest manifest holds the records as they are now

  bool upToDate() const { return copiedAt && versionsNotCopied.empty() && recordsCopied; }
};

// Compares the project (read under its shared lock, released before restic
// runs) with what the remote holds, as a push would.
CopyState copyState(Vault& vault, const std::string& projectId, const RemoteEntry& remote, const RemotePassword& password,
                    const WorkControl& control = {});

// The newest copy of the project the log remembers, to any remote.
std::optional<CopyLogEntry> lastCopy(const Vault& vault, const std::string& projectId);

// When the remote's repository last passed a check.
std::optional<LocalDateTime> lastCheck(const Vault& vault, const std::string& remoteName);

// The failures the log remembers, newest first: copies and checks that failed
// and have not ended well since.
std::vector<CopyFailure> copyFailures(const Vault& vault);

// A project as the remote's newest manifest for it says.
struct RemoteProject {
  std::string id;
  std::string name;
  std::vector<std::string> versions;  // as the manifest lists them
  std::string copiedAt;               // the manifest's time, as restic gives it
};

// Every project the remote holds a manifest for, by name.
std::vector<RemoteProject> listRemoteProjects(const RemoteEntry& remote, const RemotePassword& password,
                                              const WorkControl& control = {});

// Brings the project with id `projectId` from the remote into the vault,
// as an import does: its manifest is read, and the project refused at once
// when its id is in the vault already or its working folder cannot be used
// (requireImportable, before any version is fetched); then its versions and
// records are fetched into a work folder
// (restic restore --verify), each version's tree must hold only folders and
// regular files at the path the snapshot names, its record must carry the
// digest the manifest names, and then importStagedProject checks every
// snapshot's files against their digests, the id and the working folder
// (`options`), and publishes. A killed pull leaves only its work folder,
// which recovery removes. Returns the id. GeneralError "The off-site copy
// holds no project <id>." and "The off-site copy of <id> cannot be trusted:
// <problem>. Nothing was pulled." besides importStagedProject's failures.
std::string pullProject(const ProjectRepository& repository, const RemoteEntry& remote,
                        const RemotePassword& password, const std::string& projectId,
                        const ImportOptions& options = {});

}  // namespace kivo
