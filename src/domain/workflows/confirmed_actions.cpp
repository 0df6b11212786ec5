/*
 * Supplies the wording around confirmed project actions and runs a rollback against the version
 * its preview showed. The three notices for clean, file restore and backup restore share one
 * helper, which adds the backup text to the action's own sentence.
 */
#include "confirmed_actions.h"

#include "core/support/path_text.h"

namespace kivo {
namespace {

// `sentence`, then what the backup notice says, if anything.
std::string withBackupNotice(std::string sentence, const std::optional<WorkingTreeBackup>& backup,
                             const ConcurrentChanges& meanwhile) {
  const std::optional<std::string> notice = backupNotice(backup, meanwhile);
  // The joining space is added only with a notice, so a lone sentence has no trailing blank.
  return notice ? sentence + " " + *notice : sentence;
}

}  // namespace

std::string cleanedNotice(const CleanResult& result) {
  return withBackupNotice("Working tree restored.", result.backup, result.meanwhile);
}

RollbackResult rollbackAsPreviewed(const ProjectRepository& repository, const SnapshotSettings& versions,
                                   const std::string& projectId, const RollbackPreview& preview,
                                   const WorkControl& control, DiscardedRemoval removal) {
  // Only the id and the previewed version are filled in; the other fields keep their defaults, so
  // rollback must not take them for the stored record.
  ProjectModel shown;
  shown.id = projectId;
  shown.currentVersion = preview.currentVersion;
  return rollback(repository, versions, shown, preview.target, control, removal);
}

std::string restoredFilesNotice(const RestoreFilesResult& result) {
  return withBackupNotice(restoredFilesMessage(result.restored.size(), result.version) + ".", result.backup,
                          result.meanwhile);
}

DeleteProjectQuestion deleteProjectQuestion(const Vault& vault, const std::string& projectId) {
  // One count feeds both texts, so the question and its check box cannot disagree on the number of
  // backups.
  const std::size_t backups = countBackups(vault, projectId);
  return {deleteProjectConfirmation(backups), deleteBackupsChoice(backups)};
}

std::string deletedProjectNotice(const std::optional<std::filesystem::path>& kept) {
  return kept ? "Project deleted. Its backups were kept in " + pathText(*kept) + "." : "Project deleted.";
}

std::string restoredBackupNotice(const BackupRestoreResult& result) {
  return withBackupNotice(result.entry.message + ".", result.backup, result.meanwhile);
}

}  // namespace kivo
