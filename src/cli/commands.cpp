#include "cli/commands.h"

namespace kivo::cli {

namespace {

const OptionSpec kYes{"--yes", 'y', "", "do not ask for confirmation"};

std::vector<OptionSpec> goalOptions(bool titleRequired) {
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

ProjectRepository makeRepository() { return ProjectRepository(); }

const std::vector<CommandSpec>& commandTable() {
  static const std::vector<CommandSpec> commands{
      {"projects", {}, {}, "List every project, most recently opened first.", "", runProjects},
      {"show", {"<project>"}, {}, "Show one project's record and counts.", "", runShow},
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
       "Export failed: ", runExport},
      {"import", {"<archive.zip>"}, {}, "Add a project from an exported archive.", "Import failed: ", runImport},
      {"delete", {"<project>"}, {kYes}, "Remove the project from the vault (the working folder stays).", "",
       runDelete},
  };
  return commands;
}

}  // namespace kivo::cli
