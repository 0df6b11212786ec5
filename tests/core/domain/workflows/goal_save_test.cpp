/*
 * Checks how a goal draft becomes a stored goal and a history entry. The rule tests call the
 * deciding functions directly with fixed times, while the fixture tests save through a repository
 * and read goals and history back. A save receives the draft together with the goal as the editor
 * first showed it, and has to reconcile both with what is stored at that moment.
 */
#include "domain/workflows/goal_save.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "core/support/json.h"
#include "test_support.h"

namespace kivo {
namespace {

// Three different times, so that a wrong value in a field shows where it came from: the creation,
// an earlier completion or the save itself.
const LocalDateTime kCreated = LocalDateTime::fromParts(2024, 1, 2, 9, 0);
const LocalDateTime kFirstDone = LocalDateTime::fromParts(2024, 2, 3, 9, 0);
const LocalDateTime kNow = LocalDateTime::fromParts(2024, 3, 12, 15, 30);

// Builds a goal as an earlier save would have left it. The linked version lets a test see whether
// an edit keeps it.
GoalModel stored(const std::string& id, GoalStatus status, std::optional<LocalDateTime> completedAt = std::nullopt) {
  GoalModel goal;
  goal.id = id;
  goal.title = "Goal " + id;
  goal.status = status;
  goal.createdAt = kCreated;
  goal.completedAt = completedAt;
  goal.linkedCommitVersions = {"1.1.0"};
  return goal;
}

// The completion time is set on entering completed, kept while the goal stays completed and
// cleared by the other statuses tried. The event is goalCompleted or goalCancelled only when an
// existing goal enters that status; a goal created as completed, a repeated save and a reopening
// all give goalCreated.
TEST(GoalSaveRulesTest, CompletionTimeAndEventType) {
  struct Case {
    const char* label;
    std::optional<GoalModel> before;
    GoalStatus status;
    std::optional<LocalDateTime> completedAt;
    HistoryEventType event;
  };
  const Case cases[] = {
      {"new open goal", std::nullopt, GoalStatus::open, std::nullopt, HistoryEventType::goalCreated},
      {"new completed goal", std::nullopt, GoalStatus::completed, kNow, HistoryEventType::goalCreated},
      {"completing", stored("g", GoalStatus::inProgress), GoalStatus::completed, kNow,
       HistoryEventType::goalCompleted},
      {"saving a completed goal again keeps its first time", stored("g", GoalStatus::completed, kFirstDone),
       GoalStatus::completed, kFirstDone, HistoryEventType::goalCreated},
      {"reopening clears the time", stored("g", GoalStatus::completed, kFirstDone), GoalStatus::open,
       std::nullopt, HistoryEventType::goalCreated},
      {"cancelling a completed goal", stored("g", GoalStatus::completed, kFirstDone), GoalStatus::cancelled,
       std::nullopt, HistoryEventType::goalCancelled},
      {"cancelled again", stored("g", GoalStatus::cancelled), GoalStatus::cancelled, std::nullopt,
       HistoryEventType::goalCreated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Without an earlier goal the draft starts from a bare title; the next line then sets the
    // status for both kinds of case.
    GoalDraft draft = c.before ? GoalDraft::of(*c.before) : GoalDraft{"T"};
    draft.status = c.status;
    const GoalModel goal = buildSavedGoal(draft, c.before, kNow);
    EXPECT_EQ(goal.completedAt, c.completedAt);
    EXPECT_EQ(goalSaveEventType(c.before, c.status), c.event);
  }
}

class GoalSaveTest : public test::VaultTest {
 protected:
  ProjectRepository repo{vault()};
  const std::string id = "p";
};

TEST_F(GoalSaveTest, NewGoalIsTrimmedAppendedAndLogged) {
  repo.saveGoals(id, {stored("a", GoalStatus::open)});
  GoalDraft draft{"  Ship it \n", " notes ", GoalType::newFeature, GoalPriority::high, GoalStatus::open,
                  LocalDateTime::fromParts(2024, 4, 1)};
  const GoalSaveResult result = saveGoal(repo, id, draft, std::nullopt, kNow);

  // The save makes up the id, so only its length can be checked.
  EXPECT_EQ(result.goal.id.size(), 36u);
  EXPECT_EQ(result.goal.title, "Ship it");
  EXPECT_EQ(result.goal.description, "notes");
  EXPECT_EQ(result.goal.createdAt, kNow);
  EXPECT_TRUE(result.goal.linkedCommitVersions.empty());
  const auto goals = repo.loadGoals(id);
  ASSERT_EQ(goals.size(), 2u);
  EXPECT_EQ(goals[1], result.goal);

  const auto history = repo.loadHistory(id, 10);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0], result.entry);
  EXPECT_EQ(history[0].type, HistoryEventType::goalCreated);
  EXPECT_EQ(history[0].message, "Updated goal: Ship it");
  // The metadata must be present and be an empty object, not absent.
  EXPECT_EQ(*history[0].metadata, Json::object());
}

TEST_F(GoalSaveTest, EditReplacesInPlaceOrAppendsWhenGone) {
  const GoalModel a = stored("a", GoalStatus::open);
  const GoalModel b = stored("b", GoalStatus::open);
  repo.saveGoals(id, {a, b});
  GoalDraft renamed = GoalDraft::of(a);
  renamed.title = "Renamed";
  // Passing the goal being edited makes this a replacement: the list keeps its length and order,
  // and the creation time and linked versions stay although the draft changed only the title.
  saveGoal(repo, id, renamed, a, kNow);
  auto goals = repo.loadGoals(id);
  ASSERT_EQ(goals.size(), 2u);
  EXPECT_EQ(goals[0].title, "Renamed");
  EXPECT_EQ(goals[0].createdAt, kCreated);
  EXPECT_EQ(goals[0].linkedCommitVersions, a.linkedCommitVersions);

  repo.saveGoals(id, {b});  // someone removed "a" meanwhile
  // The edit is not lost when its goal is gone: it is written back under its old id, at the end of
  // the list after "b".
  saveGoal(repo, id, renamed, a, kNow);
  goals = repo.loadGoals(id);
  ASSERT_EQ(goals.size(), 2u);
  EXPECT_EQ(goals[1].id, "a");
}

TEST_F(GoalSaveTest, EditKeepsWhatACommitDidMeanwhile) {
  const GoalModel shown = stored("a", GoalStatus::open);
  // A commit completed the goal after the editor opened.
  GoalModel committed = shown.copyWith(GoalStatus::completed,
                                       {.linkedCommitVersions = std::vector<std::string>{"1.1.0", "1.2.0"},
                                        .completedAt = kFirstDone});
  repo.saveGoals(id, {committed});

  GoalDraft draft = GoalDraft::of(shown);
  draft.title = "Retitled";
  draft.status = GoalStatus::completed;
  // The save is handed the outdated goal but must go by the stored one. Going by the outdated one
  // would drop the link to 1.1.0's successor 1.2.0, set the completion time to kNow and log
  // goalCompleted.
  const GoalSaveResult result = saveGoal(repo, id, draft, shown, kNow);
  EXPECT_EQ(result.goal.linkedCommitVersions, (std::vector<std::string>{"1.1.0", "1.2.0"}));
  EXPECT_EQ(result.goal.completedAt, kFirstDone);
  EXPECT_EQ(result.entry.type, HistoryEventType::goalCreated);  // it was already completed
}

TEST(GoalSaveRulesTest, TitleCheckRefusesOnlyBlankTitles) {
  // Tabs and line breaks count as blank too. A title with spaces around it passes, since the save
  // trims it.
  for (const char* blank : {"", " ", " \t\r\n "}) {
    EXPECT_THROW(checkGoalTitle(blank), InputError) << '"' << blank << '"';
  }
  for (const char* title : {"x", "  Ship it  "}) EXPECT_NO_THROW(checkGoalTitle(title)) << title;
}

TEST_F(GoalSaveTest, BlankTitleWritesNothing) {
  repo.saveGoals(id, {stored("a", GoalStatus::open)});
  const std::string before = test::readText(vaultRoot() / "projects/p/goals.json");
  try {
    // The title has to be checked before either write, or a refused save would leave a changed
    // goals file or a stray history entry behind.
    saveGoal(repo, id, GoalDraft{" \t "}, std::nullopt, kNow);
    FAIL() << "expected InputError";
  } catch (const InputError& error) {
    EXPECT_EQ(displayText(error), "A goal title is required.");
  }
  EXPECT_EQ(test::readText(vaultRoot() / "projects/p/goals.json"), before);
  EXPECT_TRUE(repo.loadHistory(id, 10).empty());
}

}  // namespace
}  // namespace kivo
