#pragma once

#include <vector>

#include "cli/command_line.h"
#include "data/repositories/project_repository.h"

namespace kivo::cli {

// Every command of the tool, in the order the help lists them.
const std::vector<CommandSpec>& commandTable();

// The repository the command `call` reads and writes through.
ProjectRepository makeRepository(const Invocation& call);

// The commands, grouped by what they work on (project_commands.cpp,
// goal_commands.cpp, version_commands.cpp, compare_commands.cpp,
// restore_commands.cpp). Each returns the exit status and
// throws on failure.
int runProjects(const Invocation& call);
int runShow(const Invocation& call);
int runDelete(const Invocation& call);
int runExport(const Invocation& call);
int runImport(const Invocation& call);
int runNotes(const Invocation& call);
int runHistory(const Invocation& call);
int runNotifications(const Invocation& call);
int runGoals(const Invocation& call);
int runGoalAdd(const Invocation& call);
int runGoalEdit(const Invocation& call);
int runCreate(const Invocation& call);
int runStatus(const Invocation& call);
int runCommit(const Invocation& call);
int runLog(const Invocation& call);
// `log <project> -- <path>`: the versions that changed one file, with their diffs.
int runFileLog(const Invocation& call);
int runDiff(const Invocation& call);
int runFind(const Invocation& call);
int runRestore(const Invocation& call);
int runBackups(const Invocation& call);
int runRollback(const Invocation& call);
int runClean(const Invocation& call);
int runVerify(const Invocation& call);
int runDu(const Invocation& call);
int runPrune(const Invocation& call);
int runGenerate(const Invocation& call);
int runCheckpoint(const Invocation& call);
int runRemote(const Invocation& call);
int runPush(const Invocation& call);
int runPull(const Invocation& call);
// ignored_command.cpp
int runIgnored(const Invocation& call);

}  // namespace kivo::cli
