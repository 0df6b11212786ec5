/*
 * Compares a real temporary folder with the digests recorded in a version, and checks how the
 * resulting summary counts, orders, compares and hashes its entries. The fixture passes the folder
 * and an optional baseline to the service; versionWith makes baselines from digests of literal
 * texts, so no version has to be stored first. The last test needs no folder and builds its
 * summaries by hand.
 */
#include "domain/services/change_detection_service.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/sha256.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using Changes = std::vector<FileChange>;

class ChangeDetectionServiceTest : public test::VaultTest {
 protected:
  void write(const std::string& relative, const std::string& content) { test::writeFile(work / relative, content); }
  ChangeSummary detect(const std::optional<VersionModel>& baseline) { return service.detectChanges(baseline, work.path()); }

  // The base class is constructed before this member, so vault() can already be called here.
  ChangeDetectionService service{vault()};
  test::TempDir work;
};

VersionModel versionWith(FileHashes hashes) {
  VersionModel version;
  version.version = "1.0.0";
  version.fileHashes = std::move(hashes);
  return version;
}

TEST_F(ChangeDetectionServiceTest, WithoutABaselineEveryNonIgnoredFileIsAdded) {
  write("a.txt", "123");
  write("node_modules/x/index.js", "ignored");
  const ChangeSummary summary = detect(std::nullopt);
  // An added file carries its size, here 3 bytes, but no digest. node_modules is left out although
  // the folder has no ignore file, so default rules apply.
  EXPECT_EQ(summary.added, (Changes{{"a.txt", FileChangeType::added, 3, std::nullopt}}));
  EXPECT_TRUE(summary.modified.empty());
  EXPECT_TRUE(summary.deleted.empty());
}

TEST_F(ChangeDetectionServiceTest, ChangesAgainstAVersionUseTheFoldersOwnIgnoreFile) {
  write(".vaultignore", "*.bak\n");
  write("same.txt", "same");
  write("edited.txt", "after");
  write("new.txt", "new!");
  write("old.bak", "ignored by the folder's rules");
  write("build/kept.o", "not ignored: the folder's rules replace the defaults");
  // The ignore file is itself compared like other files; without its digest in the baseline it
  // would be reported as added.
  const VersionModel version = versionWith({{".vaultignore", sha256Text("*.bak\n")},
                                            {"same.txt", sha256Text("same")},
                                            {"edited.txt", sha256Text("before")},
                                            {"gone.txt", sha256Text("gone")}});

  const ChangeSummary summary = detect(version);
  // Size and digest describe the new content: "after" has 5 bytes.
  EXPECT_EQ(summary.modified, (Changes{{"edited.txt", FileChangeType::modified, 5, sha256Text("after")}}));
  EXPECT_EQ(summary.deleted, (Changes{{"gone.txt", FileChangeType::deleted, std::nullopt, std::nullopt}}));
  std::vector<std::string> added;
  for (const auto& change : summary.added) added.push_back(change.path);
  // Sorted so that the test does not depend on the order in which the folder is walked.
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (std::vector<std::string>{"build/kept.o", "new.txt"}));

  // The file has been rewritten and has a new modification time, but equal content means no
  // change.
  write("edited.txt", "before");  // back to the committed bytes
  EXPECT_TRUE(detect(version).modified.empty());
}

TEST_F(ChangeDetectionServiceTest, AMissingFolderIsAnError) {
  try {
    service.detectChanges(std::nullopt, work / "gone");
    // Reached only when nothing was thrown; without it a silent success would pass.
    ADD_FAILURE() << "no error";
  } catch (const GeneralError& error) {
    EXPECT_EQ(error.message(), "Working directory does not exist: " + (work / "gone").string());
  }
}

TEST(ChangeSummaryTest, CountsListsAndValueSemantics) {
  const FileChange a1{"a1", FileChangeType::added, 1, std::nullopt};
  const FileChange a2{"a2", FileChangeType::added, 2, std::nullopt};
  const FileChange m{"m", FileChangeType::modified, 3, "digest"};
  const FileChange d1{"d1", FileChangeType::deleted, std::nullopt, std::nullopt};
  const FileChange d2{"d2", FileChangeType::deleted, std::nullopt, std::nullopt};
  const FileChange d3{"d3", FileChangeType::deleted, std::nullopt, std::nullopt};
  const ChangeSummary summary{{a1, a2}, {m}, {d1, d2, d3}};

  // 2 added, 1 modified and 3 deleted: with different list lengths, counting one list twice in
  // place of another would change the sum.
  EXPECT_EQ(summary.totalChanged(), 6u);
  EXPECT_TRUE(summary.hasChanges());
  EXPECT_EQ(summary.all(), (Changes{a1, a2, m, d1, d2, d3}));
  EXPECT_FALSE(ChangeSummary{}.hasChanges());

  const ChangeSummary same{{a1, a2}, {m}, {d1, d2, d3}};
  EXPECT_EQ(summary, same);
  EXPECT_EQ(std::hash<ChangeSummary>{}(summary), std::hash<ChangeSummary>{}(same));
  FileChange resized = a2;
  resized.sizeBytes = 20;
  const ChangeSummary other{{a1, resized}, {m}, {d1, d2, d3}};
  EXPECT_NE(summary, other);
  // Unequal values may share a hash in general; this checks that the size of a single entry takes
  // part in it.
  EXPECT_NE(std::hash<ChangeSummary>{}(summary), std::hash<ChangeSummary>{}(other));
  // The same entries in other lists are another summary.
  EXPECT_NE((ChangeSummary{{}, {m}, {}}), (ChangeSummary{{m}, {}, {}}));
}

}  // namespace
}  // namespace kivo
