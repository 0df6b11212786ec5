// The commands about a project's versions and working folder: create, status,
// commit, log, diff, rollback, clean, verify (and repair), disk usage and
// pruning.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/lookup.h"
#include "cli/option_values.h"
#include "cli/output.h"
#include "cli/terminal.h"
#include "core/filesystem/space_used.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "core/vault/vault.h"
#include "domain/services/change_detection_service.h"
#include "domain/services/file_jobs.h"
#include "domain/services/ignored_files.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/vault_recovery.h"
#include "domain/services/version_catalogue.h"
#include "domain/workflows/backups.h"
#include "domain/workflows/commit.h"
#include "domain/workflows/create_project.h"
#include "domain/workflows/loss_preview.h"
#include "domain/workflows/maintenance.h"
#include "domain/workflows/prune_request.h"
#include "domain/workflows/repair.h"
#include "domain/workflows/rollback.h"
#include "domain/workflows/state_comparison.h"
#include "domain/workflows/uncommitted_flag.h"

namespace fs = std::filesystem;

namespace kivo::cli {

namespace {

// The records as JSON; without `withDigests`, each without its "file_hashes".
Json versionList(const std::vector<VersionModel>& list, bool withDigests = true) {
  Json json = Json::array();
  for (const auto& version : list) {
    Json record = version.toJson();
    if (!withDigests) record.erase("file_hashes");
    json.push_back(std::move(record));
  }
  return json;
}

// Formats through DiskUsage, so the sizes in commit and log read the way du prints them.
std::string sizeText(std::int64_t bytes) { return DiskUsage{bytes, 0}.readable(); }


// The ids of the goals to complete (exact or a unique prefix of an active goal).
std::vector<std::string> goalsToComplete(const std::vector<GoalModel>& goals, const std::vector<std::string>& given,
                                         VersionBump& bump, bool bumpChosen) {
  std::vector<std::string> ids;
  for (const std::string& selector : given) {
    const GoalModel& goal = findGoal(goals, selector);
    // A closed goal fails the whole command here, before the commit has begun.
    if (goal.isClosed()) throw InputError("Goal \"" + goal.title + "\" is not open.");
    // The same goal may be given twice, say by its id and by a prefix; it is completed once and
    // weighs on the bump once.
    if (std::find(ids.begin(), ids.end(), goal.id) != ids.end()) continue;
    ids.push_back(goal.id);
    // `bump` is both input and output: each goal works on the value the one before it left. A bump
    // the user chose is left as it is, whatever the goals would ask for.
    if (!bumpChosen) bump = bumpAfterCheckingGoal(bump, goal);
  }
  return ids;
}

Json changesJson(const ChangeSummary& summary) {
  Json added = Json::array(), modified = Json::array(), deleted = Json::array();
  // An unknown size is written as 0, and below an unknown hash as an empty string, so the keys are
  // present in each entry of their list. Deleted files carry only their path.
  for (const auto& c : summary.added) added.push_back({{"path", c.path}, {"size_bytes", c.sizeBytes.value_or(0)}});
  for (const auto& c : summary.modified) {
    modified.push_back({{"path", c.path}, {"size_bytes", c.sizeBytes.value_or(0)}, {"hash", c.hash.value_or("")}});
  }
  for (const auto& c : summary.deleted) deleted.push_back({{"path", c.path}});
  const IgnoredTally& ignored = summary.ignored;
  return {{"added", added},
          {"modified", modified},
          {"deleted", deleted},
          {"ignored", {{"files", ignored.files}, {"folders", ignored.folders}, {"patterns", ignored.patterns}}}};
}

// The integrity summary, then every problem when the summary shows only some.
void printIntegrity(std::ostream& out, const IntegrityReport& report) {
  out << integritySummary(report) << "\n";
  // Up to 3 problems the summary stands alone. With 4, all 4 are listed, not just the fourth.
  if (report.problems.size() > 3) {
    for (const std::string& problem : report.problems) out << "  " << problem << "\n";
  }
}

Json repairsJson(const std::vector<StoredFileRepair>& repairs) {
  Json list = Json::array();
  for (const StoredFileRepair& repair : repairs) {
    // "source" starts as null and is replaced only when the repair has a source, so a reader of
    // the JSON finds the key either way.
    Json item{{"path", repair.path}, {"versions", repair.versions}, {"source", nullptr}};
    if (repair.source) item["source"] = repairSourceText(repair);
    list.push_back(std::move(item));
  }
  return list;
}

char changeLetter(FileChangeType type) {
  // There is no default case, so compilers that warn about unhandled enumerators can point here
  // when a change type is added. Until it gets its own case, a new type would print as 'D'.
  switch (type) {
    case FileChangeType::added: return 'A';
    case FileChangeType::modified: return 'M';
    case FileChangeType::deleted: break;
  }
  return 'D';
}


// Version, date and message of each, for previews.
Json versionSummaries(const std::vector<VersionModel>& list) {
  Json json = Json::array();
  for (const auto& version : list) {
    json.push_back({{"version", version.version}, {"created_at", version.createdAt.toIso()}, {"message", version.message}});
  }
  return json;
}

void printRollbackPreview(const Invocation& call, const RollbackPreview& preview) {
  // The preview goes to out() rather than info(): it is the result the user asked for, so --quiet
  // does not drop it.
  std::ostream& out = call.terminal->out();
  if (call.json) {
    printJsonOutput(call, Json{{"target", preview.target},
                        {"discarded", versionSummaries(preview.discarded)},
                        {"working_files_changed", preview.workingFilesChanged},
                        {"uncommitted_changes", preview.uncommittedChanges}});
    return;
  }
  out << "Rolling back to v" << preview.target << " would:\n";
  if (preview.discarded.empty()) {
    out << "  discard no version\n";
  } else {
    out << "  discard " << counted(static_cast<std::int64_t>(preview.discarded.size()), "version") << ": "
        << namedVersions(preview.discarded) << "\n";
  }
  out << "  change " << counted(static_cast<std::int64_t>(preview.workingFilesChanged), "working file") << "\n";
  // The backup line appears only when there are uncommitted changes; the JSON above gives the
  // number even when it is 0.
  if (preview.uncommittedChanges > 0) {
    out << "  first back up " << counted(static_cast<std::int64_t>(preview.uncommittedChanges), "uncommitted change")
        << "\n";
  }
  out << "Nothing was changed (--dry-run).\n";
}

// Returns the command's exit status, so runPrune() can end a dry run by returning this call.
int printPrunePreview(const Invocation& call, const PrunePreview& preview) {
  std::ostream& out = call.terminal->out();
  if (call.json) {
    printJsonOutput(call, Json{{"deleted", versionSummaries(preview.deleted)},
                        {"kept", preview.kept},
                        {"protected_version", preview.protectedVersion}});
    return 0;
  }
  // Both branches leave the sentence open; the line after them adds the number of versions left
  // and closes it.
  if (preview.deleted.empty()) {
    out << "Would delete no version";
  } else {
    out << "Would delete " << counted(static_cast<std::int64_t>(preview.deleted.size()), "version") << ": "
        << namedVersions(preview.deleted);
  }
  out << " (" << counted(static_cast<std::int64_t>(preview.kept), "version") << " left; the current version v"
      << preview.protectedVersion << " is always kept).\nNothing was changed (--dry-run).\n";
  return 0;
}

}  // namespace

int runCreate(const Invocation& call) {
  const std::string folder = call.arguments[0];
  // Without --name, the name is suggested from the absolute, normalised path, so relative parts do
  // not end up in it: "site/../docs" typed in /work is read as /work/docs. The location itself is
  // passed on as it was typed.
  NewProjectForm form{
      .name = call.value("--name").value_or(suggestedProjectName(pathText(fs::absolute(pathFromText(folder)).lexically_normal()))),
      .description = call.value("--description").value_or(""),
      .location = folder,
      .initialVersion = call.value("--version").value_or("1.0.0"),
      .tags = call.value("--tags").value_or("")};
  ProjectModel project;
  {
    // The inner block ends the progress line before anything is printed; `project` is declared
    // outside so that it outlives the block. The other commands here use the same arrangement.
    const Progress progress(*call.terminal, "Taking the first snapshot");
    project = createProject(makeRepository(call), SnapshotSettings(*call.vault), form, progress.control());
  }
  if (call.json) {
    printJsonOutput(call, project.toJson());
  } else {
    call.terminal->info() << "Created project " << project.name << " (" << project.id << ") at v"
                         << project.currentVersion << ", tracking " << project.path << "\n";
  }
  return 0;
}

int runStatus(const Invocation& call) {
  const ProjectRepository repository = makeRepository(call);
  ProjectScan scan{.project = findProject(repository, call.arguments[0]), .changes = {}};
  // Recovery can change the project's record, including which version is current. The record is
  // then read again by id, because a scan with the old one could compare the folder against the
  // wrong version.
  if (recoverBeforeReading(*call.vault, scan.project.id, scan.project.currentVersion)) {
    scan.project = findProject(repository, scan.project.id);  // as recovery left it
  }
  {
    const Progress progress(*call.terminal, "Scanning the working folder");
    scan.changes = scanAgainstCurrentVersion(*call.vault, scan.project);
  }
  try {
    // The project list shows the flag; keep it as true as the desktop app does.
    storeScannedFlag(repository, scan);
  } catch (const std::exception&) {
    // a status is a read: a vault that cannot take the flag now does not fail it
  }
  const ProjectModel& project = scan.project;
  const ChangeSummary& summary = scan.changes;
  std::ostream& out = call.terminal->out();
  // Worked out before the output is chosen, so JSON and text end with the same exit status for the
  // same differences.
  const int status = differencesStatus(call, summary.hasChanges());
  if (call.json) {
    printJsonOutput(call, changesJson(summary));
    return status;
  }
  if (!summary.hasChanges()) {
    call.terminal->info() << "No changes against v" << project.currentVersion << ".\n";
  }
  // Change lines go to out() and survive --quiet, while the "No changes" and ignored-files lines
  // go to info() and do not. A quiet status with no changes therefore prints nothing.
  for (const FileChange& change : summary.all()) out << changeLetter(change.type) << ' ' << change.path << "\n";
  if (!summary.ignored.empty()) call.terminal->info() << ignoredFilesLine(summary.ignored) << "\n";
  return status;
}

int runCommit(const Invocation& call) {
  const ProjectRepository repository = makeRepository(call);
  const SnapshotSettings versions(*call.vault);
  const ProjectModel project = findProject(repository, call.arguments[0]);

  // --message must be present by now: its value is taken without a check, unlike the optional tags
  // and note.
  CommitRequest request{.message = *call.value("--message"),
                        .tags = call.value("--tags").value_or(""),
                        .authorNote = call.value("--note").value_or("")};
  const auto bump = call.value("--bump");
  if (bump) request.bump = parseBump(*bump);
  // Typed paths are converted first because they are later compared with the scan's paths as plain
  // strings.
  for (const std::string& path : call.values("--exclude")) request.excludedPaths.push_back(typedRelativePath(path));
  if (call.has("--complete")) {
    // Goals are looked up only with --complete. request.bump is passed by reference and may come
    // back changed, so an explicit --bump has to be parsed into it first; bump.has_value() then
    // keeps the goals from altering it.
    request.goalsToComplete =
        goalsToComplete(repository.loadGoals(project.id), call.values("--complete"), request.bump, bump.has_value());
  }
  // Checked before the scan, so a message that is refused does not cost the user a wait over a
  // large folder.
  checkCommitMessage(request);

  // Calling the lambda on the spot lets the result be const and ends the progress line before the
  // output below.
  const CommitResult result = [&] {
    Progress progress(*call.terminal, "Scanning the working folder");
    // commitChanges() hands this callback the changes of its own scan, so exclusions are tested
    // against what is being committed and not against an earlier status. Throwing from it leaves
    // the progress at the scanning phase; only when each path has matched does the line move on to
    // copying.
    return commitChanges(repository, versions, project.id, request, [&](const ChangeSummary& fresh) {
      const std::vector<FileChange> changes = fresh.all();
      for (const std::string& path : request.excludedPaths) {
        if (std::none_of(changes.begin(), changes.end(), [&](const FileChange& c) { return c.path == path; })) {
          throw InputError("--exclude " + path + ": not a changed file (see 'kivo-cli status').");
        }
      }
      progress.phase("Copying files");
    }, progress.control());
  }();
  if (call.json) {
    printJsonOutput(call, result.version.toJson());
  } else {
    call.terminal->info() << result.entry.message << " (" << counted(result.version.fileCount, "file") << ", "
                         << sizeText(result.version.totalSizeBytes) << ")\n";
  }
  return 0;
}

int runLog(const Invocation& call) {
  if (call.argument(1)) return runFileLog(call);
  // A call with a PATH has already gone to runFileLog(), so --unified seen here has no file to
  // apply to.
  if (call.has("--unified")) throw UsageError("--unified needs a PATH");
  const ProjectModel project = findProject(makeRepository(call), call.arguments[0]);
  // The digests of every record are read only when asked for: a list needs
  // a few hundred bytes of each.
  const bool withDigests = call.json && call.has("--files");
  const VersionCatalogue catalogue{SnapshotSettings(*call.vault)};
  // The full records are loaded only for JSON with --files; otherwise the summaries do, and
  // versionList() leaves "file_hashes" out. Asking for the digests there without loading them here
  // would put incomplete records in the output.
  std::vector<VersionModel> list =
      withDigests ? catalogue.listVersions(project.id) : catalogue.listVersionSummaries(project.id);
  // Reversed once, ahead of the branch, so JSON and the table share one order.
  std::reverse(list.begin(), list.end());
  std::ostream& out = call.terminal->out();
  if (call.json) {
    printJsonOutput(call, versionList(list, withDigests), "versions");
    return 0;
  }
  if (list.empty()) call.terminal->info() << "No versions yet.\n";
  std::vector<std::vector<std::string>> rows;
  for (const VersionModel& version : list) {
    // The first column holds "*" for the project's current version and a space for the others,
    // which keeps the columns in line.
    rows.push_back({version.version == project.currentVersion ? "*" : " ", "v" + version.version,
                    version.createdAt.format(kVersionDatePattern), counted(version.fileCount, "file"),
                    sizeText(version.totalSizeBytes), version.message});
  }
  printTable(out, rows);
  return 0;
}

int runRollback(const Invocation& call) {
  const ProjectRepository repository = makeRepository(call);
  const SnapshotSettings versions(*call.vault);
  const ProjectModel found = findProject(repository, call.arguments[0]);
  const std::string target = typedVersion(call.arguments[1]);
  std::ostream& out = call.terminal->out();
  // A dry run returns before the target check, the question and the rollback below, so it never
  // prompts, with or without --yes.
  if (call.has("--dry-run")) {
    printRollbackPreview(call, previewRollback(repository, versions, found, target));
    return 0;
  }
  // From here on the record returned by the check is used, not the one found first: the preview,
  // the rollback and the "from" version in the message must all speak of the same state.
  const ProjectModel project = checkRollbackTarget(repository, versions, found.id, target);
  // The preview is computed only when a question will be asked. --yes has been dealt with by then,
  // which is why confirm() is told false.
  if (!call.has("--yes") &&
      !call.terminal->confirm(rollbackConfirmation(previewRollback(repository, versions, project, target)), false)) {
    throw InputError("Cancelled; nothing was changed.");
  }
  RollbackResult result;
  {
    const Progress progress(*call.terminal, "Restoring v" + target);
    // byCaller leaves the discarded snapshots for this function to remove, so the call to
    // removeDiscardedVersions() at the end belongs to this choice and must stay with it.
    result = rollback(repository, versions, project, target, progress.control(), DiscardedRemoval::byCaller);
  }
  if (call.json) {
    Json json = result.project.toJson();
    // Null when the rollback made no backup; the key is there in both cases.
    json["backup"] = result.backup ? Json(backupId(*result.backup)) : Json(nullptr);
    json["changed_meanwhile"] = concurrentChangesJson(result.meanwhile);
    printJsonOutput(call, json);
  } else {
    // "from": the version this command read as current, which the rollback
    // checked was still current before discarding anything above the target.
    call.terminal->info() << result.entry.message << " from v" << project.currentVersion << "; "
                          << counted(static_cast<std::int64_t>(result.remaining.size()), "version") << " left.\n";
    // Printed on out(), so --quiet does not hide the notice about the user's backed-up work.
    printBackupNotice(out, result.backup, project, result.meanwhile);
  }
  // The result is shown before the discarded snapshots, already out of the
  // catalogue under trash names, are removed; a run killed meanwhile leaves
  // them to the next writer's recovery.
  out.flush();
  removeDiscardedVersions(result.discarded);
  return 0;
}

int runClean(const Invocation& call) {
  const ProjectRepository repository = makeRepository(call);
  const ProjectModel project = findProject(repository, call.arguments[0]);
  // The question needs no preview here, so --yes goes straight to confirm(), which returns true
  // without asking. With neither --yes nor a terminal it throws UsageError, and nothing has been
  // touched.
  if (!call.terminal->confirm(cleanWorkingTreeConfirmation(), call.has("--yes"))) {
    throw InputError("Cancelled; nothing was changed.");
  }
  CleanResult result;
  {
    const Progress progress(*call.terminal, "Restoring v" + project.currentVersion);
    result = cleanWorkingTree(repository, SnapshotSettings(*call.vault), project);
  }
  std::ostream& out = call.terminal->out();
  if (call.json) {
    printJsonOutput(call, Json{{"version", project.currentVersion},
                        {"backup", result.backup ? Json(backupId(*result.backup)) : Json(nullptr)},
                        {"changed_meanwhile", concurrentChangesJson(result.meanwhile)}});
    return 0;
  }
  call.terminal->info() << "Working tree restored.\n";
  // Said only in text; in JSON a null "backup" tells the same.
  if (!result.backup) call.terminal->info() << "There were no uncommitted changes to back up.\n";
  printBackupNotice(out, result.backup, project, result.meanwhile);
  return 0;
}

int runVerify(const Invocation& call) {
  const FoundProject project = findAnyProject(makeRepository(call), call.arguments[0]);
  // A check that may repair holds the write lock once for both.
  std::optional<VaultLock> repairing;
  // The optional lives until the function returns, so the lock spans the check, the repair and the
  // output. Moving it into an inner block would let another writer in between finding the problems
  // and repairing them. Without --repair it stays empty and verifying takes no write lock here.
  if (call.has("--repair")) repairing.emplace(lockProjectForWriting(*call.vault, project.id));
  IntegrityReport report;
  {
    const Progress progress(*call.terminal, "Verifying snapshots");
    report = SnapshotIntegrity(SnapshotSettings(*call.vault)).verifyIntegrity(project.id, progress.control());
  }
  std::ostream& out = call.terminal->out();
  // "problems" keeps the result of the first check. A repair adds its own keys beside it, so the
  // output shows the state before and after.
  Json json{{"versions_verified", report.versionsVerified}, {"problems", report.problems}};
  // A check that found nothing is informational; problems are not.
  if (!call.json) printIntegrity(report.isValid() ? call.terminal->info() : out, report);
  // When the check finds nothing, the repair is skipped and the JSON has no "repaired",
  // "unrepaired" or "problems_after".
  if (call.has("--repair") && !report.isValid()) {
    RepairResult repair;
    {
      const Progress progress(*call.terminal, "Repairing snapshots");
      repair = repairProject(makeRepository(call), SnapshotSettings(*call.vault), project.id);
    }
    // Replaces the first report, so the exit status tells how the project is left: 2 problems that
    // were both repaired end with 0, one that remains ends with 1.
    report = repair.after;
    json["repaired"] = repairsJson(repair.report.repaired);
    json["unrepaired"] = repairsJson(repair.report.unrepaired);
    json["problems_after"] = report.problems;
    if (!call.json) {
      for (const StoredFileRepair& file : repair.report.repaired) {
        call.terminal->info() << "Repaired " << repairedFileText(file) << " from " << repairSourceText(file) << "\n";
      }
      for (const StoredFileRepair& file : repair.report.unrepaired) {
        // A file that could not be repaired goes to out(), so it shows even with --quiet; the
        // repaired ones are informational.
        out << "Could not repair " << repairedFileText(file) << ": no copy holds its recorded digest\n";
      }
      printIntegrity(report.isValid() ? call.terminal->info() : out, report);
    }
  }
  if (call.json) printJsonOutput(call, json);
  return report.isValid() ? 0 : 1;
}

int runDu(const Invocation& call) {
  const bool vault = call.has("--all");
  // The two contradict each other. Giving neither is allowed and measures the current folder's
  // project.
  if (vault && call.argument(0)) throw UsageError("give either <project> or --all");
  DiskUsage usage;
  {
    const Progress progress(*call.terminal, "Measuring");
    if (vault) {
      // A vault nothing was written to yet uses nothing.
      if (const fs::path root = call.vault->root(); fs::exists(root)) {
        const SpaceUsed used = measureSpaceUsed(root, call.vault->pool());
        usage = {used.bytes, used.files};
      }
    } else {
      // With no argument, the selector for the current folder's project goes through findProject()
      // like one that was typed.
      const std::string project = call.argument(0).value_or(std::string(kCurrentFolderProject));
      usage = VersionCatalogue(SnapshotSettings(*call.vault)).calculateProjectUsage(
          findProject(makeRepository(call), project).id);
    }
  }
  std::ostream& out = call.terminal->out();
  if (call.json) {
    printJsonOutput(call, Json{{"bytes", usage.bytes}, {"files", usage.files}, {"readable", usage.readable()}});
  } else if (vault) {
    out << usage.readable() << " used by the local Kivo vault (" << usage.files << " files).\n";
  } else {
    out << usage.readable() << "\n" << usage.files << " files in the Kivo vault.\n";
  }
  return 0;
}

int runPrune(const Invocation& call) {
  // Each has() adds 0 or 1: --keep with --versions makes 2 and none of the three makes 0, and both
  // are refused.
  const int modes = call.has("--keep") + call.has("--older-than") + call.has("--versions");
  if (modes != 1) throw UsageError("give exactly one of --keep, --older-than and --versions");
  const ProjectRepository repository = makeRepository(call);
  const SnapshotSettings versions(*call.vault);
  const ProjectModel project = findProject(repository, call.arguments[0]);
  const bool yes = call.has("--yes");
  const bool dryRun = call.has("--dry-run");

  PruneRequest request;
  std::string notice;
  if (auto keep = call.value("--keep")) {
    request = {.kind = PruneRequest::Kind::keepNewest, .count = parsePositiveNumber(*keep, "--keep")};
    // The notice is worded here, where the mode is known, but printed only after prune() has
    // returned, so its past tense holds by then.
    notice = "Kept newest " + counted(request.count, "version") + ".";
  } else if (auto days = call.value("--older-than")) {
    request = {.kind = PruneRequest::Kind::olderThanDays, .count = parsePositiveNumber(*days, "--older-than")};
    notice = "Removed versions older than " + std::to_string(request.count) + " days.";
  } else {
    // Exactly one mode was given and it is neither of the two above, so --versions has a value to
    // take.
    for (const std::string& item : splitCommaList(*call.value("--versions"))) {
      const std::string version = typedVersion(item);
      // Compared after typedVersion(), so spellings it turns into the same version count once.
      // "1.0.0,1.0.0,1.1.0" leaves two entries, and the notice says 2.
      if (std::find(request.versions.begin(), request.versions.end(), version) == request.versions.end()) {
        request.versions.push_back(version);
      }
    }
    // An empty selection is a usage error, so prune() never receives a list of versions that names
    // none.
    if (request.versions.empty()) throw UsageError("--versions needs at least one version");
    notice = "Removed " + std::to_string(request.versions.size()) + " version(s).";
  }
  // Comes before the question, so a dry run deletes nothing even together with --yes.
  if (dryRun) return printPrunePreview(call, previewPrune(repository, versions, project, request));
  // Asks before deleting what the preview names; nothing to delete needs no question.
  if (!yes) {
    const auto question = pruneQuestion(request, previewPrune(repository, versions, project, request));
    if (question && !call.terminal->confirm(*question, false)) throw InputError("Cancelled; nothing was deleted.");
  }
  // prune() returns the versions that remain, not those it deleted; the JSON lists them and the
  // text gives their number.
  const std::vector<VersionModel> left = prune(repository, versions, project, request);
  if (call.json) {
    printJsonOutput(call, versionList(left), "versions");
  } else {
    call.terminal->info() << notice << " " << counted(static_cast<std::int64_t>(left.size()), "version") << " left.\n";
  }
  return 0;
}

}  // namespace kivo::cli
