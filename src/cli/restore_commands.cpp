// The commands that bring work back: restore (files of a version) and
// backups (list, restore or delete the backups of uncommitted work).

#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/lookup.h"
#include "cli/output.h"
#include "cli/terminal.h"
#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/backups.h"
#include "domain/workflows/restore_files.h"
#include "domain/workflows/state_comparison.h"

namespace fs = std::filesystem;

namespace kivo::cli {

namespace {

// A missing time or problem becomes null instead of a missing key, so the objects all have the
// same keys.
Json backupJson(const BackupSummary& backup) {
  return {{"id", backup.id},
          {"created_at", backup.createdAt ? Json(backup.createdAt->toIso()) : Json(nullptr)},
          {"base_version", backup.baseVersion},
          {"added", backup.added},
          {"modified", backup.modified},
          {"deleted", backup.deleted},
          {"path", pathText(backup.directory)},
          {"verifiable", backup.verifiable},
          {"checkpoint", backup.checkpoint},
          {"problem", backup.problem ? Json(*backup.problem) : Json(nullptr)}};
}

std::string backupRow(const BackupSummary& backup) {
  // A damaged backup shows its problem alone, without the counts. A sound one reads like "base
  // v1.2.0  2 added, 1 modified, 0 deleted  checkpoint".
  if (backup.problem) return "damaged: " + *backup.problem;
  return "base v" + backup.baseVersion + "  " + std::to_string(backup.added) + " added, " +
         std::to_string(backup.modified) + " modified, " + std::to_string(backup.deleted) + " deleted" +
         (backup.verifiable ? "" : "  (no digests: cannot be checked)") + (backup.checkpoint ? "  checkpoint" : "");
}

int listProjectBackups(const Invocation& call, const ProjectModel& project) {
  const std::vector<BackupSummary> backups = listBackups(*call.vault, project.id);
  std::ostream& out = call.terminal->out();
  // Tested before the empty case, so a project without backups gives an empty array in JSON.
  if (call.json) {
    Json list = Json::array();
    for (const BackupSummary& backup : backups) list.push_back(backupJson(backup));
    printJsonOutput(call, list, "backups");
    return 0;
  }
  if (backups.empty()) {
    // The remark goes to info() while the table goes to out(), which keeps the two apart.
    call.terminal->info() << "No backups of uncommitted work.\n";
    return 0;
  }
  std::vector<std::vector<std::string>> rows;
  for (const BackupSummary& backup : backups) {
    // The dash holds the place of a missing time, so the description stays in the third column.
    rows.push_back({backup.id, backup.createdAt ? backup.createdAt->format(kVersionDatePattern) : "-",
                    backupRow(backup)});
  }
  printTable(out, rows);
  return 0;
}

}  // namespace

// Takes the project, the version and then the files to restore. No question is asked here, unlike
// in runBackups; what was set aside is reported afterwards through the backup notice or the
// "backup" field.
int runRestore(const Invocation& call) {
  const ProjectRepository repository = makeRepository(call);
  const ProjectModel project = findProject(repository, call.arguments[0]);
  const std::string version = typedVersion(call.arguments[1]);
  // Whatever follows the project and the version is the selection. begin() + 2 is valid only with
  // at least two arguments, so the caller must ensure them; with exactly two, restoreFiles
  // receives an empty selection.
  const std::vector<std::string> selection(call.arguments.begin() + 2, call.arguments.end());
  std::optional<fs::path> destination;
  // A relative folder is taken from the current directory: `--to out` run in /srv/work gives
  // /srv/work/out. Without the option `destination` stays unset.
  if (const auto to = call.value("--to")) destination = fs::absolute(pathFromText(*to));

  const RestoreFilesResult result =
      restoreFiles(repository, SnapshotSettings(*call.vault), project, version, selection, destination);
  std::ostream& out = call.terminal->out();
  if (call.json) {
    printJsonOutput(call, Json{{"version", result.version},
                        {"destination", pathText(result.destination)},
                        {"files", result.restored},
                        {"backup", result.backup ? Json(backupId(*result.backup)) : Json(nullptr)},
                        {"changed_meanwhile", concurrentChangesJson(result.meanwhile)}});
    return 0;
  }
  // result.entry decides the wording: when it is set the message speaks of the working folder,
  // otherwise it names the destination.
  call.terminal->info() << restoredFilesMessage(result.restored.size(), result.version)
                        << (result.entry ? " into the working folder.\n" : " into " + pathText(result.destination) + ".\n");
  printBackupNotice(out, result.backup, project, result.meanwhile);
  return 0;
}

// Position 1 is the action (`list` by default) and position 2 the backup's id. The checks run from
// project to action to id, so an unknown action is reported even when the id is missing too, and
// nothing is changed before they have passed.
int runBackups(const Invocation& call) {
  const ProjectRepository repository = makeRepository(call);
  const ProjectModel project = findProject(repository, call.arguments[0]);
  const std::string action = call.argument(1).value_or("list");
  const std::optional<std::string> id = call.argument(2);
  if (action == "list") {
    if (id) throw UsageError("unexpected argument '" + *id + "'");
    return listProjectBackups(call, project);
  }
  if (action != "restore" && action != "delete") {
    throw UsageError("unknown action '" + action + "' (list, restore or delete)");
  }
  if (!id) throw UsageError("backups " + action + " needs the backup's ID (see 'kivo-cli backups <project>')");
  std::ostream& out = call.terminal->out();
  if (action == "delete") {
    // The question comes before deleteBackup and a refusal throws, so a declined delete ends as an
    // error with the backup still in place. --yes is handed to confirm() instead of being tested
    // here.
    if (!call.terminal->confirm({"Delete backup", "Delete backup " + *id + "? The work it kept cannot be recovered."},
                                call.has("--yes"))) {
      throw InputError("Cancelled; nothing was deleted.");
    }
    deleteBackup(*call.vault, project.id, *id);
    if (call.json) {
      printJsonOutput(call, Json{{"deleted", *id}});
    } else {
      call.terminal->info() << "Deleted backup " << *id << ".\n";
    }
    return 0;
  }
  // Asked before restoreBackup for the same reason: a refusal leaves by the exception, with the
  // working folder untouched.
  if (!call.terminal->confirm({"Restore backup", "Put the files of backup " + *id +
                                                     " back into the working folder? What they replace is backed "
                                                     "up first."},
                              call.has("--yes"))) {
    throw InputError("Cancelled; nothing was changed.");
  }
  const BackupRestoreResult result = restoreBackup(repository, project, *id);
  if (call.json) {
    // "backup" is about the files that were replaced, not the backup being restored, whose id is
    // in "id"; it is null when the result names none.
    printJsonOutput(call, Json{{"id", result.id},
                        {"files", result.restored},
                        {"removed", result.removed},
                        {"backup", result.backup ? Json(backupId(*result.backup)) : Json(nullptr)},
                        {"changed_meanwhile", concurrentChangesJson(result.meanwhile)}});
    return 0;
  }
  // A restore can remove files as well as write them, so the two counts are given separately.
  call.terminal->info() << result.entry.message << ": " << counted(static_cast<std::int64_t>(result.restored.size()), "file")
      << " written, " << counted(static_cast<std::int64_t>(result.removed.size()), "file") << " removed.\n";
  printBackupNotice(out, result.backup, project, result.meanwhile);
  return 0;
}

}  // namespace kivo::cli
