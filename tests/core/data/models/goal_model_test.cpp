/*
 * Fixes the stored form of a goal and the rules around it: strict reading of values, lenient
 * reading of enumeration names, overdue timing and copying. One JSON text and one builder function
 * describe the same goal, and the tests compare them in both directions or start from one of them
 * and change a single thing. Altering either means altering the other.
 */
#include "data/models/goal_model.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/json.h"

namespace kivo {
namespace {

// Compared as text, so key order, the two-space indent and one array element per line all count.
// An empty description and an unset completion date are still written, as "" and null.
const char* const kGoal = R"({
  "id": "g1",
  "title": "Write chapter 2",
  "description": "",
  "type": "bugFix",
  "priority": "critical",
  "status": "inProgress",
  "deadline": "2024-03-15T00:00:00.000",
  "created_at": "2024-03-01T08:30:00.000",
  "completed_at": null,
  "linked_commit_versions": [
    "1.1.0",
    "1.2.0"
  ]
})";

// Leaves description and completedAt at their defaults, which must match the "" and null in the
// stored text. The deadline has no time of day, so it means midnight at the start of 15 March.
GoalModel goal() {
  GoalModel g;
  g.id = "g1";
  g.title = "Write chapter 2";
  g.type = GoalType::bugFix;
  g.priority = GoalPriority::critical;
  g.status = GoalStatus::inProgress;
  g.deadline = LocalDateTime::fromParts(2024, 3, 15);
  g.createdAt = LocalDateTime::fromParts(2024, 3, 1, 8, 30);
  g.linkedCommitVersions = {"1.1.0", "1.2.0"};
  return g;
}

TEST(GoalModelTest, WritesAndReadsTheStoredTextByteForByte) {
  EXPECT_EQ(toPrettyJson(goal().toJson()), kGoal);
  const GoalModel read = GoalModel::fromJson(parseJson(kGoal));
  EXPECT_EQ(read, goal());
  EXPECT_EQ(std::hash<GoalModel>{}(read), std::hash<GoalModel>{}(goal()));

  // The stored text has a null completed_at, so this round trip covers a goal that has that date
  // set.
  GoalModel done = goal().copyWith(GoalStatus::completed, {.completedAt = LocalDateTime::fromParts(2024, 3, 9)});
  EXPECT_EQ(GoalModel::fromJson(done.toJson()), done);
}

// Holds just the keys that reading requires; the rest fall back. A date without a time is accepted
// for created_at.
TEST(GoalModelTest, MinimalGoalFallsBack) {
  const GoalModel g = GoalModel::fromJson(parseJson(R"({"id":"g","title":"t","created_at":"2024-01-01"})"));
  EXPECT_EQ(g.description, "");
  EXPECT_EQ(g.type, GoalType::other);
  EXPECT_EQ(g.priority, GoalPriority::medium);
  EXPECT_EQ(g.status, GoalStatus::open);
  EXPECT_FALSE(g.deadline.has_value());
  EXPECT_FALSE(g.completedAt.has_value());
  EXPECT_TRUE(g.linkedCommitVersions.empty());
}

// Matching is exact, including case. "Completed" and "done" are both unknown and become open,
// "BugFix" becomes other, and an empty priority becomes medium, with no error raised.
TEST(GoalModelTest, EnumerationNamesAreExactWithFallbacks) {
  for (auto v : {GoalType::newFeature, GoalType::development, GoalType::bugFix, GoalType::refactor,
                 GoalType::documentation, GoalType::other}) {
    EXPECT_EQ(goalTypeFromName(name(v)), v);
  }
  for (auto v : {GoalPriority::critical, GoalPriority::high, GoalPriority::medium, GoalPriority::low}) {
    EXPECT_EQ(goalPriorityFromName(name(v)), v);
  }
  for (auto v : {GoalStatus::open, GoalStatus::inProgress, GoalStatus::completed, GoalStatus::cancelled}) {
    EXPECT_EQ(goalStatusFromName(name(v)), v);
  }
  EXPECT_EQ(name(GoalType::newFeature), "newFeature");
  EXPECT_EQ(name(GoalStatus::inProgress), "inProgress");
  EXPECT_EQ(goalStatusFromName("done"), GoalStatus::open);
  EXPECT_EQ(goalStatusFromName("Completed"), GoalStatus::open);
  EXPECT_EQ(goalTypeFromName("BugFix"), GoalType::other);
  EXPECT_EQ(goalPriorityFromName(""), GoalPriority::medium);
}

TEST(GoalModelTest, MissingOrMistypedValuesFailNamingTheKey) {
  struct Case {
    const char* key;
    Json value;  // null removes the key
  };
  // A fallback covers an absent key or an unknown name, not a value of the wrong type: status 2
  // fails although the status "done" would read as open. A date must be text that parses, so both
  // 20240315 and "soon" are rejected, and one number inside the version list fails the whole read.
  const Case cases[] = {
      {"id", nullptr},          {"title", nullptr},         {"created_at", nullptr},
      {"deadline", 20240315},   {"completed_at", "soon"},   {"description", 1},
      {"status", 2},            {"linked_commit_versions", Json::array({1})},
  };
  for (const auto& c : cases) {
    // Parsed afresh for each case, so the damage done by one does not carry over to the next.
    Json json = parseJson(kGoal);
    if (c.value.is_null()) json.erase(c.key); else json[c.key] = c.value;
    try {
      GoalModel::fromJson(json);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.key << " = " << c.value << " was accepted";
    } catch (const FormatError& error) {
      EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
    }
  }
}

TEST(GoalModelTest, OverdueFromTheFirstInstantAfterTheDeadline) {
  const LocalDateTime today = LocalDateTime::fromParts(2024, 3, 15);
  const LocalDateTime morning = today + std::chrono::microseconds(1);
  const LocalDateTime lateNight = LocalDateTime::fromParts(2024, 3, 15, 23, 59, 59, 999999);
  struct Case {
    GoalStatus status;
    std::optional<LocalDateTime> deadline;
    LocalDateTime now;
    bool overdue;
  };
  // A goal is overdue when it is open or in progress and now is strictly later than the deadline.
  // With a deadline of 15 March 00:00, the exact instant gives false and one microsecond later
  // gives true. Moving the deadline 24 hours on makes 23:59:59.999999 on the 15th still in time.
  // Closed goals and goals without a deadline are not overdue.
  const Case cases[] = {
      {GoalStatus::open, today, morning, true},
      {GoalStatus::inProgress, today, lateNight, true},
      {GoalStatus::open, today, today, false},
      {GoalStatus::open, today + std::chrono::hours(24), lateNight, false},
      {GoalStatus::completed, today, lateNight, false},
      {GoalStatus::cancelled, today, lateNight, false},
      {GoalStatus::open, std::nullopt, lateNight, false},
  };
  for (const auto& c : cases) {
    GoalModel g = goal();
    g.status = c.status;
    g.deadline = c.deadline;
    EXPECT_EQ(g.isOverdue(c.now), c.overdue) << name(c.status) << " at " << c.now.toIso();
  }
  EXPECT_TRUE(goal().isActive());
  EXPECT_TRUE(goal().copyWith(GoalStatus::cancelled).isClosed());
}

TEST(GoalModelTest, CopyWithTakesTheStatusAndNeverClearsDates) {
  // Starts with both dates set, so a copy that dropped either one would show.
  const GoalModel original = goal().copyWith(GoalStatus::completed,
                                             {.completedAt = LocalDateTime::fromParts(2024, 3, 9)});
  // An empty optional means "keep", not "clear", so passing nullopt leaves the old deadline in
  // place.
  const GoalModel reopened = original.copyWith(GoalStatus::open, {.deadline = std::nullopt});
  EXPECT_EQ(reopened.status, GoalStatus::open);
  EXPECT_EQ(reopened.deadline, original.deadline);
  EXPECT_EQ(reopened.completedAt, original.completedAt);

  const LocalDateTime moved = LocalDateTime::fromParts(2024, 4, 1);
  const GoalModel edited = original.copyWith(GoalStatus::inProgress,
                                             {.title = "New title", .priority = GoalPriority::low, .deadline = moved});
  // Built from the original, so it still carries the completion date of 9 March: moving a goal
  // back to in progress does not remove it.
  GoalModel expected = original;
  expected.status = GoalStatus::inProgress;
  expected.title = "New title";
  expected.priority = GoalPriority::low;
  expected.deadline = moved;
  EXPECT_EQ(edited, expected);
}

}  // namespace
}  // namespace kivo
