/*
 * Checks what a commit stores, records, refuses and undoes. The fixture creates a project at 1.0.0
 * with two files; the tests then change the folder, call commitChanges and compare the returned
 * result with what the repository and the version folders hold. Failure paths, whether a refusal
 * or a cancellation, are judged by what they leave in the vault. The rule that raises the version
 * bump for a checked goal is tested separately, without a project.
 */
#include "domain/workflows/commit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/support/errors.h"
#include "core/domain/services/version_test_support.h"
#include "core/support/input_text.h"
#include "core/support/json.h"
#include "core/support/sha256.h"
#include "domain/services/working_folder_scan.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Uses the id as the title and a fixed creation date, so that goals differ just in what a test
// passes in.
GoalModel goal(const std::string& id, GoalType type, GoalPriority priority,
               GoalStatus status = GoalStatus::open) {
  GoalModel g;
  g.id = id;
  g.title = id;
  g.type = type;
  g.priority = priority;
  g.status = status;
  g.createdAt = LocalDateTime::fromParts(2024, 1, 1);
  return g;
}

// In these cases the goal's type decides and its priority does not: critical documentation raises
// patch to minor, while a high priority bug fix leaves it at patch. A bump is not lowered either,
// so minor stays minor for a bug fix and major stays major for a feature.
TEST(CommitRulesTest, CheckingAGoalRaisesPatchToMinorOnly) {
  struct Case {
    VersionBump before;
    GoalType type;
    GoalPriority priority;
    VersionBump after;
  };
  const Case cases[] = {
      {VersionBump::patch, GoalType::bugFix, GoalPriority::high, VersionBump::patch},
      {VersionBump::patch, GoalType::newFeature, GoalPriority::low, VersionBump::minor},
      {VersionBump::patch, GoalType::refactor, GoalPriority::medium, VersionBump::minor},
      {VersionBump::patch, GoalType::documentation, GoalPriority::critical, VersionBump::minor},
      {VersionBump::major, GoalType::newFeature, GoalPriority::critical, VersionBump::major},
      {VersionBump::minor, GoalType::bugFix, GoalPriority::low, VersionBump::minor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name(c.type)) + " " + std::string(name(c.priority)));
    EXPECT_EQ(bumpAfterCheckingGoal(c.before, goal("g", c.type, c.priority)), c.after);
  }
}

class CommitTest : public test::WorkflowTest {
 protected:
  void SetUp() override {
    write("a.txt", "one");
    write("gone.txt", "bye");
    project = createProject();
  }
  // The model as of 1.0.0. A test that commits and goes on using it has to assign the returned
  // project, or it will still name the old version.
  ProjectModel project;
};

TEST_F(CommitTest, CommitsTheSelectedChangesAndRecordsEverything) {
  write("a.txt", "two");
  write("b.txt", "new");
  write("skip.txt", "not yet");
  fs::remove(work / "gone.txt");
  // One goal is named in the request and one is not, to show that completing the first leaves the
  // second open. The request also names an id that has no stored goal.
  repo.saveGoals(project.id, {goal("feature", GoalType::newFeature, GoalPriority::high),
                              goal("other", GoalType::bugFix, GoalPriority::low)});

  const CommitResult result = commitChanges(repo, versions, project.id,
                                            {.message = "  fix things \n",
                                             .bump = VersionBump::minor,
                                             .excludedPaths = {"skip.txt"},
                                             .tags = "ui, fix,, ui",
                                             .authorNote = "   ",
                                             .goalsToComplete = {"feature", "vanished"}});

  EXPECT_EQ(result.version.version, "1.1.0");
  EXPECT_EQ(result.version.message, "fix things");
  // The text is split at commas, each part is trimmed and empty parts are dropped, but duplicates
  // stay: "ui, fix,, ui" gives ui, fix, ui.
  EXPECT_EQ(result.version.tags, (std::vector<std::string>{"ui", "fix", "ui"}));
  // A note of blanks alone is recorded as no note.
  EXPECT_EQ(result.version.authorNote, std::nullopt);
  // The unknown id stays in the version's record and does not fail the commit. The goal list below
  // still has two entries, so no goal was created for it.
  EXPECT_EQ(result.version.completedGoalIds, (std::vector<std::string>{"feature", "vanished"}));
  EXPECT_TRUE(result.version.fileHashes.contains("b.txt"));
  EXPECT_FALSE(result.version.fileHashes.contains("skip.txt"));
  EXPECT_FALSE(result.version.fileHashes.contains("gone.txt"));

  const auto goals = repo.loadGoals(project.id);
  ASSERT_EQ(goals.size(), 2u);
  EXPECT_EQ(goals[0].status, GoalStatus::completed);
  EXPECT_EQ(goals[0].linkedCommitVersions, (std::vector<std::string>{"1.1.0"}));
  EXPECT_TRUE(goals[0].completedAt);
  EXPECT_EQ(goals[1].status, GoalStatus::open);

  const ProjectModel stored = *repo.loadProject(project.id);
  // The returned project equals the stored one, so a caller can go on with it without loading it
  // again.
  EXPECT_EQ(stored, result.project);
  EXPECT_EQ(stored.currentVersion, "1.1.0");
  EXPECT_EQ(stored.versionCount, 2);
  EXPECT_FALSE(stored.hasUncommittedChanges);
  EXPECT_EQ(stored.openGoalsCount, 1);
  EXPECT_EQ(stored.completedGoalsCount, 1);

  const HistoryEntry entry = repo.loadHistory(project.id, 1).at(0);
  EXPECT_EQ(entry, result.entry);
  EXPECT_EQ(entry.type, HistoryEventType::commit);
  EXPECT_EQ(entry.message, "Committed v1.1.0: fix things");
  // Comparing the text rather than the parsed value also fixes the order of the keys.
  EXPECT_EQ(toCompactJson(*entry.metadata),
            R"({"version":"1.1.0","completed_goals":["feature","vanished"],"tags":["ui","fix","ui"],)"
            R"("excluded_files":["skip.txt"]})");
}

// The walk that stores the files is the commit's scan: the changes it
// reports are those of the files stored, a file found unchanged shares its
// previous copy, every recorded digest is that of the bytes stored, and a
// file written once it was stored shows as a change afterwards.
TEST_F(CommitTest, StoresWhatItsScanReportsAndRecordsTheDigestsOfTheStoredBytes) {
  write("same.txt", "same");
  write("later.txt", "before");
  write("edited.txt", "v1");
  // This base commit gives the next one a previous version that already holds same.txt, later.txt
  // and edited.txt. Assigning project makes it name that version, which the path named before
  // relies on.
  project = commitChanges(repo, versions, project.id, {.message = "base"}).project;
  write("a.txt", "two");
  write("b.txt", "new");
  fs::remove(work / "gone.txt");
  // As long as the old content, so comparing sizes would not reveal the change.
  write("edited.txt", "v2");

  std::map<std::string, FileChangeType> reported;
  // Handed to commitChanges, which calls it with the scanned changes while the commit is still
  // running. Writing later.txt at that point imitates a user who saves a file just after it was
  // stored.
  const auto scanned = [&](const ChangeSummary& changes) {
    for (const FileChange& change : changes.all()) reported[change.path] = change.type;
    write("later.txt", "after the scan");
  };
  const CommitResult result = commitChanges(repo, versions, project.id, {.message = "m"}, scanned);

  EXPECT_EQ(reported, (std::map<std::string, FileChangeType>{{"a.txt", FileChangeType::modified},
                                                             {"b.txt", FileChangeType::added},
                                                             {"edited.txt", FileChangeType::modified},
                                                             {"gone.txt", FileChangeType::deleted}}));
  // project was not reassigned after the second commit, so this is still the previous version's
  // folder.
  const fs::path before = projectDir(project.id) / "versions" / project.currentVersion / "files";
  const fs::path stored = projectDir(project.id) / "versions" / result.version.version / "files";
  std::vector<std::string> paths;
  for (const auto& [path, digest] : result.version.fileHashes) {
    paths.push_back(path);
    EXPECT_EQ(sha256File(stored / path), digest) << path;
  }
  // Sorted so that the comparison does not depend on the order in which fileHashes is walked.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"a.txt", "b.txt", "edited.txt", "later.txt", "same.txt"}));
  EXPECT_EQ(test::readText(stored / "edited.txt"), "v2");
  EXPECT_EQ(test::readText(stored / "later.txt"), "before");
  for (const char* shared : {"same.txt", "later.txt"}) {
    // equivalent is true when both paths lead to the same file on disk, so this proves shared
    // storage and not merely equal bytes.
    EXPECT_TRUE(fs::equivalent(before / shared, stored / shared)) << shared;
  }
  EXPECT_FALSE(fs::equivalent(before / "edited.txt", stored / "edited.txt"));
  // What was not stored shows as a change.
  const ProjectModel committed = *repo.loadProject(project.id);
  // later.txt was stored as "before" and now holds other text, so the next scan has to report it;
  // otherwise the late edit would go unnoticed.
  const std::vector<FileChange> left = scanAgainstCurrentVersion(vault(), committed).all();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].path, "later.txt");
  EXPECT_EQ(left[0].type, FileChangeType::modified);
}

TEST_F(CommitTest, RefusalsWriteNothing) {
  write("a.txt", "changed");
  const auto refuse = [&](const CommitRequest& request, const ProjectModel& target) {
    try {
      // commitChanges takes just an id, so the model under test must be stored first. This also
      // means that a call with the plain project puts the valid version back after a call with the
      // unavailable one.
      repo.updateProject(target);
      commitChanges(repo, versions, target.id, request);
    } catch (const std::exception& error) {
      return displayText(error);
    }
    return std::string("no failure");
  };
  // No version 9.9.9 is stored, so a commit finds nothing to compare the folder with.
  ProjectModel unavailable = project.copyWith({.currentVersion = "9.9.9"});

  // Both the message and the snapshot are bad here. Getting the message error shows that it is
  // checked first.
  EXPECT_EQ(refuse({.message = " \n "}, unavailable), "A commit message is required.");  // before any scan
  EXPECT_EQ(refuse({.message = "m", .excludedPaths = {"a.txt"}}, project),
            "There are no selected changes left to commit. Scan again and try once files change.");
  EXPECT_EQ(refuse({.message = "m"}, unavailable),
            "Bad state: The current snapshot is unavailable. Run an integrity check before committing.");
  // The original content again. The file was rewritten but does not differ from 1.0.0, so there is
  // nothing to commit.
  write("a.txt", "one");
  EXPECT_EQ(refuse({.message = "m"}, project),
            "There are no selected changes left to commit. Scan again and try once files change.");

  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0"}));
  EXPECT_EQ(repo.loadHistory(project.id, 10).size(), 1u);  // only the creation
  const ProjectModel stored = *repo.loadProject(project.id);
  EXPECT_EQ(stored.currentVersion, project.currentVersion);
  EXPECT_EQ(stored.versionCount, project.versionCount);
}

TEST_F(CommitTest, ReportsProgressAndACancelledCommitLeavesNothingBehind) {
  for (int i = 0; i < 40; ++i) write("many/f" + std::to_string(i) + ".txt", std::string(100 + i, 'x'));
  const auto vaultBefore = test::fileTree(projectDir(project.id));

  // Cancelled as the copy starts: the half-made snapshot goes.
  CancellationFlag flag;
  // The flag is raised from inside the first progress report, so the commit is already under way
  // when it notices the cancellation.
  const WorkControl cancelling{[&](const WorkProgress&) { flag.cancel(); }, flag};
  EXPECT_THROW(commitChanges(repo, versions, project.id, {.message = "m"}, {}, cancelling), OperationCancelled);
  EXPECT_EQ(test::fileTree(projectDir(project.id)), vaultBefore);
  // A half-made version folder left behind would show up here as a second name.
  EXPECT_EQ(test::entryNames(projectDir(project.id) / "versions"), (std::vector<std::string>{"1.0.0"}));

  std::vector<WorkProgress> reports;
  const WorkControl watching{[&](const WorkProgress& progress) { reports.push_back(progress); }};
  // The same request now succeeds, so the cancelled attempt did not block a later commit.
  commitChanges(repo, versions, project.id, {.message = "m"}, {}, watching);
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports.front().phase, "Copying files");
  EXPECT_EQ(reports.front().filesDone, 0);
  // The files are stored as the walk finds them, counted against the
  // previous version's: a.txt and gone.txt.
  EXPECT_EQ(reports.back().filesDone, 2);
  // The total stays at the previous version's two files, although forty new ones are stored as
  // well.
  EXPECT_EQ(reports.back().filesTotal, 2);
  EXPECT_EQ(reports.back().bytesDone, reports.back().bytesTotal);
  for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].bytesDone, reports[i - 1].bytesDone);
}

}  // namespace
}  // namespace kivo
