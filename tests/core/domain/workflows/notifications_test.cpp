/*
 * Verifies how notifications are built from a project's state, its goals, its newest history entry
 * and the log of off-site copies. The first tests pass hand-made models to the pure functions,
 * with the present fixed at `kNow` so that deadlines never depend on the real date. The vault
 * tests store the same kinds of models through `repo` and call `deriveNotifications`, which has to
 * load them, merge the projects and return a sorted list. They also damage stored files to check
 * that one bad file does not spoil the whole result.
 */
#include "domain/workflows/notifications.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/json.h"
#include "test_support.h"

namespace kivo {
namespace {

// Mid-afternoon, so that one calendar day can hold both a deadline that has passed and one still
// to come.
const LocalDateTime kNow = LocalDateTime::fromParts(2024, 3, 12, 15, 30);

// The fixed modification time matters: it becomes the date of the notification about uncommitted
// changes.
ProjectModel project(const std::string& id, bool uncommitted = false) {
  ProjectModel p;
  p.id = id;
  p.name = "Project " + id;
  p.hasUncommittedChanges = uncommitted;
  p.lastModifiedAt = LocalDateTime::fromParts(2024, 3, 10, 8, 0);
  return p;
}

// The title doubles as the id, which is enough because no test gives a project two goals.
GoalModel goal(const std::string& title, GoalStatus status, std::optional<LocalDateTime> deadline) {
  GoalModel g;
  g.id = title;
  g.title = title;
  g.status = status;
  g.deadline = deadline;
  return g;
}

// The id is the same for each entry made here and the metadata is empty; the tests tell entries
// apart by type, message and time.
HistoryEntry entry(HistoryEventType type, const std::string& message, LocalDateTime at) {
  return {"e", type, at, message, Json::object()};
}

TEST(NotificationsTest, GoalsAreOverdueAsTheirRecordSaysAndUpcomingForAWeek) {
  struct Case {
    const char* label;
    GoalStatus status;
    std::optional<LocalDateTime> deadline;
    // No value means that the goal must not produce a notification, and `message` is then not
    // looked at.
    std::optional<NotificationKind> kind;
    std::string message;
  };
  // Overdue goes by the exact time, upcoming by calendar days. With now at 12 March 15:30, a
  // deadline at 09:00 that day has passed and one at 23:00 has not. 19 March 23:00 is more than
  // seven times 24 hours away but still counts as the seventh day, while 20 March 00:00 is already
  // the eighth.
  const Case cases[] = {
      {"yesterday late evening", GoalStatus::inProgress, LocalDateTime::fromParts(2024, 3, 11, 23, 59),
       NotificationKind::overdue, "Deadline passed on Mar 11, 2024."},
      {"earlier today", GoalStatus::open, LocalDateTime::fromParts(2024, 3, 12, 9, 0), NotificationKind::overdue,
       "Deadline passed on Mar 12, 2024."},
      {"later today", GoalStatus::open, LocalDateTime::fromParts(2024, 3, 12, 23, 0), NotificationKind::upcoming,
       "Due Mar 12, 2024."},
      {"last day of the week", GoalStatus::open, LocalDateTime::fromParts(2024, 3, 19, 23, 0),
       NotificationKind::upcoming, "Due Mar 19, 2024."},
      {"eight days ahead", GoalStatus::open, LocalDateTime::fromParts(2024, 3, 20), std::nullopt, ""},
      {"completed", GoalStatus::completed, LocalDateTime::fromParts(2024, 3, 11), std::nullopt, ""},
      {"cancelled", GoalStatus::cancelled, LocalDateTime::fromParts(2024, 3, 13), std::nullopt, ""},
      {"no deadline", GoalStatus::open, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A project without uncommitted changes and without a history entry leaves the goal as the
    // only possible source, so the size check below counts goals alone.
    const auto found = projectNotifications(project("p"), {goal("G", c.status, c.deadline)}, std::nullopt, kNow);
    if (!c.kind) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, *c.kind);
    EXPECT_EQ(found[0].title, "G");
    EXPECT_EQ(found[0].message, c.message);
    // The notification carries the day of the deadline without its time. Reading the deadline is
    // valid here because the cases that expect a kind all have one.
    EXPECT_EQ(found[0].date, c.deadline->startOfDay());
    EXPECT_EQ(found[0].projectName, "Project p");
  }
}

TEST(NotificationsTest, HistoryEventTable) {
  struct Case {
    HistoryEventType type;
    std::string_view title;
    NotificationKind kind;
  };
  // Events that rewrite or remove history rank as important, the others as informational. Several
  // event types share a title, and the last three get the general one.
  const Case cases[] = {
      {HistoryEventType::rollback, "Rollback completed", NotificationKind::important},
      {HistoryEventType::versionPruned, "Version history changed", NotificationKind::important},
      {HistoryEventType::commit, "New snapshot created", NotificationKind::informational},
      {HistoryEventType::versionCreated, "New snapshot created", NotificationKind::informational},
      {HistoryEventType::goalCompleted, "Goal completed", NotificationKind::informational},
      {HistoryEventType::goalCancelled, "Goal cancelled", NotificationKind::informational},
      {HistoryEventType::goalCreated, "Goal added", NotificationKind::informational},
      {HistoryEventType::projectCreated, "Project activity", NotificationKind::informational},
      {HistoryEventType::cleanWorkingTree, "Project activity", NotificationKind::informational},
      {HistoryEventType::settingsChanged, "Project activity", NotificationKind::informational},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.type));
    EXPECT_EQ(historyTitle(c.type), c.title);
    EXPECT_EQ(historyKind(c.type), c.kind);
  }
}

TEST(NotificationsTest, UncommittedChangesAndTheNewestEntry) {
  const LocalDateTime at = LocalDateTime::fromParts(2024, 3, 12, 9, 0);
  // Both sources at once, with no goals. The uncommitted changes come first although their date,
  // 10 March, is older than the commit's.
  const auto found = projectNotifications(project("p", true), {},
                                          entry(HistoryEventType::commit, "Committed v1.0.1: fix", at), kNow);
  ASSERT_EQ(found.size(), 2u);
  // The date comes from the project's `lastModifiedAt`, not from `kNow`, so the notification keeps
  // its date however often the list is built.
  EXPECT_EQ(found[0], (AppNotification{NotificationKind::important, "Working tree needs attention",
                                       "Uncommitted changes are waiting in Project p.", "p", "Project p",
                                       LocalDateTime::fromParts(2024, 3, 10, 8, 0), "edit_note"}));
  // Here the text and the time are taken over from the history entry, while the title and kind
  // follow from its type.
  EXPECT_EQ(found[1], (AppNotification{NotificationKind::informational, "New snapshot created",
                                       "Committed v1.0.1: fix", "p", "Project p", at, "commit"}));
}

TEST(NotificationsTest, SortedByRankThenLatestDateFirst) {
  auto make = [](NotificationKind kind, const std::string& title, int day) {
    return AppNotification{kind, title, "", "p", "P", LocalDateTime::fromParts(2024, 3, day), ""};
  };
  // The ranks run overdue, important, upcoming, informational. The overdue item leads with the
  // oldest date of all, 1 March, so the rank outweighs the date. Within upcoming the later date
  // wins, which puts 18 before 13. The input order differs from the result, so a sort that does
  // nothing would fail.
  std::vector<AppNotification> list{
      make(NotificationKind::informational, "info", 12), make(NotificationKind::upcoming, "due 13", 13),
      make(NotificationKind::important, "rollback", 12),  make(NotificationKind::upcoming, "due 18", 18),
      make(NotificationKind::overdue, "old", 1),
  };
  sortNotifications(list);
  std::vector<std::string> titles;
  for (const auto& n : list) titles.push_back(n.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"old", "rollback", "due 18", "due 13", "info"}));
}

TEST(NotificationsTest, KindTable) {
  EXPECT_EQ(label(NotificationKind::upcoming), "Upcoming");
  EXPECT_EQ(fixedColor(NotificationKind::overdue), "#EF4444");
  EXPECT_EQ(fixedColor(NotificationKind::upcoming), "#F59E0B");
  EXPECT_EQ(fixedColor(NotificationKind::informational), "#3B82F6");
  EXPECT_FALSE(fixedColor(NotificationKind::important));  // the theme's accent
}

class DeriveNotificationsTest : public test::VaultTest {
 protected:
  ProjectRepository repo{vault()};
  ProjectModel create(const std::string& name) {
    // The working folder is made before the project is registered, and each project gets its own,
    // named after it.
    std::filesystem::create_directories(home() / name);
    return repo.createProject(name, (home() / name).string(), "", "1.0.0");
  }
};

TEST_F(DeriveNotificationsTest, OnlyTheNewestEntryOfEachProjectAndSorted) {
  create("quiet");
  const ProjectModel busy = create("busy");
  const ProjectModel late = create("late");
  // The two entries are an hour apart. Only the rollback at 11:00 may appear; the commit at 10:00
  // must be hidden by it.
  repo.appendHistory(busy.id, entry(HistoryEventType::commit, "older", LocalDateTime::fromParts(2024, 3, 12, 10)));
  repo.appendHistory(busy.id, entry(HistoryEventType::rollback, "Rolled back to v1.0.0",
                                    LocalDateTime::fromParts(2024, 3, 12, 11)));
  repo.saveGoals(late.id, {goal("Ship", GoalStatus::open, LocalDateTime::fromParts(2024, 2, 1))});

  // The overdue goal of one project is expected before the important rollback of another, which
  // shows that the sort runs over all projects together and not within each.
  const auto found = deriveNotifications(repo, kNow);
  ASSERT_EQ(found.size(), 2u);  // nothing for the quiet project
  EXPECT_EQ(found[0].kind, NotificationKind::overdue);
  EXPECT_EQ(found[0].projectId, late.id);
  EXPECT_EQ(found[1].title, "Rollback completed");
  EXPECT_EQ(found[1].projectId, busy.id);
}

TEST_F(DeriveNotificationsTest, ACorruptGoalsFileHidesOnlyItsOwnProject) {
  const ProjectModel fine = create("fine");
  const ProjectModel broken = create("broken");
  repo.saveGoals(fine.id, {goal("Ship", GoalStatus::open, LocalDateTime::fromParts(2024, 2, 1))});
  // Writes past the repository, because `saveGoals` could not produce a file that fails to parse.
  test::writeFile(vaultRoot() / "projects" / broken.id / "goals.json", "{not json");
  const auto notifications = deriveNotifications(repo, kNow);
  // Needed because the loop below would also pass on an empty list, which is what a failure that
  // spread to the good project would give.
  EXPECT_FALSE(notifications.empty());
  for (const auto& n : notifications) EXPECT_EQ(n.projectId, fine.id);
}

// Failed off-site copies and checks are listed as important, a copy's under
// its project; the failure of a project no longer in the vault is not. A
// damaged copy log lists nothing and fails nothing.
TEST_F(DeriveNotificationsTest, FailedOffsiteCopiesAndChecksAreImportant) {
  const ProjectModel kept = create("kept");
  const LocalDateTime at = LocalDateTime::fromParts(2024, 3, 12, 9);
  // Three failures with three kinds of project id: one in the vault, one unknown to it, and an
  // empty one for a check that belongs to no project. The unknown id is dropped, but the empty id
  // must not be mistaken for it.
  writeCopyLog(vault().paths(),
               {.copies = {},
                .checks = {},
                .failures = {{kept.id, "usb", CopyFailure::Action::push, at, "cannot be reached"},
                             {"gone-project", "usb", CopyFailure::Action::push, at, "cannot be reached"},
                             {"", "nas", CopyFailure::Action::check, at, "pack 1f2e is damaged"}}});
  const auto found = deriveNotifications(repo, kNow);
  ASSERT_EQ(found.size(), 2u);
  // The message joins the name of the destination and the reason, and the date is the time of the
  // failure.
  EXPECT_EQ(found[0], (AppNotification{NotificationKind::important, "Off-site copy failed", "usb: cannot be reached",
                                       kept.id, kept.name, at, "cloud_off"}));
  EXPECT_EQ(found[1].title, "Off-site check failed");
  EXPECT_EQ(found[1].message, "nas: pack 1f2e is damaged");
  EXPECT_EQ(found[1].projectId, "");

  test::writeFile(copyLogFile(vault().paths()), "{\"failures\": [");
  // The same vault gave two notifications a moment ago, so the empty list is due to the cut-off
  // log alone, and no exception may escape.
  EXPECT_TRUE(deriveNotifications(repo, kNow).empty());
}

}  // namespace
}  // namespace kivo
