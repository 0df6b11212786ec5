// The goal commands: listing, adding and editing goals.

#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/lookup.h"
#include "cli/option_values.h"
#include "cli/output.h"
#include "cli/terminal.h"
#include "core/support/json.h"
#include "data/models/goal_counts.h"
#include "domain/workflows/goal_labels.h"
#include "domain/workflows/goal_save.h"

namespace kivo::cli {

namespace {

// The editor's values changed by the options given.
GoalDraft applyGoalOptions(const Invocation& call, GoalDraft draft) {
  // An option that was not given leaves its field as the draft had it, so the same code fills a
  // new goal and edits a stored one: an edit with only --status keeps the title, the type and the
  // deadline.
  if (auto title = call.value("--title")) draft.title = *title;
  if (auto description = call.value("--description")) draft.description = *description;
  if (auto type = call.value("--type")) draft.type = parseGoalType(*type);
  if (auto priority = call.value("--priority")) draft.priority = parseGoalPriority(*priority);
  if (auto status = call.value("--status")) draft.status = parseGoalStatus(*status);
  if (auto deadline = call.value("--deadline")) draft.deadline = parseDay(*deadline, "--deadline");
  return draft;
}

// Shared ending of add and edit. It reports the goal as saveGoal returned it, not the draft, so
// the id of a new goal is known here.
int printSaved(const Invocation& call, const GoalSaveResult& saved) {
  if (call.json) {
    printJsonOutput(call, saved.goal.toJson());
  } else {
    call.terminal->info() << saved.entry.message << " (" << shortId(saved.goal.id) << ")\n";
  }
  return 0;
}

}  // namespace

int runGoals(const Invocation& call) {
  const ProjectRepository repository = makeRepository(call);
  const ProjectModel project = findProject(repository, call.arguments[0]);
  const std::vector<GoalModel> goals = repository.loadGoals(project.id);
  std::ostream& out = call.terminal->out();
  if (call.json) {
    Json list = Json::array();
    for (const auto& goal : goals) list.push_back(goal.toJson());
    printJsonOutput(call, list, "goals");
    return 0;
  }
  // The counts are printed for a project without goals too; only the table is left out then.
  out << countWithStatus(goals, GoalStatus::open) << " open · " << countWithStatus(goals, GoalStatus::completed)
      << " completed · " << goals.size() << " total\n";
  if (goals.empty()) return 0;
  // The clock is read once, so that every row is judged overdue against the same moment.
  const LocalDateTime now = LocalDateTime::now();
  std::vector<std::vector<std::string>> rows{{"ID", "STATUS", "TYPE", "PRIORITY", "DEADLINE", "TITLE"}};
  for (const GoalModel& goal : goals) {
    std::string deadline = goal.deadline ? goal.deadline->format(kDayPattern) : "-";
    if (goal.isOverdue(now)) deadline += " · OVERDUE";
    rows.push_back({shortId(goal.id), std::string(label(goal.status)), std::string(label(goal.type)),
                    std::string(label(goal.priority)), deadline, goal.title});
  }
  printTable(out, rows);
  return 0;
}

int runGoalAdd(const Invocation& call) {
  // The options are read before the project is looked up, so a bad value fails before anything is
  // loaded or saved.
  const GoalDraft draft = applyGoalOptions(call, GoalDraft{});
  const ProjectRepository repository = makeRepository(call);
  const ProjectModel project = findProject(repository, call.arguments[0]);
  return printSaved(call, saveGoal(repository, project.id, draft, std::nullopt));
}

int runGoalEdit(const Invocation& call) {
  const ProjectRepository repository = makeRepository(call);
  const ProjectModel project = findProject(repository, call.arguments[0]);
  // findGoal returns a reference into the vector it is given, here a temporary that ends with this
  // statement. The goal must therefore be copied; a reference would dangle.
  const GoalModel goal = findGoal(repository.loadGoals(project.id), call.arguments[1]);
  // The stored goal both seeds the draft and goes to saveGoal, where an add passes nullopt.
  return printSaved(call, saveGoal(repository, project.id, applyGoalOptions(call, GoalDraft::of(goal)), goal));
}

}  // namespace kivo::cli
