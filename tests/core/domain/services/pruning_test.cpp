/*
 * Checks how stored versions are deleted: those above a given version, all but a number of the
 * newest, those past an age, and a single one by its version. Each test stores snapshots through
 * the shared fixture, calls the pruning service, and compares what is left in the listing or in
 * the versions directory.
 */
#include <gtest/gtest.h>

#include "core/filesystem/remove_tree.h"
#include "core/support/errors.h"
#include "domain/services/version_pruning.h"
#include "version_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using Names = std::vector<std::string>;

class PruningTest : public test::SnapshotServicesTest {};

TEST_F(PruningTest, DiscardVersionsAfterDeletesOnlyHigherVersions) {
  snapshots({"1.0.0", "1.1.0", "1.2.0", "2.0.0"});
  // A text with only two parts is refused before any deletion, as the unchanged listing shows.
  EXPECT_THROW(pruning.discardVersionsAfter(kProject, "1.1"), FormatError);
  EXPECT_EQ(listed(), (Names{"1.0.0", "1.1.0", "1.2.0", "2.0.0"}));

  std::vector<std::string> remaining;
  for (const auto& record : pruning.discardVersionsAfter(kProject, "1.1.0")) remaining.push_back(record.version);
  EXPECT_EQ(remaining, (Names{"1.0.0", "1.1.0"}));
  EXPECT_EQ(test::entryNames(versionsDir()), (Names{"1.0.0", "1.1.0"}));
}

TEST_F(PruningTest, PruneKeepsTheNewestAndTheProtectedVersion) {
  struct Case {
    int keep;
    std::string protectedVersion;
    Names remaining;
  };
  const Names all{"1.0.0", "1.0.1", "1.0.2", "1.0.3", "1.0.4"};
  const Case cases[] = {
      {2, "1.0.0", {"1.0.0", "1.0.4"}},
      {2, "1.0.4", {"1.0.3", "1.0.4"}},
      {2, "9.9.9", {"1.0.3", "1.0.4"}},
      {5, "1.0.0", all},
      {7, "1.0.0", all},
      {0, "1.0.2", {"1.0.2"}},
  };
  for (const auto& c : cases) {
    // A stored version cannot be created again, so the last case's versions must go first.
    removeTree(versionsDir());
    snapshots(all);
    // The protected version fills one of the places to keep: with keep 2 and 1.0.0 protected, only
    // 1.0.4 stays beside it. Keep 0 still spares it, and a protected version that is not stored
    // fills no place.
    pruning.pruneVersions(kProject, c.keep, c.protectedVersion);
    EXPECT_EQ(listed(), c.remaining) << "keep " << c.keep << ", protected " << c.protectedVersion;
  }
}

TEST_F(PruningTest, PruneByAgeSparesTheProtectedAndTheRecentVersions) {
  const LocalDateTime today = now;
  const std::pair<const char*, int> ages[] = {{"1.0.0", 40}, {"1.0.1", 35}, {"1.0.2", 30}, {"1.0.3", 29}};
  for (const auto& [version, days] : ages) {
    // Records take their creation time from now, so setting it back ages the snapshot.
    now = today - std::chrono::days(days);
    snapshots({version});
  }
  now = today;
  // Of the two versions beyond 30 days, 1.0.1 goes and 1.0.0 stays only because it is protected.
  pruning.pruneVersionsOlderThan(kProject, std::chrono::days(30), "1.0.0");
  // 1.0.2 is exactly at the cutoff, not before it.
  EXPECT_EQ(listed(), (Names{"1.0.0", "1.0.2", "1.0.3"}));
}

TEST_F(PruningTest, DeletingAMissingVersionIsNoError) {
  snapshots({"1.0.0"});
  EXPECT_NO_THROW(pruning.deleteVersion(kProject, "3.0.0"));
  pruning.deleteVersion(kProject, "1.0.0");
  EXPECT_TRUE(test::entryNames(versionsDir()).empty());
}

}  // namespace
}  // namespace kivo
