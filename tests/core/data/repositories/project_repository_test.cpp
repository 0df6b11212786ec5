/*
 * Runs ProjectRepository on a real vault folder and checks both what it returns and the exact
 * files it leaves: the index, and for a project its record, goals, history, notes and versions.
 * The fixture passes a fixed clock and no change detector, so times and goal counts are
 * predictable. Tests that need another clock or a detector build a second repository on the same
 * vault, which works because the state lives in the files. Damage is written straight to disk
 * before the repository reads it.
 */
#include "data/repositories/project_repository.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/json.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// The time of day matters: at 10:00, now and the start of today are different instants, which the
// goal deadlines below rely on.
const LocalDateTime kNow = LocalDateTime::fromParts(2024, 3, 13, 10, 0);  // a Wednesday

class ProjectRepositoryTest : public test::VaultTest {
 protected:
  // The base class is constructed before this member, so vault() can be used here. The nullptr
  // turns change detection off and the stored flag stays; leaving the argument out would select
  // the repository's own detection.
  ProjectRepository repo{vault(), nullptr, [] { return kNow; }};

  fs::path projectDir(const std::string& id) const { return vaultRoot() / "projects" / id; }
  std::string indexText() const { return test::readText(vaultRoot() / "index.json"); }

  // A new project tracking a fresh folder below the temporary home.
  ProjectModel createIn(const std::string& folder) {
    fs::create_directories(home() / folder);
    return repo.createProject("P " + folder, (home() / folder).string(), "", "1.0.0");
  }
};

// The order of directory_iterator is unspecified, so the names are sorted before they are
// compared. Subfolders are listed but not entered.
std::vector<std::string> sortedNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The id doubles as the title. Without a deadline the goal can be neither overdue nor due this
// week.
GoalModel goalDue(const std::string& id, GoalStatus status, std::optional<LocalDateTime> deadline) {
  GoalModel goal;
  goal.id = id;
  goal.title = id;
  goal.status = status;
  goal.deadline = deadline;
  goal.createdAt = LocalDateTime::fromParts(2024, 1, 1);
  return goal;
}

TEST_F(ProjectRepositoryTest, FreshVaultListsNothingAndWritesAnEmptyIndex) {
  // Listing a vault that has no index creates one, so this call is not a pure read.
  EXPECT_TRUE(repo.loadAllProjects().empty());
  EXPECT_EQ(indexText(), R"({"projects":[]})");
}

TEST_F(ProjectRepositoryTest, CreateProjectWritesTheProjectLayout) {
  const ProjectModel first = createIn("thesis");
  EXPECT_EQ(first.id.size(), 36u);
  EXPECT_EQ(first.path, (home() / "thesis").string());
  EXPECT_EQ(first.createdAt, kNow);
  EXPECT_EQ(first.lastOpenedAt, kNow);
  EXPECT_EQ(first.lastModifiedAt, kNow);
  EXPECT_EQ(first.currentVersion, "1.0.0");
  // Creating a project takes no snapshot: its current version is already 1.0.0, yet nothing is
  // counted and the versions folder is empty.
  EXPECT_EQ(first.versionCount, 0);

  const fs::path dir = projectDir(first.id);
  EXPECT_EQ(sortedNames(dir),
            (std::vector<std::string>{"goals.json", "history.jsonl", "meta.json", "notes.md", "versions"}));
  EXPECT_EQ(test::readText(dir / "meta.json"), toPrettyJson(first.toJson()));
  // rfind with position 0 can match at the start only, which makes it a prefix test: the id has to
  // be the first key.
  EXPECT_EQ(test::readText(dir / "meta.json").rfind("{\n  \"id\": ", 0), 0u);
  EXPECT_EQ(test::readText(dir / "goals.json"), "[]");
  EXPECT_EQ(test::readText(dir / "history.jsonl"), "");
  EXPECT_EQ(test::readText(dir / "notes.md"), "# Project Notes\n\n");
  EXPECT_TRUE(fs::is_empty(dir / "versions"));
  EXPECT_EQ(repo.loadProject(first.id), first);

  const ProjectModel second = createIn("novel");
  // New ids go to the end of the index.
  EXPECT_EQ(indexText(), R"({"projects":[")" + first.id + R"(",")" + second.id + R"("]})");
}

// A relative path is resolved against the current directory before it is stored. The second call
// passes the stored absolute form and is refused as the same folder.
TEST_F(ProjectRepositoryTest, CreateProjectMakesRelativePathsAbsolute) {
  const ProjectModel project = repo.createProject("R", "some/relative", "d", "0.1.0");
  EXPECT_EQ(project.path, (fs::current_path() / "some/relative").string());
  EXPECT_THROW(repo.createProject("Again", project.path, "", "1.0.0"), GeneralError);
}

TEST_F(ProjectRepositoryTest, AFolderIsTrackedOnce) {
  createIn("Work");
  // The index text and the project folders are noted before the refused call, to show afterwards
  // that it left nothing half made.
  const std::string index = indexText();
  const auto projectsBefore = sortedNames(vaultRoot() / "projects");
  try {
    repo.createProject("Twin", (home() / "Work").string(), "", "1.0.0");
    FAIL() << "the same folder was registered twice";
  } catch (const GeneralError& error) {
    EXPECT_EQ(displayText(error), "Exception: A Kivo project already tracks this folder.");
  }
  EXPECT_EQ(indexText(), index);
  EXPECT_EQ(sortedNames(vaultRoot() / "projects"), projectsBefore);

  // Another spelling of the same folder is the same folder; another case is
  // another folder on this file system.
  EXPECT_THROW(repo.createProject("Slash", (home() / "Work").string() + "/", "", "1.0.0"), GeneralError);
  EXPECT_NO_THROW(repo.createProject("Other", (home() / "work").string(), "", "1.0.0"));
}

TEST_F(ProjectRepositoryTest, ListingSkipsMissingRecordsAndPutsTheLatestOpenedFirst) {
  const ProjectModel monday = createIn("a");
  const ProjectModel tuesday = createIn("b");
  // Both projects were created at the same fixed time, so their opening times are set apart here.
  // The later one stands second in the index, which shows that the listing sorts.
  repo.updateProject(monday.copyWith({.lastOpenedAt = LocalDateTime::fromParts(2024, 3, 11)}));
  repo.updateProject(tuesday.copyWith({.lastOpenedAt = LocalDateTime::fromParts(2024, 3, 12)}));
  // An id without any record is passed over silently.
  repo.addToIndex("ghost");

  const auto projects = repo.loadAllProjects();
  ASSERT_EQ(projects.size(), 2u);
  EXPECT_EQ(projects[0].id, tuesday.id);
  EXPECT_EQ(projects[1].id, monday.id);
  EXPECT_FALSE(fs::exists(projectDir("ghost")));  // reading makes no folder
}

// Damage has two reaches. An unreadable index stops both listing and creating, whereas a bad id or
// a bad project file is reported as one damaged entry and blocks nothing else.
TEST_F(ProjectRepositoryTest, ADamagedIndexFailsTheListingADamagedProjectOnlyItself) {
  struct Case {
    const char* label;
    std::string index;                // written as "index.json"
    std::string damagedFile;          // "", or a file of the project "p" to overwrite
    std::string damagedText;
    std::string expected;             // full message, or "" to check the prefix only
  };
  // The smallest record used here: the keys left out are optional.
  const std::string good = R"({"id":"p","name":"n","path":"/w","created_at":"2024-01-01","last_opened_at":"2024-01-01","current_version":"1.0.0"})";
  // Line and column count from 1: in the text broken after the line feed, two spaces, "id", the
  // colon and a space fill columns 1 to 8, so the stray x is at column 9. Nesting 100,000 deep can
  // exhaust the stack of a parser that recurses without a limit, and here it must end as an
  // ordinary error.
  const Case cases[] = {
      {"malformed index", "{\"projects\":[", "", "", ""},
      {"index not an object", "[]", "", "", ""},
      {"ids not texts", R"({"projects":[1]})", "", "", ""},
      {"id leaving the vault", R"({"projects":["../x"]})", "", "", "Exception: Invalid project id: ../x"},
      {"record without name", R"({"projects":["p"]})", "meta.json",
       R"({"id":"p","path":"/w","created_at":"2024-01-01","last_opened_at":"2024-01-01"})",
       "FormatException: missing required key \"name\""},
      {"record not JSON", R"({"projects":["p"]})", "meta.json", "{\n  \"id\": x", "FormatException: not valid JSON (line 2, column 9)"},
      {"goals not a list", R"({"projects":["p"]})", "goals.json", "{}", ""},
      {"record nested 100,000 deep", R"({"projects":["p"]})", "meta.json",
       R"({"id":"p","name":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}", ""},
      {"goals nested 100,000 deep", R"({"projects":["p"]})", "goals.json",
       std::string(100'000, '[') + std::string(100'000, ']'), ""},
  };
  for (const auto& c : cases) {
    // Clears what the previous case left, including the project "New" it may have created.
    fs::remove_all(vaultRoot());
    test::writeFile(vaultRoot() / "index.json", c.index);
    test::writeFile(projectDir("p") / "meta.json", good);
    // Has to follow the write of the good record, since in some cases it replaces that very file.
    if (!c.damagedFile.empty()) test::writeFile(projectDir("p") / c.damagedFile, c.damagedText);
    // A case that damages no project file is about the index, except the one whose index is
    // readable but holds a bad id. Comparing with a std::string compares the characters, not the
    // pointers.
    const bool indexDamaged = c.damagedFile.empty() && c.label != std::string("id leaving the vault");
    if (indexDamaged) {
      // Without a readable index nothing can be listed or added.
      try {
        repo.loadAllProjects();
        ADD_FAILURE() << c.label << ": listed";
      } catch (const GeneralError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Project index is corrupted: ", 0), 0u) << c.label;
      }
      EXPECT_THROW(repo.createProject("New", (home() / "new").string(), "", "1.0.0"), GeneralError) << c.label;
      // The refused creation must leave neither a new folder nor a changed index, so the broken
      // text can still be mended by hand.
      EXPECT_EQ(sortedNames(vaultRoot() / "projects"), std::vector<std::string>{"p"}) << c.label;
      EXPECT_EQ(indexText(), c.index) << c.label;
      continue;
    }
    // One damaged project is listed apart and blocks nothing else.
    const ProjectListing listing = repo.loadProjectListing();
    EXPECT_TRUE(listing.projects.empty()) << c.label;
    // Must be an ASSERT: front() of an empty list is undefined.
    ASSERT_EQ(listing.damaged.size(), 1u) << c.label;
    const DamagedProject& damaged = listing.damaged.front();
    EXPECT_EQ(damaged.reason.empty(), false) << c.label;
    if (!c.expected.empty()) {
      EXPECT_EQ(damaged.reason, c.expected) << c.label;
    }
    if (!c.damagedFile.empty()) {
      EXPECT_EQ(damaged.id, "p") << c.label;
      EXPECT_EQ(damaged.file, projectDir("p") / c.damagedFile) << c.label;
      // The name is read from meta.json, so it is known when only the goals are damaged and empty
      // when the record itself is.
      EXPECT_EQ(damaged.name, c.damagedFile == "goals.json" ? "n" : "") << c.label;
    }
    EXPECT_EQ(indexText(), c.index) << c.label;
    EXPECT_NO_THROW(repo.createProject("New", (home() / "new").string(), "", "1.0.0")) << c.label;
    // loadAllProjects leaves out the damaged entry without an error, so the new project is the one
    // result.
    EXPECT_EQ(repo.loadAllProjects().size(), 1u) << c.label;
  }
}

TEST_F(ProjectRepositoryTest, RefreshRecountsGoalsAndVersionsWithoutWriting) {
  const ProjectModel project = createIn("w");
  const LocalDateTime today = kNow.startOfDay();
  const auto day = std::chrono::hours(24);
  // With now at 10:00, today's midnight has passed, so that goal is overdue and still due this
  // week. The week ends just before now + 7 days: midnight of that day is inside, 10:00 is
  // outside.
  repo.saveGoals(project.id, {
      goalDue("yesterday", GoalStatus::open, today - day),            // open, overdue
      goalDue("today", GoalStatus::open, today),                      // open, overdue, this week
      goalDue("in3days", GoalStatus::inProgress, today + 3 * day),    // open, in progress, this week
      goalDue("doneLate", GoalStatus::completed, today - day),        // completed only
      goalDue("dropped", GoalStatus::cancelled, today + day),         // nothing
      goalDue("weekEdge", GoalStatus::open, kNow + 7 * day),          // open only: not before now + 7 days
      goalDue("inAWeek", GoalStatus::open, today + 7 * day),          // open, this week
      goalDue("someday", GoalStatus::open, std::nullopt),             // open
  });
  const fs::path versions = projectDir(project.id) / "versions";
  // Three entries end up in this folder, and one counts: the temporary folder and the plain file
  // are skipped.
  fs::create_directories(versions / "1.0.0");
  fs::create_directories(versions / ".1.1.0.3f0c2a4e.tmp");  // a snapshot being assembled is no version yet
  test::writeFile(versions / "stray.txt", "not a version");
  const std::string stored = test::readText(projectDir(project.id) / "meta.json");

  const ProjectModel refreshed = repo.refreshDerivedState(project);
  EXPECT_EQ(refreshed.versionCount, 1);
  // Goals in progress count as open too: six of the eight remain once the completed and the
  // cancelled one are taken away.
  EXPECT_EQ(refreshed.openGoalsCount, 6);
  EXPECT_EQ(refreshed.overdueGoalsCount, 2);
  EXPECT_EQ(refreshed.completedGoalsCount, 1);
  EXPECT_EQ(refreshed.inProgressGoalsCount, 1);
  EXPECT_EQ(refreshed.goalsDueThisWeekCount, 3);
  // With the six counters set back to zero the project must equal the original, so the refresh
  // touched no other field.
  EXPECT_EQ(refreshed.copyWith({.versionCount = 0, .openGoalsCount = 0, .overdueGoalsCount = 0,
                                .completedGoalsCount = 0, .inProgressGoalsCount = 0,
                                .goalsDueThisWeekCount = 0}),
            project);
  EXPECT_EQ(test::readText(projectDir(project.id) / "meta.json"), stored);
  // A listing applies the same refresh to what it reads.
  EXPECT_EQ(repo.loadAllProjects().front(), refreshed);
}

TEST_F(ProjectRepositoryTest, UncommittedFlagComesFromDetectionOrKeepsTheStoredValue) {
  // The flag starts as true so that keeping it can be told from clearing it. This copy is never
  // saved; refreshDerivedState works on the record it is handed.
  const ProjectModel project = createIn("w").copyWith({.hasUncommittedChanges = true});
  struct Case {
    const char* label;
    ProjectRepository::UncommittedDetector detector;
    bool expected;
  };
  // A definite answer replaces the flag. No answer, an exception or no detector leaves it as
  // stored, so a failing check does not make the refresh fail.
  const Case cases[] = {
      {"clean", [](const ProjectModel&) { return std::optional<bool>(false); }, false},
      {"changed", [](const ProjectModel&) { return std::optional<bool>(true); }, true},
      {"undetermined", [](const ProjectModel&) { return std::optional<bool>(); }, true},
      {"failed", [](const ProjectModel&) -> std::optional<bool> { throw GeneralError("gone"); }, true},
      {"no detector", nullptr, true},
  };
  for (const auto& c : cases) {
    const ProjectRepository withDetector(vault(), c.detector, [] { return kNow; });
    EXPECT_EQ(withDetector.refreshDerivedState(project).hasUncommittedChanges, c.expected) << c.label;
  }
  std::string seen;
  // The detector receives the whole record, from which it can take the folder to look at.
  const ProjectRepository spy(vault(), [&](const ProjectModel& p) { seen = p.path; return std::optional<bool>(false); });
  spy.refreshDerivedState(project);
  EXPECT_EQ(seen, project.path);
}

TEST_F(ProjectRepositoryTest, UpdateProjectStampsTheModificationTimeOnly) {
  const ProjectModel project = createIn("w");
  const std::string index = indexText();
  const LocalDateTime later = kNow + std::chrono::minutes(5);
  // A clock five minutes ahead tells the new stamp apart from the time of creation.
  const ProjectRepository laterRepo(vault(), nullptr, [&] { return later; });
  const ProjectModel written = laterRepo.updateProject(project.copyWith({.currentVersion = "1.1.0", .versionCount = 2}));
  EXPECT_EQ(written, project.copyWith({.lastModifiedAt = later, .currentVersion = "1.1.0", .versionCount = 2}));
  EXPECT_EQ(repo.loadProject(project.id), written);
  EXPECT_EQ(indexText(), index);
  // No temporary file may remain beside the record after a successful write.
  EXPECT_FALSE(fs::exists(projectDir(project.id) / "meta.json.tmp"));
}

// An id that is merely unknown gives an empty result, while one that would step out of the
// projects folder is an error even for reading.
TEST_F(ProjectRepositoryTest, LoadProjectOfAnUnknownIdIsAbsent) {
  EXPECT_EQ(repo.loadProject("unknown"), std::nullopt);
  EXPECT_THROW(repo.loadProject(".."), GeneralError);
}

TEST_F(ProjectRepositoryTest, DeleteRemovesVaultDataAndIndexEntryButNotTheWorkingFolder) {
  const ProjectModel project = createIn("w");
  test::writeFile(home() / "w" / "keep.txt", "mine");
  // The link leads from inside the vault data to the working folder. Deleting must remove the link
  // itself; following it would destroy keep.txt.
  fs::create_directory_symlink(home() / "w", projectDir(project.id) / "versions" / "link");
  const ProjectModel other = createIn("x");

  repo.deleteProject(project.id);
  EXPECT_FALSE(fs::exists(projectDir(project.id)));
  EXPECT_EQ(test::readText(home() / "w" / "keep.txt"), "mine");
  EXPECT_EQ(indexText(), R"({"projects":[")" + other.id + R"("]})");

  // An index entry without a folder can still be deleted, so a leftover id does not get stuck.
  repo.addToIndex("dirless");
  repo.deleteProject("dirless");
  EXPECT_EQ(indexText(), R"({"projects":[")" + other.id + R"("]})");
}

TEST_F(ProjectRepositoryTest, IndexHoldsEachIdOnceInInsertionOrder) {
  repo.removeFromIndex("a");  // no index yet: nothing happens
  EXPECT_FALSE(fs::exists(vaultRoot() / "index.json"));

  repo.addToIndex("a");
  repo.addToIndex("b");
  repo.addToIndex("a");
  EXPECT_EQ(indexText(), R"({"projects":["a","b"]})");

  // Adding keeps ids unique, but a file written elsewhere may repeat one. Removal takes the first
  // occurrence only: a, b, a becomes b, a.
  test::writeFile(vaultRoot() / "index.json", R"({"projects":["a","b","a"]})");
  repo.removeFromIndex("a");
  EXPECT_EQ(indexText(), R"({"projects":["b","a"]})");

  // A null list is treated as an empty one.
  test::writeFile(vaultRoot() / "index.json", R"({"projects":null})");
  repo.addToIndex("c");
  EXPECT_EQ(indexText(), R"({"projects":["c"]})");

  test::writeFile(vaultRoot() / "index.json", "not json");
  // Unlike the null list, text that cannot be parsed is an error, and it is raised before anything
  // is written, so the file keeps its content.
  EXPECT_THROW(repo.addToIndex("d"), FormatError);
  EXPECT_THROW(repo.removeFromIndex("d"), FormatError);
  EXPECT_EQ(indexText(), "not json");
}

TEST_F(ProjectRepositoryTest, GoalsRoundTripInOrderAndDamageIsReported) {
  EXPECT_TRUE(repo.loadGoals("p").empty());
  // "z" stands before "a" so that any sorting on the way would show.
  const std::vector<GoalModel> goals = {goalDue("z", GoalStatus::inProgress, kNow),
                                        goalDue("a", GoalStatus::open, std::nullopt)};
  repo.saveGoals("p", goals);
  EXPECT_EQ(repo.loadGoals("p"), goals);
  EXPECT_EQ(test::readText(projectDir("p") / "goals.json").rfind("[\n  {\n    \"id\": \"z\",", 0), 0u);

  // One bad goal fails the whole load instead of being dropped, because saving a shortened list
  // afterwards would lose it for good.
  for (const char* text : {"{}", "[1]", R"([{"id":"g"}])", "["}) {
    test::writeFile(projectDir("p") / "goals.json", text);
    EXPECT_THROW(repo.loadGoals("p"), FormatError) << text;
  }
}

// The message doubles as the id and is inserted unescaped, so it must not contain quotes or
// backslashes. The line feed is left to the caller.
std::string line(const std::string& message) {
  return R"({"id":")" + message + R"(","type":"commit","timestamp":"2024-01-01T00:00:00.000","message":")" +
         message + R"("})";
}

std::vector<std::string> messages(const std::vector<HistoryEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& entry : entries) out.push_back(entry.message);
  return out;
}

// Unlike the goals, a history file with unreadable lines still yields the rest.
TEST_F(ProjectRepositoryTest, HistoryReadsNewestFirstSkippingWhatCannotBeRead) {
  using Messages = std::vector<std::string>;
  const std::string abc = line("A") + "\n" + line("B") + "\n" + line("C") + "\n";
  // The last line breaks off in the middle, as after an interrupted write. It must not use up the
  // limit: with a limit of 3 the result is D, C, B.
  const std::string cutOff = abc + line("D") + "\n" + R"({"id":"E","type":"comm)";
  struct Case {
    const char* label;
    std::string content;
    std::size_t limit;
    Messages expected;
  };
  // Valid JSON is not enough for a line to count: an array, a number, null and an object with
  // nothing but an id are all skipped. Carriage returns and lines of white space do no harm.
  const Case cases[] = {
      {"oldest first in the file", abc, 200, {"C", "B", "A"}},
      {"limit", abc, 2, {"C", "B"}},
      {"limit zero", abc, 0, {}},
      {"cut-off last line", cutOff, 200, {"D", "C", "B", "A"}},
      {"cut-off last line with limit", cutOff, 3, {"D", "C", "B"}},
      {"blank lines, CRLF, no final line feed",
       "\n" + line("A") + "\r\n\r\n   \t\n" + line("B") + "\r\n" + line("C"), 200, {"C", "B", "A"}},
      {"foreign lines", "[1]\n" + line("A") + "\n42\n{\"id\":\"x\"}\nnull\n" + line("B") + "\n", 200,
       {"B", "A"}},
      {"a line nested 100,000 deep",
       line("A") + "\n" + std::string(100'000, '{') + "\n" + std::string(100'000, '[') + "\n" + line("B") + "\n",
       200, {"B", "A"}},
  };
  for (const auto& c : cases) {
    test::writeFile(projectDir("p") / "history.jsonl", c.content);
    EXPECT_EQ(messages(repo.loadHistory("p", c.limit)), c.expected) << c.label;
  }
  EXPECT_TRUE(repo.loadHistory("no-log", 200).empty());
}

TEST_F(ProjectRepositoryTest, AppendedEntriesAreCompactLinesLoadedLatestFirst) {
  HistoryEntry first;
  first.id = "1";
  first.type = HistoryEventType::goalCompleted;
  first.timestamp = kNow;
  first.message = "Updated goal: Ship";
  // Both entries carry the same timestamp, so the order on loading comes from the position in the
  // file, not from the time.
  HistoryEntry second = first;
  second.id = "2";
  second.type = HistoryEventType::commit;
  (*second.metadata)["version"] = "1.1.0";

  repo.appendHistory("p", first);
  repo.appendHistory("p", second);
  // Each append adds one compact line with its own line feed and leaves the earlier text alone.
  EXPECT_EQ(test::readText(projectDir("p") / "history.jsonl"),
            toCompactJson(first.toJson()) + "\n" + toCompactJson(second.toJson()) + "\n");
  EXPECT_EQ(repo.loadHistory("p", 200), (std::vector<HistoryEntry>{second, first}));
}

TEST_F(ProjectRepositoryTest, NotesAreStoredExactly) {
  EXPECT_EQ(repo.loadNotes("p"), "");
  // Mixed line endings, letters beyond ASCII, a trailing tab and no final line feed must all
  // survive unchanged.
  const std::string text = "# Plan\r\n\n- ünïcode\t";
  repo.saveNotes("p", text);
  EXPECT_EQ(repo.loadNotes("p"), text);
  EXPECT_EQ(test::readText(projectDir("p") / "notes.md"), text);
}

TEST_F(ProjectRepositoryTest, VaultUsageDoesNotFollowLinks) {
  repo.loadAllProjects();  // leaves the empty index
  const std::uintmax_t alone = repo.calculateVaultUsage();
  EXPECT_GT(alone, 0u);
  test::TempDir outside;
  test::writeFile(outside / "big.bin", std::string(1 << 20, 'x'));
  fs::create_symlink(outside / "big.bin", vaultRoot() / "linked.bin");
  fs::create_directory_symlink(outside.path(), vaultRoot() / "linked-dir");
  // The file outside has 1,048,576 bytes, so following either link would reach this bound. A bound
  // is used instead of equality because the links may add a little size of their own.
  EXPECT_LT(repo.calculateVaultUsage(), alone + (1u << 20));
}

}  // namespace
}  // namespace kivo
