/*
 * Checks how a scan tallies ignored files, how the full listing differs from that tally, and how
 * the tally becomes one line of text. Three tests build the same small tree and read it through
 * change detection, which counts an ignored folder once, or through listIgnoredFiles, which walks
 * into it and returns its files. The last test feeds tallies straight to the formatter.
 */
#include "domain/services/ignored_files.h"

#include <gtest/gtest.h>

#include "domain/services/change_detection_service.h"
#include "test_support.h"

namespace kivo {
namespace {

class IgnoredFilesTest : public test::VaultTest {
 protected:
  void write(const std::string& relative, const std::string& content = "x") { test::writeFile(work / relative, content); }
  // With an empty baseline nothing is known yet, so the tracked files all come back as added.
  ChangeSummary scan() { return ChangeDetectionService(vault()).detectChanges(BaselineDigests(), work.path()); }

  // Ignored files at the top, in a tracked folder, and folders (one deep
  // inside another) that a scan must count as one each without entering.
  void writeTree() {
    write("report.md");
    write("run.log");
    write("src/main.c");
    write("src/notes.tmp");
    write("src/build/out.o");
    // Spreads f0 to f39 over pkg0 to pkg3 by remainder. The names also match *.log, which shows
    // whether the folder's pattern or the file's wins.
    for (int i = 0; i < 40; ++i) write("node_modules/pkg" + std::to_string(i % 4) + "/f" + std::to_string(i) + ".log");
  }

  test::TempDir work;
};

TEST_F(IgnoredFilesTest, AScanCountsIgnoredFilesAndEachIgnoredFolderOnce) {
  writeTree();
  const ChangeSummary summary = scan();
  EXPECT_EQ(summary.added.size(), 2u);  // report.md, src/main.c
  // Files: run.log and src/notes.tmp. Folders: src/build/ and node_modules/, whose 40 logs do not
  // raise the file count.
  EXPECT_EQ(summary.ignored, (IgnoredTally{2, 2, {"build/", "node_modules/", "*.tmp", "*.log"}}));
  EXPECT_EQ(ignoredFilesLine(summary.ignored),
            "2 files and 2 folders not tracked (build/, node_modules/, *.tmp …) — see .vaultignore");
}

TEST_F(IgnoredFilesTest, AVaultignoreReplacesTheBuiltInPatterns) {
  writeTree();
  write(".vaultignore", "# mine\n*.md\nsrc/\n");
  const ChangeSummary summary = scan();
  EXPECT_EQ(summary.ignored, (IgnoredTally{1, 1, {"*.md", "src/"}}));
  EXPECT_EQ(summary.added.size(), 42u);  // .vaultignore, run.log and node_modules/ are tracked now
  EXPECT_EQ(listIgnoredFiles(work.path(), vault()), (std::vector<IgnoredFile>{{"report.md", "*.md", 1},
                                                                      {"src/build/out.o", "src/", 1},
                                                                      {"src/main.c", "src/", 1},
                                                                      {"src/notes.tmp", "src/", 1}}));
}

TEST_F(IgnoredFilesTest, TheListingEntersIgnoredFoldersAndNamesTheFoldersPattern) {
  writeTree();
  const std::vector<IgnoredFile> files = listIgnoredFiles(work.path(), vault());
  // 40 from node_modules/, then run.log, out.o and notes.tmp; the order by path puts those three
  // at indexes 40 to 42.
  ASSERT_EQ(files.size(), 43u);
  EXPECT_EQ(files.front(), (IgnoredFile{"node_modules/pkg0/f0.log", "node_modules/", 1}));
  EXPECT_EQ(files[40], (IgnoredFile{"run.log", "*.log", 1}));
  EXPECT_EQ(files[41], (IgnoredFile{"src/build/out.o", "build/", 1}));
  EXPECT_EQ(files[42], (IgnoredFile{"src/notes.tmp", "*.tmp", 1}));
}

TEST_F(IgnoredFilesTest, TheLineCountsFilesAndFoldersAndNamesAFewPatterns) {
  // A zero count drops its half of the sentence, 1 takes the singular, and a fourth pattern turns
  // into an ellipsis after the first three.
  const struct {
    IgnoredTally ignored;
    std::string line;
  } cases[] = {
      {{0, 0, {}}, ""},
      {{1, 0, {"*.log"}}, "1 file not tracked (*.log) — see .vaultignore"},
      {{14, 0, {"build/", "*.log"}}, "14 files not tracked (build/, *.log) — see .vaultignore"},
      {{0, 1, {"node_modules/"}}, "1 folder not tracked (node_modules/) — see .vaultignore"},
      {{11, 3, {"a/", "b/", "*.c", "*.d"}}, "11 files and 3 folders not tracked (a/, b/, *.c …) — see .vaultignore"},
  };
  for (const auto& c : cases) EXPECT_EQ(ignoredFilesLine(c.ignored), c.line);
}

}  // namespace
}  // namespace kivo
