/*
 * Checks the comparison of two states of one project, where a state is a stored version or the
 * live working folder. The fixture writes files, creates the project, edits the folder and
 * commits, so two versions with known differences lie on disk before a test starts. The fixture's
 * tests then compare those versions and the folder, as lists of changed files or as unified text
 * of one file. The last test needs no project: it hands bytes straight to diffCopies to reach
 * binary, cut and malformed content.
 */
#include "domain/workflows/state_comparison.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "domain/workflows/commit.h"
#include "core/support/input_text.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using namespace std::string_literals;

class StateComparisonTest : public test::WorkflowTest {
 protected:
  // 1.0.0: same.txt, changed.txt, gone.txt; 1.0.1: changed, gone removed, new.txt added.
  void SetUp() override {
    write("same.txt", "same\n");
    write("changed.txt", "one\n");
    write("gone.txt", "bye\n");
    project = createProject();
    write("changed.txt", "two\n");
    fs::remove(work / "gone.txt");
    write("new.txt", "hello\n");
    // The returned record replaces the one from creation, so the tests compare with the project as
    // it stands after the second commit.
    project = commitChanges(repo, versions, project.id, {.message = "second"}).project;
  }

  // Hides the base class's listed(projectId): in this fixture the name gives one row per compared
  // file, such as "M changed.txt". An unchanged file has a blank for its letter.
  std::vector<std::string> listed(const StateComparison& comparison) {
    std::vector<std::string> rows;
    // The inner + makes a std::string first, so the outer + joins text and does no pointer
    // arithmetic.
    for (const ComparedFile& file : comparison.files) rows.push_back(statusLetter(file.status) + (" " + file.path));
    return rows;
  }

  const ComparedState v100 = ComparedState::ofVersion("1.0.0");
  const ComparedState v101 = ComparedState::ofVersion("1.0.1");
  const ComparedState working = ComparedState::working();
  ProjectModel project;
};

TEST_F(StateComparisonTest, ListsChangedFilesBetweenAnyTwoStates) {
  write("same.txt", "edited\n");
  // No expected row names this file, so a file under an ignored path must stay out of the folder's
  // state.
  write("build/out.o", "ignored");
  struct Case {
    const char* label;
    ComparedState from, to;
    std::vector<std::string> rows;
  };
  // Direction matters: swapping the two versions turns D into A and A into D, while M stays. The
  // edit to same.txt is in the folder only, so it appears just where the folder is one of two
  // different states.
  const Case cases[] = {
      {"version to version", v100, v101, {"M changed.txt", "D gone.txt", "A new.txt"}},
      {"newer to older", v101, v100, {"M changed.txt", "A gone.txt", "D new.txt"}},
      {"version to working folder", v100, working, {"M changed.txt", "D gone.txt", "A new.txt", "M same.txt"}},
      {"working folder to version", working, v101, {"M same.txt"}},
      {"a state with itself", working, working, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(listed(compareStates(versions, project, c.from, c.to)), c.rows);
  }
  // The last argument asks for unchanged files too. gone.txt is still not listed, because neither
  // of these states holds it.
  const StateComparison all = compareStates(versions, project, v101, working, true);
  EXPECT_EQ(listed(all), (std::vector<std::string>{"  changed.txt", "  new.txt", "M same.txt"}));
  EXPECT_EQ(all.modified, 1u);
  EXPECT_EQ(all.unchanged, 2u);
  // An unknown version is an input error; it must not pass for an empty state, which would list
  // each file as deleted.
  EXPECT_THROW(compareStates(versions, project, v100, ComparedState::ofVersion("9.9.9")), InputError);
}

TEST_F(StateComparisonTest, StatesAreNamedAsTyped) {
  EXPECT_EQ(parseComparedState("working"), working);
  EXPECT_EQ(parseComparedState("v1.0.1"), v101);
  EXPECT_EQ(parseComparedState("1.0.0"), v100);
  EXPECT_EQ(v101.label(), "v1.0.1");
  EXPECT_EQ(working.label(), "the working folder");
}

TEST_F(StateComparisonTest, DiffsOneFileAsUnifiedText) {
  // This edit is not committed, so the first diff below must still show "one" to "two" from the
  // stored copies.
  write("changed.txt", "three\n");
  EXPECT_EQ(unifiedDiffText(diffStateFile(versions, project, v100, v101, "changed.txt"), v100, v101),
            "--- v1.0.0/changed.txt\n+++ v1.0.1/changed.txt\n@@ -1 +1 @@\n-one\n+two\n");
  EXPECT_EQ(unifiedDiffText(diffStateFile(versions, project, v101, working, "changed.txt"), v101, working),
            "--- v1.0.1/changed.txt\n+++ working/changed.txt\n@@ -1 +1 @@\n-two\n+three\n");
  // A file missing on the old side is named /dev/null, and its range is 0,0.
  EXPECT_EQ(unifiedDiffText(diffStateFile(versions, project, v100, v101, "new.txt"), v100, v101),
            "--- /dev/null\n+++ v1.0.1/new.txt\n@@ -0,0 +1 @@\n+hello\n");
  // Equal copies give no text at all, not even the two header lines.
  EXPECT_EQ(unifiedDiffText(diffStateFile(versions, project, v100, v101, "same.txt"), v100, v101), "");

  try {
    diffStateFile(versions, project, v100, working, "nowhere.txt");
    FAIL() << "accepted a path neither state holds";
  } catch (const InputError& error) {
    EXPECT_EQ(error.message(), "Neither v1.0.0 nor the working folder holds nowhere.txt.");
  }
  // An ignored working file is not part of the working folder's state.
  write("build/out.o", "ignored");
  EXPECT_THROW(diffStateFile(versions, project, v100, working, "build/out.o"), InputError);
}

TEST(DiffCopiesTest, BinaryAndOversizedCopiesAreNotCompared) {
  // Wraps bytes as a copy that exists; cut marks content whose reading stopped at the limit.
  const auto copy = [](std::string bytes, bool cut = false) { return std::optional<BoundedContent>({bytes, cut}); };
  const ComparedState a = ComparedState::ofVersion("1.0.0"), b = ComparedState::ofVersion("1.0.1");

  // The s suffix keeps the zero byte and what follows it; a plain literal would end at "a".
  const FileDiff binary = diffCopies("x.bin", copy("a\0b"s), copy("a\0c"s));
  EXPECT_EQ(binary.content, DiffContent::binary);
  EXPECT_EQ(unifiedDiffText(binary, a, b), "Binary files v1.0.0/x.bin and v1.0.1/x.bin differ\n");
  EXPECT_EQ(unifiedDiffText(diffCopies("x.bin", copy("a\0b"s), copy("a\0b"s)), a, b), "");

  // Three bytes are far from large: the cut flag alone decides, even with only one side cut.
  const FileDiff large = diffCopies("big.txt", copy("aaa", true), copy("b"));
  EXPECT_EQ(large.content, DiffContent::tooLarge);
  EXPECT_EQ(unifiedDiffText(large, a, b), "--- v1.0.0/big.txt\n+++ v1.0.1/big.txt\n<file too large>\n");

  // A lone E9 byte is not valid UTF-8 and comes out as the replacement character EF BF BD, while
  // the valid pair C3 A9 passes unchanged.
  const FileDiff malformed = diffCopies("t.txt", copy("caf\xE9\n"), copy("caf\xC3\xA9\n"));
  EXPECT_EQ(unifiedDiffText(malformed, a, b),
            "--- v1.0.0/t.txt\n+++ v1.0.1/t.txt\n@@ -1 +1 @@\n-caf\xEF\xBF\xBD\n+caf\xC3\xA9\n");
}

}  // namespace
}  // namespace kivo
