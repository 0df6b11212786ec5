// The commands about whole projects: listing, showing, notes, history,
// notifications, transfer and deletion.

#include <filesystem>
#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/lookup.h"
#include "cli/option_values.h"
#include "cli/output.h"
#include "cli/terminal.h"
#include "core/filesystem/file_io.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "domain/services/project_tools_service.h"
#include "domain/workflows/backups.h"
#include "domain/workflows/import_project.h"
#include "domain/workflows/maintenance.h"
#include "domain/workflows/notifications.h"

namespace fs = std::filesystem;

namespace kivo::cli {

namespace {

constexpr std::size_t kDefaultHistoryLimit = 50;

// Uses the counts held by the model instead of counting goals, so they are only as current as the
// project passed in.
std::string goalCounts(const ProjectModel& p) {
  return std::to_string(p.openGoalsCount) + " open · " + std::to_string(p.overdueGoalsCount) + " overdue · " +
         std::to_string(p.inProgressGoalsCount) + " in progress · " + std::to_string(p.completedGoalsCount) +
         " completed · " + std::to_string(p.goalsDueThisWeekCount) + " due this week";
}

// The list of projects and the display of a single one share this shape, with the file and reason
// nested under "damaged".
Json damagedJson(const DamagedProject& damaged) {
  return {{"id", damaged.id},
          {"name", damaged.name},
          {"damaged", {{"file", pathText(damaged.file)}, {"reason", damaged.reason}}}};
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

}  // namespace

int runProjects(const Invocation& call) {
  std::ostream& out = call.terminal->out();
  ProjectListing listing;
  {
    // The scope ends the progress display before the listing is printed.
    const Progress progress(*call.terminal, "Scanning working folders");
    listing = makeRepository(call).loadProjectListing();
  }
  if (call.json) {
    Json list = Json::array();
    for (const auto& project : listing.projects) list.push_back(project.toJson());
    for (const auto& damaged : listing.damaged) list.push_back(damagedJson(damaged));
    printJsonOutput(call, list, "projects");
    return 0;
  }
  // Both lists must be empty: a vault that holds only damaged projects still gets its table.
  if (listing.projects.empty() && listing.damaged.empty()) {
    call.terminal->info() << "No projects yet. Register a folder with 'kivo-cli create <folder>'.\n";
    return 0;
  }
  std::vector<std::vector<std::string>> rows{{"ID", "NAME", "VERSION", "VERSIONS", "STATUS", "LAST OPENED", "PATH"}};
  for (const auto& p : listing.projects) {
    rows.push_back({shortId(p.id), p.name, p.currentVersion, std::to_string(p.versionCount),
                    p.hasUncommittedChanges ? "uncommitted" : "clean",
                    p.lastOpenedAt.format(kShortDatePattern), p.path});
  }
  // A damaged record has no versions or dates to show. The empty cells keep the row aligned, and
  // the last column names the unreadable file in place of a working folder.
  for (const auto& d : listing.damaged) rows.push_back({shortId(d.id), d.name, "", "", "damaged", "", pathText(d.file)});
  printTable(out, rows);
  // The table has room only for short ids and no reasons, so each damaged project is explained
  // again below it, with the full id in the suggested commands.
  for (const auto& d : listing.damaged) {
    out << "\nProject " << (d.name.empty() ? d.id : d.name) << " cannot be read: " << pathText(d.file) << ": "
        << d.reason << "\n(It can still be checked with 'kivo-cli verify " << d.id << "' or removed with 'kivo-cli delete "
        << d.id << "'.)\n";
  }
  return 0;
}

int runShow(const Invocation& call) {
  const ProjectRepository repository = makeRepository(call);
  // findAnyProject is used here, not findProject, because a damaged project should be shown and
  // not refused.
  const FoundProject found = findAnyProject(repository, call.arguments[0]);
  std::ostream& out = call.terminal->out();
  if (found.damage) {
    if (call.json) {
      printJsonOutput(call, damagedJson(*found.damage));
    } else {
      out << (found.name.empty() ? found.id : found.name) << "\n";
      printTable(out, {{"  id", found.id}, {"  status", "damaged"}, {"  file", pathText(found.damage->file)},
                       {"  reason", found.damage->reason}});
    }
    // The details were printed, but the exit code is still 1, so a script can tell a damaged
    // project from a readable one.
    return 1;
  }
  // Without damage `record` is set. It is the record as stored, so its derived fields are brought
  // up to date before they are shown.
  const ProjectModel project = repository.refreshDerivedState(*found.record);
  if (call.json) {
    printJsonOutput(call, project.toJson());
    return 0;
  }
  out << project.name << "\n";
  printTable(out, {
                      {"  id", project.id},
                      {"  path", project.path},
                      {"  description", project.description},
                      {"  version", "v" + project.currentVersion + " (" + counted(project.versionCount, "version") + ")"},
                      {"  tags", joined(project.tags)},
                      {"  status", project.hasUncommittedChanges ? "uncommitted changes" : "clean"},
                      {"  goals", goalCounts(project)},
                      {"  created", project.createdAt.format(kVersionDatePattern)},
                      {"  last opened", project.lastOpenedAt.format(kVersionDatePattern)},
                  });
  return 0;
}

int runNotes(const Invocation& call) {
  // Refused before the repository is opened, so that neither text is saved.
  if (call.has("--set") && call.has("--file")) throw UsageError("give either --set or --file, not both");
  const ProjectRepository repository = makeRepository(call);
  const ProjectModel project = findProject(repository, call.arguments[0]);
  std::ostream& out = call.terminal->out();
  if (auto text = call.value("--set")) {
    repository.saveNotes(project.id, *text);
  } else if (auto file = call.value("--file")) {
    repository.saveNotes(project.id, readFile(pathFromText(*file)));
  } else if (!call.json) {
    // Printed with no line feed added, so that output redirected to a file can be given back
    // through --file without gaining a line.
    out << repository.loadNotes(project.id);
    return 0;
  }
  // Reached after a save and also for a plain --json call. The text is loaded again, so the output
  // shows what the repository now holds and not what was passed in.
  if (call.json) printJsonOutput(call, Json{{"text", repository.loadNotes(project.id)}});
  return 0;
}

int runHistory(const Invocation& call) {
  const auto limit = call.value("--limit");
  // parsePositiveNumber accepts only numbers above 0, so the cast cannot turn a negative value
  // into a huge count.
  const std::size_t count =
      limit ? static_cast<std::size_t>(parsePositiveNumber(*limit, "--limit")) : kDefaultHistoryLimit;
  const ProjectRepository repository = makeRepository(call);
  const ProjectModel project = findProject(repository, call.arguments[0]);
  const std::vector<HistoryEntry> entries = repository.loadHistory(project.id, count);
  std::ostream& out = call.terminal->out();
  if (call.json) {
    Json list = Json::array();
    for (const auto& entry : entries) list.push_back(entry.toJson());
    printJsonOutput(call, list, "entries");
    return 0;
  }
  std::vector<std::vector<std::string>> rows;
  for (const auto& entry : entries) {
    rows.push_back({entry.timestamp.format(kActivityDatePattern), std::string(name(entry.type)), entry.message});
  }
  // No return is needed here: printTable writes nothing when there are no rows. This table has no
  // heading row either.
  if (rows.empty()) call.terminal->info() << "No activity yet.\n";
  printTable(out, rows);
  return 0;
}

int runNotifications(const Invocation& call) {
  std::vector<AppNotification> notifications;
  {
    // As in runProjects, the scan runs in its own scope, so the progress display is over before
    // the results appear.
    const Progress progress(*call.terminal, "Scanning working folders");
    notifications = deriveNotifications(makeRepository(call));
  }
  std::ostream& out = call.terminal->out();
  if (call.json) {
    Json list = Json::array();
    for (const auto& notification : notifications) list.push_back(notificationJson(notification));
    printJsonOutput(call, list, "notifications");
    return 0;
  }
  if (notifications.empty()) {
    call.terminal->info() << "You\u2019re all caught up\nNo active deadlines or project alerts.\n";
    return 0;
  }
  std::vector<std::vector<std::string>> rows;
  for (const auto& n : notifications) {
    rows.push_back({std::string(label(n.kind)), n.title, n.message,
                    n.projectName + " · " + n.date.format(kShortDatePattern)});
  }
  printTable(out, rows);
  return 0;
}

int runExport(const Invocation& call) {
  const ProjectRepository repository = makeRepository(call);
  const ProjectModel project = findProject(repository, call.arguments[0]);
  fs::path destination = pathFromText(call.arguments[1]);
  // A folder as destination gets the proposed file name inside it.
  if (fs::is_directory(destination)) destination /= pathFromText(proposedExportFileName(project.name));
  {
    const Progress progress(*call.terminal, "Writing archive");
    ProjectToolsService(*call.vault).exportVaultProject(project.id, destination, progress.control());
  }
  // `destination` is the final file by now, so someone who gave a folder learns which name was
  // chosen inside it.
  if (call.json) {
    printJsonOutput(call, Json{{"path", pathText(destination)}});
  } else {
    call.terminal->info() << "Exported to " << pathText(destination) << "\n";
  }
  return 0;
}

int runImport(const Invocation& call) {
  // The two options are different answers to the same question, which folder the imported project
  // is to track, so giving both is refused before the archive is touched.
  if (call.has("--path") && call.has("--adopt-existing")) {
    throw UsageError("give either --path or --adopt-existing, not both");
  }
  ImportOptions options{.adoptExistingFolder = call.has("--adopt-existing")};
  if (auto folder = call.value("--path")) options.workingFolder = *folder;
  std::string id;
  try {
    // Progress lives inside the try block, so when the import throws it is destroyed before a
    // handler runs, and the handlers' messages do not mix with it.
    const Progress progress(*call.terminal, "Unpacking archive");
    // The control belongs to `progress`, so `options` must not be used for another import after
    // this block.
    options.control = progress.control();
    id = importProject(makeRepository(call), pathFromText(call.arguments[0]), options);
  } catch (const FolderInUseError& error) {
    // The engine's error becomes one that also carries advice, since only the command line knows
    // which options would resolve it.
    throw AdvisedFailure(displayText(error), "Run again with --path DIR to track another folder, or with "
                                             "--adopt-existing to track " + pathText(error.folder()) + " as it is.");
  } catch (const AlreadyImportedError& done) {
    // What was asked for is done: the earlier, interrupted import completed.
    if (call.json) {
      // "already_imported" appears only in this case; a fresh import prints just the id.
      printJsonOutput(call, Json{{"id", done.id()}, {"already_imported", true}});
    } else {
      call.terminal->info() << done.message() << "\n";
    }
    return 0;
  }
  if (call.json) {
    printJsonOutput(call, Json{{"id", id}});
  } else {
    call.terminal->info() << "Imported project " << id << ".\n";
  }
  return 0;
}

int runDelete(const Invocation& call) {
  const ProjectRepository repository = makeRepository(call);
  // Damaged projects are accepted too, so that they can be removed; `record` may therefore be
  // empty below.
  const FoundProject project = findAnyProject(repository, call.arguments[0]);
  if (call.has("--keep-backups") && call.has("--delete-backups")) {
    throw UsageError("give at most one of --keep-backups and --delete-backups");
  }
  // Nothing has been changed up to here, so a refusal can truthfully say that nothing was deleted.
  if (!call.terminal->confirm(deleteProjectConfirmation(), call.has("--yes"))) {
    throw InputError("Cancelled; nothing was deleted.");
  }
  // Backups hold work no version has: never delete them without being told.
  const std::size_t backups = countBackups(*call.vault, project.id);
  // With no backups the choice stays `remove` and no question is asked. With 2 backups,
  // --keep-backups gives `keep`, --delete-backups gives `remove`, and neither leads to the
  // question below.
  BackupsOnDelete choice = BackupsOnDelete::remove;
  if (call.has("--keep-backups")) {
    choice = BackupsOnDelete::keep;
  } else if (backups > 0 && !call.has("--delete-backups")) {
    const std::string count = counted(static_cast<std::int64_t>(backups), "backup");
    // --yes is not passed on here: it confirms deleting the project, not the loss of its backups.
    // The last text names the two options that settle the matter without a question.
    choice = call.terminal->choose("The project has " + count + " of uncommitted work. Keep them?", true,
                                   "the project has " + count +
                                       " of uncommitted work: pass --keep-backups or --delete-backups")
                 ? BackupsOnDelete::keep
                 : BackupsOnDelete::remove;
  }
  // Holds the folder of the kept backups, or nothing when none were kept; both output forms below
  // depend on that.
  const std::optional<std::filesystem::path> kept = deleteProject(repository, project.id, choice);
  std::ostream& out = call.terminal->out();
  if (call.json) {
    printJsonOutput(call, Json{{"id", project.id}, {"kept_backups", kept ? Json(pathText(*kept)) : Json(nullptr)}});
  } else {
    std::ostream& info = call.terminal->info();
    info << "Deleted project " << (project.name.empty() ? project.id : project.name) << " (" << project.id << ").";
    // The path comes from the record, so for a damaged project this sentence is left out.
    if (project.record) info << " The working folder " << project.record->path << " was not touched.";
    info << "\n";
    // This line goes to out() and not to info() like the rest, as it names where the kept work now
    // is. The count was taken before the deletion.
    if (kept) out << "Kept " << counted(static_cast<std::int64_t>(backups), "backup") << " of uncommitted work in " << pathText(*kept) << "\n";
  }
  return 0;
}

}  // namespace kivo::cli
