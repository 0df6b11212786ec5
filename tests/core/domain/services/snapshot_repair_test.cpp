#include <sys/stat.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "core/filesystem/stored_permissions.h"
#include "domain/services/snapshot_backup.h"
#include "domain/services/snapshot_integrity.h"
#include "version_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using Kind = RepairSource::Kind;
using Names = std::vector<std::string>;

std::vector<StoredFileRepair> byPath(std::vector<StoredFileRepair> repairs) {
  std::sort(repairs.begin(), repairs.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return repairs;
}

class SnapshotRepairTest : public test::SnapshotServicesTest {
 protected:
  RepairReport repair() const { return integrity.repairSnapshots(kProject, work.path()); }

  // Every record file's bytes, to show that a repair never changes one.
  std::map<std::string, std::string> records() const {
    std::map<std::string, std::string> texts;
    for (const std::string& version : listed()) texts[version] = test::readText(versionsDir() / version / "meta.json");
    return texts;
  }
};

// Each damaged file comes from the first source that holds its recorded
// digest: a verified stored copy (at the same path first), the working
// folder, a backup; a file no source holds is left as it is.
TEST_F(SnapshotRepairTest, EachFileComesFromASourceThatHoldsItsDigest) {
  write("work.txt", "work");
  write("stored.txt", "v");
  write("docs/moved.txt", "moved");
  write("lost.txt", "lost 1");
  write("backed.txt", "b0");
  snapshot("1.0.0");
  write("stored.txt", "w");
  fs::remove_all(work / "docs");
  write("renamed.txt", "moved");
  write("lost.txt", "lost 2");
  snapshot("1.1.0");
  write("stored.txt", "v");  // the working folder holds it too, but a stored copy comes first
  write("backed.txt", "b2");
  ASSERT_TRUE(backupWorkingTree(vault(), kProject, "1.1.0", work.path(), now));
  snapshot("1.2.0");
  write("backed.txt", "b3");

  for (const char* path : {"work.txt", "stored.txt", "lost.txt"}) test::tamperWith(filesDir("1.0.0") / path, "bad");
  test::tamperWith(filesDir("1.2.0") / "backed.txt", "bad");
  removeTree(filesDir("1.0.0") / "docs");
  const auto recordsBefore = records();

  const RepairReport report = repair();

  EXPECT_EQ(byPath(report.repaired),
            (std::vector<StoredFileRepair>{
                {"backed.txt", {"1.2.0"}, RepairSource{Kind::backup, "20261215-093012-123456", "backed.txt"}},
                {"docs/moved.txt", {"1.0.0"}, RepairSource{Kind::storedCopy, "1.1.0", "renamed.txt"}},
                {"stored.txt", {"1.0.0"}, RepairSource{Kind::storedCopy, "1.2.0", "stored.txt"}},
                {"work.txt", {"1.0.0", "1.1.0", "1.2.0"}, RepairSource{Kind::workingFolder, "", "work.txt"}}}));
  EXPECT_EQ(report.unrepaired, (std::vector<StoredFileRepair>{{"lost.txt", {"1.0.0"}, std::nullopt}}));
  EXPECT_EQ(integrity.verifyIntegrity(kProject).problems, Names{"1.0.0: hash mismatch lost.txt"});
  EXPECT_EQ(test::readText(filesDir("1.0.0") / "lost.txt"), "bad");
  EXPECT_EQ(records(), recordsBefore);
  for (const char* path : {"docs/moved.txt", "stored.txt", "work.txt"}) {
    EXPECT_EQ(fs::status(filesDir("1.0.0") / path).permissions(), fs::perms(0444)) << path;
  }
}

// The stored file shared by every version is replaced in each of them by
// one new read-only file; nothing else of the snapshots changes.
TEST_F(SnapshotRepairTest, ASharedDamagedFileIsRepairedInEveryVersion) {
  write("run.sh", "#!/bin/sh\n");
  fs::permissions(work / "run.sh", fs::perms(0755));
  snapshots({"1.0.0", "1.1.0", "1.2.0"});
  EXPECT_EQ(repair(), RepairReport{});  // nothing to do

  const auto damagedInode = test::statOf(filesDir("1.0.0") / "run.sh").inode;
  test::tamperWith(filesDir("1.1.0") / "run.sh", "rm -rf /\n");
  ASSERT_EQ(integrity.verifyIntegrity(kProject).problems.size(), 3u);
  // What a repair killed before its rename left beside a damaged path.
  const std::string abandoned = "run.sh." + std::to_string(test::deadPid()) + "-0123456789abcdef.tmp";
  test::writeFile(filesDir("1.2.0") / abandoned, "partial");
  const auto counters = test::fileTree(filesDir("1.1.0")).at("counter.txt");

  const RepairReport report = repair();

  const RepairSource workingFolder{Kind::workingFolder, "", "run.sh"};
  EXPECT_EQ(report.repaired,
            (std::vector<StoredFileRepair>{{"run.sh", {"1.0.0", "1.1.0", "1.2.0"}, workingFolder}}));
  EXPECT_TRUE(integrity.verifyIntegrity(kProject).isValid());
  const FileStat repaired = test::statOf(filesDir("1.0.0") / "run.sh");
  EXPECT_NE(repaired.inode, damagedInode);
  EXPECT_EQ(repaired.mode & kPermissionBits, 0555u);  // the damaged file's bits, read-only again
  for (const char* version : {"1.1.0", "1.2.0"}) {
    EXPECT_EQ(test::statOf(filesDir(version) / "run.sh").inode, repaired.inode) << version;
    EXPECT_EQ(test::entryNames(filesDir(version)), (Names{"counter.txt", "run.sh"})) << version;  // no temporaries
  }
  EXPECT_EQ(test::fileTree(filesDir("1.1.0")).at("counter.txt"), counters);
}

}  // namespace
}  // namespace kivo
