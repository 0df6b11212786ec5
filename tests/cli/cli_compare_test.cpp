// diff against the working folder and between versions, and find.
#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "core/support/json.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::CliResult;
using test::CliTest;
using test::lines;

class CliCompareTest : public CliTest {
 protected:
  // 1.0.0: a.txt "one\n", same.txt; 1.0.1: a.txt "one\ntwo\n", b.txt added.
  void SetUp() override {
    write("a.txt", "one\n");
    write("same.txt", "same\n");
    createDemo();
    write("a.txt", "one\ntwo\n");
    write("b.txt", "b\n");
    ok({"commit", "Demo", "-m", "second"});
  }
};

TEST_F(CliCompareTest, DiffListsChangedFilesOfAnyTwoStates) {
  // These edits stay uncommitted: against 1.0.1 the working folder has lost same.txt and gained
  // c.txt, while a.txt and b.txt are still equal.
  fs::remove(work / "same.txt");
  write("c.txt", "c\n");
  EXPECT_EQ(lines(ok({"diff", "Demo", "1.0.1", "working"})), (std::vector<std::string>{"A c.txt", "D same.txt"}));
  // The order of the two states sets the direction. Going back from the folder to 1.0.0, b.txt and
  // c.txt disappear (D) and same.txt returns (A). A version may be written with or without the
  // leading v.
  EXPECT_EQ(lines(ok({"diff", "Demo", "working", "v1.0.0"})),
            (std::vector<std::string>{"M a.txt", "D b.txt", "D c.txt", "A same.txt"}));
  // With --all the equal files join the list in path order, with a blank where the status letter
  // would stand.
  EXPECT_EQ(lines(ok({"diff", "Demo", "1.0.1", "working", "--all"})),
            (std::vector<std::string>{"  a.txt", "  b.txt", "A c.txt", "D same.txt"}));
  EXPECT_EQ(ok({"diff", "Demo", "1.0.1", "1.0.1"}), "No differences between v1.0.1 and v1.0.1.\n");

  const Json json = okJson({"diff", "Demo", "1.0.0", "working"});
  EXPECT_EQ(json["from"], "1.0.0");
  EXPECT_EQ(json["to"], "working");
  EXPECT_EQ(json["files"], Json::parse(R"([{"path": "a.txt", "status": "modified"},
                                           {"path": "b.txt", "status": "added"},
                                           {"path": "c.txt", "status": "added"},
                                           {"path": "same.txt", "status": "deleted"}])"));
  // Of the files in 1.0.0, a.txt was modified and same.txt is gone, so nothing is left to count as
  // unchanged; b.txt and c.txt are the two added.
  EXPECT_EQ(json["counts"], Json::parse(R"({"added": 2, "modified": 1, "deleted": 1, "unchanged": 0})"));
}

TEST_F(CliCompareTest, DiffOfOneFileIsAUnifiedDiff) {
  write("a.txt", "zero\none\ntwo\n");
  EXPECT_EQ(ok({"diff", "Demo", "1.0.0", "working", "a.txt"}),
            "--- v1.0.0/a.txt\n+++ working/a.txt\n@@ -1 +1,3 @@\n+zero\n one\n+two\n");
  EXPECT_EQ(ok({"diff", "Demo", "1.0.0", "working", "a.txt", "-U", "0"}),
            "--- v1.0.0/a.txt\n+++ working/a.txt\n@@ -0,0 +1 @@\n+zero\n@@ -1,0 +3 @@\n+two\n");

  const Json json = okJson({"diff", "Demo", "1.0.0", "1.0.1", "a.txt"});
  EXPECT_EQ(json["content"], "text");
  EXPECT_EQ(json["added_lines"], 1);
  ASSERT_EQ(json["hunks"].size(), 1u);
  EXPECT_EQ(json["hunks"][0]["header"], "@@ -1 +1,2 @@");
  // Entry 0 is the context line "one". An added line has no place in the old file, so old_line is
  // null.
  EXPECT_EQ(json["hunks"][0]["lines"][1],
            Json::parse(R"({"kind": "added", "text": "two", "old_line": null, "new_line": 2, "newline_at_end": true})"));
  EXPECT_EQ(json["hunks"][0]["rows"][1]["kind"], "added");

  // The explicit length of 3 matters: the text starts with a NUL byte, and without a length the
  // string would be empty. 1.0.1 lacks the file, so its side reads /dev/null.
  write("bin.dat", std::string("\0\1\2", 3));
  EXPECT_EQ(ok({"diff", "Demo", "1.0.1", "working", "bin.dat"}),
            "Binary files /dev/null and working/bin.dat differ\n");
  const CliResult missing = cli({"diff", "Demo", "1.0.0", "1.0.1", "nope.txt"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "kivo-cli: Neither v1.0.0 nor v1.0.1 holds nope.txt.\n");
  // A context size that is no number is wrong usage, status 2, while the path that neither version
  // holds above is a failure, status 1.
  EXPECT_EQ(cli({"diff", "Demo", "1.0.0", "1.0.1", "a.txt", "-U", "x"}).status, 2);
}

// One file's history: the versions that changed it, newest first, each with
// its diff to the version before; versions that left it alone are skipped.
TEST_F(CliCompareTest, LogOfOneFileListsTheVersionsThatChangedItWithTheirDiffs) {
  write("other.txt", "x");
  ok({"commit", "Demo", "-m", "third"});  // 1.0.2 leaves a.txt alone
  const std::vector<std::string> out = lines(ok({"log", "Demo", "--", "a.txt"}));
  const std::vector<std::string> diffs{"--- v1.0.0/a.txt", "+++ v1.0.1/a.txt", "@@ -1 +1,2 @@", " one", "+two", "",
                                       "--- /dev/null", "+++ v1.0.0/a.txt", "@@ -0,0 +1 @@", "+one"};
  // Ten diff lines plus one heading for each of the two versions make 12. This must hold before
  // out[7] and the ranges below are read.
  ASSERT_EQ(out.size(), diffs.size() + 2) << ok({"log", "Demo", "--", "a.txt"});
  EXPECT_TRUE(out[0].starts_with("v1.0.1  ") && out[0].ends_with("  modified  second")) << out[0];
  EXPECT_TRUE(out[7].starts_with("v1.0.0  ") && out[7].ends_with("  added  Initial project snapshot")) << out[7];
  EXPECT_EQ(std::vector<std::string>(out.begin() + 1, out.begin() + 7), std::vector<std::string>(diffs.begin(), diffs.begin() + 6));
  EXPECT_EQ(std::vector<std::string>(out.begin() + 8, out.end()), std::vector<std::string>(diffs.begin() + 6, diffs.end()));

  const Json json = okJson({"log", "Demo", "-U", "0", "--", "a.txt"});
  ASSERT_EQ(json.size(), 2u);
  EXPECT_EQ(json[0]["previous"], "1.0.0");
  EXPECT_EQ(json[0]["diff"]["hunks"][0]["header"], "@@ -1,0 +2 @@");
  EXPECT_EQ(json[1]["change"], "added");
  // The version that brought the file in has nothing before it, so previous and the diff's from
  // are null.
  EXPECT_TRUE(json[1]["previous"].is_null());
  EXPECT_TRUE(json[1]["diff"]["from"].is_null());
  EXPECT_EQ(ok({"log", "Demo", "--", "gone.txt"}), "No version holds gone.txt.\n");
  // A context size makes sense just for one file's diffs, so -U without a path is refused as wrong
  // usage.
  EXPECT_EQ(cli({"log", "Demo", "-U", "1"}).status, 2);
}

TEST_F(CliCompareTest, FindGroupsVersionsWithUnchangedContent) {
  write("other.txt", "x");
  ok({"commit", "Demo", "-m", "third"});  // 1.0.2: a.txt as in 1.0.1
  const std::vector<std::string> out = lines(ok({"find", "Demo", "a.*"}));
  // One line for the path, then one for each run of versions with equal content: 1.0.0 alone, then
  // 1.0.1 with 1.0.2.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], "a.txt");
  EXPECT_TRUE(out[1].starts_with("  v1.0.0  ")) << out[1];
  // "one\n" is 4 bytes; the second run's "one\ntwo\n" gives the 8 bytes checked below.
  EXPECT_TRUE(out[1].ends_with("4.0 B")) << out[1];
  EXPECT_NE(out[2].find("v1.0.1 \u2013 v1.0.2 (2 versions)"), std::string::npos) << out[2];

  const Json json = okJson({"find", "Demo", "**/*.txt"});
  ASSERT_EQ(json.size(), 4u);  // a, b, other, same
  EXPECT_EQ(json[0]["runs"][1]["versions"], Json::parse(R"(["1.0.1", "1.0.2"])"));
  EXPECT_EQ(json[0]["runs"][1]["size_bytes"], 8);
  EXPECT_EQ(json[0]["runs"][1]["digest"].get<std::string>().size(), 64u);
  EXPECT_EQ(ok({"find", "Demo", "*.cpp"}), "No version holds a path matching *.cpp.\n");
}

}  // namespace
}  // namespace kivo
