/*
 * Checks the search for a file across a project's versions: path patterns first, then the
 * histories they select. The history test commits a file through unchanged, changed, removed and
 * restored states, then expects its versions grouped into runs of equal content.
 */
#include "domain/workflows/version_search.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "domain/workflows/commit.h"
#include "core/support/input_text.h"
#include "domain/workflows/path_glob.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

TEST(PathGlobTest, Matches) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  const Case cases[] = {
      {"a.txt", "a.txt", true},
      {"a.txt", "docs/a.txt", true},  // a name matches in any folder
      {"docs/a.txt", "a.txt", false},
      {"*.md", "docs/guide/intro.md", true},
      {"*.md", "intro.mdx", false},
      {"src/*.cpp", "src/main.cpp", true},
      {"src/*.cpp", "src/core/main.cpp", false},  // "*" stays within a folder
      {"src/**/*.cpp", "src/main.cpp", true},
      {"src/**/*.cpp", "src/core/deep/main.cpp", true},
      {"src/**", "src/a/b", true},
      {"**/test_*.py", "test_a.py", true},
      {"file?.txt", "file1.txt", true},
      {"file?.txt", "file10.txt", false},
      {"[ab]*.txt", "b-notes.txt", true},
      {"[!ab]*.txt", "b-notes.txt", false},
      {"v[0-9].log", "v7.log", true},
      {"README", "readme", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.path);
    EXPECT_EQ(matchesGlob(c.pattern, c.path), c.matches);
  }
}

class VersionSearchTest : public test::WorkflowTest {};

TEST_F(VersionSearchTest, GroupsVersionsWhereTheContentStayed) {
  write("doc/a.md", "one");
  write("b.md", "b");
  const ProjectModel project = createProject();  // 1.0.0
  const auto commit = [&](const std::string& message) {
    commitChanges(repo, versions, project.id, {.message = message});
  };
  // Another file changes, so the commit has something to record while doc/a.md stays as it was.
  write("other.txt", "x");
  commit("a unchanged");  // 1.0.1
  // Four bytes instead of three, so the run sizes below tell the two contents apart.
  write("doc/a.md", "two!");
  commit("a changed");  // 1.0.2
  fs::remove(work / "doc/a.md");
  commit("a gone");  // 1.0.3
  write("doc/a.md", "two!");
  commit("a back");  // 1.0.4

  const std::vector<PathHistory> found = findAcrossVersions(versions, project, "*.md");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].path, "b.md");
  ASSERT_EQ(found[0].runs.size(), 1u);
  // b.md was never touched, so all five versions fall into one run.
  EXPECT_EQ(found[0].runs[0].versions.size(), 5u);

  const std::vector<ContentRun>& runs = found[1].runs;
  EXPECT_EQ(found[1].path, "doc/a.md");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].versions, (std::vector<std::string>{"1.0.0", "1.0.1"}));
  EXPECT_EQ(runs[0].sizeBytes, 3);
  EXPECT_EQ(runs[1].versions, (std::vector<std::string>{"1.0.2"}));
  EXPECT_EQ(runs[2].versions, (std::vector<std::string>{"1.0.4"}));  // the gap starts a new run
  // The content before and after the gap is the same, so it is the missing version 1.0.3 that
  // separates the runs.
  EXPECT_EQ(runs[1].digest, runs[2].digest);
  EXPECT_EQ(runs[1].sizeBytes, 4);

  EXPECT_EQ(findAcrossVersions(versions, project, "doc/a.md").size(), 1u);
  EXPECT_TRUE(findAcrossVersions(versions, project, "*.cpp").empty());
  // A pattern that matches nothing gives an empty result, but a blank pattern is an input error.
  EXPECT_THROW(findAcrossVersions(versions, project, "  "), InputError);
}

}  // namespace
}  // namespace kivo
