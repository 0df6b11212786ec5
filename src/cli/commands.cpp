/*
 * Declares the tool's commands as one table of data: for each command its arguments, its options,
 * its help texts and the function that runs it. The parser matches a typed line against this
 * table, the help texts are made from it, and a parsed Invocation points at the entry it matched,
 * whose function then does the work. Options that several commands share are constants copied into
 * each entry, while the two goal commands get theirs from a function. The vault must be open
 * before a command runs, because its repository is built from it.
 */
#include "cli/commands.h"

namespace kivo::cli {

namespace {

// The empty value name makes this a flag, so no argument after it is taken as its value. Rollback,
// clean, prune, delete and backups share it, which keeps the spelling and the short form the same
// in all of them.
const OptionSpec kYes{"--yes", 'y', "", "do not ask for confirmation"};
// Shared by rollback and prune, the two commands that discard versions.
const OptionSpec kDryRun{"--dry-run", 0, "", "show what would be discarded, change nothing"};
// Shared by status and diff, and looked up by this exact name in differencesStatus(), so renaming
// it here alone would make those commands return 0 whatever they find.
const OptionSpec kExitCode{"--exit-code", 0, "", "exit with 1 when there are differences, 0 when none, 2 on failure"};
// Shared by remote, push and pull. OptionSpec has no field for options that exclude each other, so
// the table does not say how this combines with --password-command.
const OptionSpec kPasswordFile{"--password-file", 0, "FILE", "read the repository's password from FILE"};
const OptionSpec kPasswordCommand{"--password-command", 0, "CMD",
                                  "your own command that prints the password (restic runs it)"};

// The title is the only option whose need differs: goal-add passes true, since a new goal must
// have one, and goal-edit passes false, since an option left out there keeps the stored value. The
// result is returned by value, so each command owns its own list.
std::vector<OptionSpec> goalOptions(bool titleRequired) {
  // The fields are positional: name, short name, value name, help, required, repeatable. Only
  // --title sets the fifth; the others fall back to the defaults, optional and given at most once.
  return {
      {"--title", 0, "T", "the goal's title", titleRequired},
      {"--description", 0, "D", "free text"},
      {"--type", 0, "T", "newFeature, development, bugFix, refactor, documentation or other"},
      {"--priority", 0, "P", "critical, high, medium or low"},
      {"--status", 0, "S", "open, inProgress, completed or cancelled"},
      {"--deadline", 0, "YYYY-MM-DD", "the day the goal is due"},
  };
}

}  // namespace

// Requires call.vault to be set: it is null in a fresh Invocation and is dereferenced here without
// a check, so this may only be called once the vault has been opened.
ProjectRepository makeRepository(const Invocation& call) { return ProjectRepository(*call.vault); }

// The table is a function-local static, built on the first call and shared by all later ones. That
// keeps Invocation::command, a pointer to an entry, valid for as long as commands run.
const std::vector<CommandSpec>& commandTable() {
  // Entries are positional too: name, arguments, options, summary, failure prefix, function, and
  // the text for a stopped command, which is "nothing was changed" when left out. The spelling of
  // the first argument matters. With "<project>" the parser fills in "." when too few arguments
  // are given: diff needs three, so "diff 1.0.0 working" becomes "diff . 1.0.0 working", but "diff
  // 1.0.0 working a.txt" already has three and takes 1.0.0 as the project. With "[project]"
  // nothing is filled in and the command sees the absence itself, which checkpoint and push take
  // to mean every project.
  static const std::vector<CommandSpec> commands{
      {"projects", {}, {}, "List every project, most recently opened first.", "", runProjects},
      {"create",
       {"<folder>"},
       {{"--name", 0, "N", "the project's name (default: the folder's name)"},
        {"--description", 0, "D", "free text"},
        {"--version", 0, "V", "the first version (default 1.0.0)"},
        {"--tags", 0, "a,b", "comma-separated tags"}},
       "Register a folder as a project and take its first snapshot.", "", runCreate,
       "no project was created"},
      {"show", {"<project>"}, {}, "Show one project's record and counts.", "", runShow},
      {"status", {"<project>"}, {kExitCode}, "List uncommitted changes: A added, M modified, D deleted.", "", runStatus},
      {"ignored", {"[project]"}, {},
       "List the files the ignore rules leave out (by default of the current folder's project), each with its "
       "pattern.",
       "", runIgnored},
      {"commit",
       {"<project>"},
       {{"--message", 'm', "MESSAGE", "what changed", true},
        {"--bump", 0, "patch|minor|major", "the increment (default patch, minor for feature goals)"},
        {"--exclude", 0, "PATH", "leave this changed file out", false, true},
        {"--tags", 0, "a,b", "comma-separated tags"},
        {"--note", 0, "TEXT", "a longer author note"},
        {"--complete", 0, "GOAL_ID", "mark this open goal completed", false, true}},
       "Commit the working folder's changes as the next version.", "Commit failed: ", runCommit,
       "nothing was committed"},
      {"log",
       {"<project>", "[PATH]"},
       {{"--unified", 'U', "N", "lines of context around each change (default 3)"},
        {"--files", 0, "", "with --json: each version's file digests too"}},
       "List the versions, newest first (* marks the current one); with PATH (after --), the versions that "
       "changed that file, each with its diff to the version before.",
       "", runLog},
      {"diff",
       {"<project>", "<from>", "<to>", "[PATH]"},
       {{"--all", 0, "", "list unchanged files too"},
        {"--unified", 'U', "N", "lines of context around each change (default 3)"},
        kExitCode},
       "Compare two states (versions or 'working'): the changed files, or one file as a unified diff.",
       "", runDiff},
      {"find", {"<project>", "<pattern>"}, {},
       "List the versions holding paths that match a pattern (*, ?, **, [a-z]), unchanged runs grouped.",
       "", runFind},
      {"restore",
       {"<project>", "<version>", "<path>..."},
       {{"--to", 0, "DIR", "write the files into DIR instead of the working folder"}},
       "Bring files of a version back into the working folder (backing up what they replace).",
       "Restore failed: ", runRestore},
      {"backups", {"<project>", "[list|restore|delete]", "[ID]"}, {kYes},
       "List the backups of uncommitted work, or restore or delete one.", "", runBackups},
      {"rollback", {"<project>", "<version>"}, {kDryRun, kYes},
       "Restore an earlier version and discard the newer ones (uncommitted work is backed up).",
       "Rollback failed: ", runRollback, "the working folder and the versions were not changed"},
      {"clean", {"<project>"}, {kYes}, "Back up uncommitted changes, then restore the current version.",
       "Clean failed: ", runClean},
      {"checkpoint", {"[project]"}, {},
       "Keep uncommitted work as a checkpoint (of every project when none is named); old ones are pruned.",
       "Checkpoint failed: ", runCheckpoint},
      {"verify",
       {"<project>"},
       {{"--repair", 0, "", "put back damaged files from any copy that holds their recorded digest"}},
       "Check every snapshot against its recorded digests.", "", runVerify,
       "the check did not finish"},
      {"du", {"[project]"}, {{"--all", 0, "", "measure the whole vault"}},
       "Show the disk usage of a project's vault data (by default the current folder's), or of the whole vault.", "", runDu},
      {"prune",
       {"<project>"},
       {{"--keep", 0, "N", "keep the newest N versions"},
        {"--older-than", 0, "DAYS", "delete versions older than DAYS days"},
        {"--versions", 0, "V[,V...]", "delete these versions"},
        kDryRun,
        kYes},
       "Delete old versions; the current version is always kept.", "", runPrune},
      {"history", {"<project>"}, {{"--limit", 0, "N", "show at most N entries (default 50)"}},
       "Show the project's activity, newest first.", "", runHistory},
      {"goals", {"<project>"}, {}, "List the project's goals.", "", runGoals},
      {"goal-add", {"<project>"}, goalOptions(true), "Add a goal.", "", runGoalAdd},
      {"goal-edit", {"<project>", "<goal-id>"}, goalOptions(false),
       "Change a goal; options not given keep their values.", "", runGoalEdit},
      {"notes", {"<project>"},
       {{"--set", 0, "TEXT", "replace the notes with TEXT"}, {"--file", 0, "F", "replace the notes with F's content"}},
       "Print the project's notes, or replace them.", "", runNotes},
      {"notifications", {}, {}, "List deadlines, uncommitted changes and recent activity of all projects.", "",
       runNotifications},
      {"export", {"<project>", "<archive.zip>"}, {}, "Write the project's vault data to a zip archive.",
       "Export failed: ", runExport, "no archive was written"},
      {"import",
       {"<archive.zip>"},
       {{"--path", 0, "DIR", "track DIR instead of the folder the archive records"},
        {"--adopt-existing", 0, "", "track the recorded folder even when it already holds files"}},
       "Add a project from an exported archive (a recorded folder that holds files needs an option).",
       "Import failed: ", runImport, "nothing was imported"},
      {"remote",
       {"[list|add|remove|check|projects|status]", "[NAME]", "[LOCATION]"},
       {kPasswordFile, kPasswordCommand},
       "List the off-site copies (restic repositories), add, remove or check one, list what one holds, or show "
       "which projects it holds up to date.",
       "Remote failed: ", runRemote},
      {"push",
       {"[project]"},
       {{"--remote", 0, "NAME", "the off-site copy to use (default: the only one)"}, kPasswordFile, kPasswordCommand},
       "Copy every version not yet copied, with the project's records, to an off-site copy (all projects by default).",
       "Push failed: ", runPush, "the versions sent before the stop are kept off-site; push again to finish"},
      {"pull",
       {"<remote>", "<project>"},
       {{"--path", 0, "DIR", "track DIR instead of the folder the project records"},
        {"--adopt-existing", 0, "", "track the recorded folder even when it already holds files"},
        kPasswordFile,
        kPasswordCommand},
       "Bring a project with all its versions and records from an off-site copy into this vault.",
       "Pull failed: ", runPull, "nothing was pulled"},
      {"delete",
       {"<project>"},
       {{"--keep-backups", 0, "", "keep the project's backups of uncommitted work in the vault"},
        {"--delete-backups", 0, "", "delete the project's backups too"},
        kYes},
       "Remove the project from the vault (the working folder stays).", "", runDelete},
      {"generate",
       {},
       {{"--man", 0, "DIR", "write the manual page kivo-cli.1 into DIR"},
        {"--bash-completion", 0, "FILE", "write the bash completion script to FILE"},
        {"--zsh-completion", 0, "FILE", "write the zsh completion script to FILE"},
        {"--fish-completion", 0, "FILE", "write the fish completion script to FILE"}},
       "Write the manual page and the shell completion scripts (for packagers).", "", runGenerate},
      // Read by the parser as "[command] --help", so it has nothing to run.
      {"help", {"[command]"}, {}, "Show the help of the tool or of a command.", "", nullptr},
  };
  // Returned by reference, so callers see the one table; a copy would hold its own entries, and
  // pointers into it would end with it.
  return commands;
}

}  // namespace kivo::cli
