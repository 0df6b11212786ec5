/*
 * Pins down how ignore patterns are matched against relative paths and how a pattern list is
 * obtained. A table runs each pattern through the static matcher and through a rule set holding
 * only that pattern, so the two must agree. Other tests cover the built-in list and the two
 * queries that decide a whole directory at once. The rest write a `.vaultignore` into a temporary
 * directory and load it: its patterns replace the defaults, a file without patterns yields the
 * defaults, and unreadable or badly encoded text throws.
 */
#include "core/filesystem/ignore_rules.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using Patterns = std::vector<std::string>;

TEST(IgnoreRulesTest, MatchesLikeTheWorkedTable) {
  struct Case { const char* pattern; std::vector<const char*> matching, other; };
  const Case cases[] = {
      {"build/", {"build/app.js", "src/build/x.o", "build", "tools/build"}, {"builder/x", "build.gradle", "Build/x"}},
      {"node_modules/", {"node_modules/a/b.js", "web/node_modules/c.js"}, {"node_modules_old/x"}},
      {"*.log", {"debug.log", "logs/2024/run.log", "ERROR.LOG"}, {"debug.log.1"}},
      {"*.tmp", {"a.tmp", "x/y/z.tmp"}, {"a.tmp.bak"}},
      {".DS_Store", {".DS_Store", "photos/.DS_Store"}, {".DS_Store2", "x.DS_Store"}},
      {"docs/*.md", {"docs/a.md", "docs/sub/b.md", "DOCS/A.MD"}, {"readme.md", "src/docs/a.md"}},
      {"secret", {"secret", "a/secret", "secret/key.txt", "a/secret/b"}, {"secrets/x", "mysecret", "Secret"}},
      {"a/b", {"a/b", "x/a/b", "a/b/c", "x/a/b/c"}, {"a/bc", "xa/b"}},
      // Case: directory and plain patterns are exact, wildcards are not.
      {"Build/", {"Build/x"}, {"build/x"}},
      {"*.LOG", {"run.log"}, {}},
      // A "*" in a directory pattern is an ordinary character.
      {"*.egg-info/", {"*.egg-info/x", "pkg/*.egg-info"}, {"pkg.egg-info/x", "pkg.egg-info"}},
      // Backslashes are separators, a trailing one included.
      {"out\\bin\\", {"out/bin/x.exe", "src/out/bin"}, {"out/binary", "out"}},
      {"out\\bin", {"out/bin", "x/out/bin/y"}, {"out"}},
      // "*" spans "/"; several stars match in order.
      {"src*test*.c", {"src/a/test/b.c", "srctest.c", "x/src_unit_test_1.c"}, {"src/a.c", "test/src.c"}},
      {"*", {"anything", "a/b/c"}, {}},
      // Regex characters, "?", "!" and brackets are literal.
      {"a.c", {"a.c"}, {"abc"}},
      {"*.[ch]", {"x.[ch]"}, {"x.c", "x.h"}},
      {"f?.txt", {"f?.txt"}, {"fa.txt"}},
      {"!keep.txt", {"!keep.txt"}, {"keep.txt"}},
      {"(x)+*", {"(x)+", "d/(x)+y"}, {"xx"}},
      // Anchoring to the top level is not supported: a leading "/" matches nothing.
      {"/build", {}, {"build", "build/x", "a/build"}},
      {"/build/", {}, {"build", "build/x"}},
      {"/*.log", {}, {"a.log", "x/a.log"}},
  };
  for (const auto& c : cases) {
    for (const char* path : c.matching) {
      EXPECT_TRUE(IgnoreRules::matches(path, c.pattern)) << c.pattern << " should match " << path;
      EXPECT_TRUE(IgnoreRules({c.pattern}).isIgnored(path)) << c.pattern << " should ignore " << path;
    }
    for (const char* path : c.other) {
      EXPECT_FALSE(IgnoreRules::matches(path, c.pattern)) << c.pattern << " should not match " << path;
      EXPECT_FALSE(IgnoreRules({c.pattern}).isIgnored(path)) << c.pattern << " should not ignore " << path;
    }
  }
}

TEST(IgnoreRulesTest, DefaultsIgnoreTheUsualClutter) {
  const IgnoreRules rules = IgnoreRules::defaults();
  // Compares the lists element by element, so a changed order fails as well as a missing pattern.
  EXPECT_EQ(rules.patterns(), (Patterns{"build/", "dist/", "node_modules/", ".venv/", "__pycache__/", "*.tmp",
                                        "*.log", ".git/", ".dart_tool/", ".idea/", ".vscode/", "*.pyc",
                                        ".DS_Store", "Thumbs.db"}));
  // "x.TMP" is ignored because wildcards disregard case; "thumbs.db" below is not, because
  // "Thumbs.db" is a plain pattern.
  for (const char* path : {"build/a", "web/dist/b.js", ".git/HEAD", "pkg/__pycache__/m.pyc", "a/Thumbs.db",
                           "x.TMP", ".vscode"}) {
    EXPECT_TRUE(rules.isIgnored(path)) << path;
  }
  for (const char* path : {".vaultignore", "src/main.cpp", "distribution/x", "thumbs.db", "my.git/x"}) {
    EXPECT_FALSE(rules.isIgnored(path)) << path;
  }
}

// A true answer means that everything below the directory is ignored too: "secret" matches
// "q/secret" and also any path under it. "*.egg-info" matches the name "pkg.egg-info" but not
// "pkg.egg-info/x", so it cannot settle the contents.
TEST(IgnoreRulesTest, WhollyIgnoredDirectoriesComeFromDirectoryAndPlainPatternsOnly) {
  const IgnoreRules rules({"build/", "secret", "a/b", "*.egg-info", "docs/*"});
  for (const char* dir : {"build", "x/build", "secret", "q/secret", "a/b", "x/a/b/c"}) {
    EXPECT_TRUE(rules.isDirectoryIgnoredWholly(dir)) << dir;
  }
  // A wildcard matching a directory's name or path decides nothing for its contents.
  for (const char* dir : {"pkg.egg-info", "docs/sub", "builder", "a"}) {
    EXPECT_FALSE(rules.isDirectoryIgnoredWholly(dir)) << dir;
  }
  // Below a directory that is not wholly ignored, the trailing names decide alone.
  for (const char* dir : {"build", "x/build", "x/builder", "buildx/y", "secret", "q/secret", "secret2/x", "a/b",
                          "x/a/b", "a/bc", "ab/b", "pkg.egg-info", "docs/sub", "a"}) {
    const std::string_view path = dir;
    const std::size_t slash = path.rfind('/');
    // The subdirectory query is valid only when the parent is not wholly ignored. For "x/a/b" the
    // parent is "x/a", which passes; "x/a/b/c" is left out of this list because "x/a/b" is already
    // ignored. A top-level name has no parent to check.
    ASSERT_TRUE(slash == std::string_view::npos || !rules.isDirectoryIgnoredWholly(path.substr(0, slash))) << dir;
    EXPECT_EQ(rules.isSubdirectoryIgnoredWholly(dir), rules.isDirectoryIgnoredWholly(dir)) << dir;
  }
}

// Each test has its own directory, and `load` replaces the ignore file before reading it, so
// several contents can be tried in turn within one test.
class IgnoreFileTest : public ::testing::Test {
 protected:
  IgnoreRules load(const std::string& content) {
    test::writeFile(dir_ / ".vaultignore", content);
    return IgnoreRules::forDirectory(dir_.path());
  }
  test::TempDir dir_;
};

TEST_F(IgnoreFileTest, ReadsTrimmedPatternsInFileOrder) {
  struct Case { const char* label; std::string content; Patterns expected; };
  // Trimming comes before the test for "#", so an indented comment is skipped, but a "#" later in
  // a line belongs to the pattern. The byte order mark is a separate literal because the "f" of
  // "first" would otherwise be read as part of the hex escape.
  const Case cases[] = {
      {"trimmed", "  dist/  \n", {"dist/"}},
      {"single user pattern", "*.bak\n", {"*.bak"}},
      {"comments and blanks skipped, duplicates kept",
       "# build output\n\n  # indented comment\nout/\n\t\n*.o\nout/\nkeep # not a comment\n",
       {"out/", "*.o", "out/", "keep # not a comment"}},
      {"CRLF, lone CR, no final newline", "a\r\nb\rc", {"a", "b", "c"}},
      {"byte order mark", "\xEF\xBB\xBF" "first\n", {"first"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(load(c.content).patterns(), c.expected) << c.label;
  }
}

// One user pattern is enough to drop the whole built-in list; nothing is merged, so even ".git/"
// must be listed again to stay ignored.
TEST_F(IgnoreFileTest, UserPatternsReplaceTheDefaults) {
  const IgnoreRules rules = load("*.bak\n");
  EXPECT_TRUE(rules.isIgnored("old/x.bak"));
  for (const char* path : {"build/a.o", "node_modules/x.js", ".git/HEAD", "run.log"}) {
    EXPECT_FALSE(rules.isIgnored(path)) << path;
  }
}

TEST_F(IgnoreFileTest, FallsBackToDefaultsWithoutPatterns) {
  const IgnoreRules defaults = IgnoreRules::defaults();
  EXPECT_EQ(IgnoreRules::forDirectory(dir_.path()), defaults) << "no file";
  EXPECT_EQ(IgnoreRules::fromFile(dir_ / "missing"), defaults) << "missing file";
  EXPECT_EQ(load(""), defaults) << "empty file";
  EXPECT_EQ(load("# only\n   \n\t# comments\n\n"), defaults) << "comments and blanks";
  // The file has to go first, as a directory cannot be created under a name that is taken.
  fs::remove(dir_ / ".vaultignore");
  fs::create_directory(dir_ / ".vaultignore");
  EXPECT_EQ(IgnoreRules::forDirectory(dir_.path()), defaults) << "a directory is not an ignore file";
}

// The valid first line does not rescue the load: there is neither a partial list nor a fallback to
// the defaults.
TEST_F(IgnoreFileTest, TextThatIsNotUtf8FailsWithAReadError) {
  EXPECT_THROW(load("ok\n\xFF\xFE bad\n"), fs::filesystem_error);
}

#ifndef _WIN32  // a file made unreadable by its mode; Windows has no such bits
TEST_F(IgnoreFileTest, UnreadableFileFailsWithTheReadError) {
  // Mode 0 does not stop root from reading, so the load would succeed and the expected exception
  // would never come.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  load("x\n");
  ::chmod((dir_ / ".vaultignore").c_str(), 0);
  EXPECT_THROW(IgnoreRules::forDirectory(dir_.path()), fs::filesystem_error);
}
#endif

}  // namespace
}  // namespace kivo
