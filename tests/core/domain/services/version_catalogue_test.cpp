#include <gtest/gtest.h>

#include "core/filesystem/space_used.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/sha256.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/snapshot_restore.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/version_pruning.h"
#include "domain/services/version_summary_cache.h"
#include "version_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using Names = std::vector<std::string>;

class VersionCatalogueTest : public test::SnapshotServicesTest {
 protected:
  // A version directory holding `meta` as its record, written by hand.
  void writeRecord(const std::string& directory, const std::string& meta) const {
    test::writeFile(versionsDir() / directory / "meta.json", meta);
  }
};

TEST_F(VersionCatalogueTest, ListingOrdersNumericallyAndSkipsHiddenAndRecordlessDirectories) {
  snapshots({"1.0.0", "1.10.0", "1.2.0"});
  const std::string hidden = ".1.3.0.0b0d8c47-6a4e-4a53-9d2e-5a0f3c1b2e7d.tmp";
  fs::create_directories(versionsDir() / hidden / "files");
  writeRecord(hidden, R"({"version":"1.3.0","message":"m","created_at":"2024-01-01T00:00:00.000"})");
  fs::create_directories(filesDir("2.0.0"));  // no record
  test::writeFile(versionsDir() / "3.0.0", "a file, not a version");

  EXPECT_EQ(listed(), (Names{"1.0.0", "1.2.0", "1.10.0"}));
  EXPECT_EQ(integrity.verifyIntegrity(kProject), (IntegrityReport{3, {}}));
}

TEST_F(VersionCatalogueTest, OrderComesFromTheRecordNotTheDirectoryName) {
  writeRecord("a", R"({"version":"2.0.0","message":"m","created_at":"2024-01-01"})");
  writeRecord("b", R"({"version":"1.0.0","message":"m","created_at":"2024-01-01"})");
  EXPECT_EQ(listed(), (Names{"1.0.0", "2.0.0"}));
}

TEST_F(VersionCatalogueTest, AProjectWithoutSnapshotsListsNothingAndIsValid) {
  EXPECT_TRUE(listed().empty());
  const IntegrityReport report = integrity.verifyIntegrity(kProject);
  EXPECT_EQ(report.versionsVerified, 0);
  EXPECT_TRUE(report.isValid());
}

TEST_F(VersionCatalogueTest, LoadingAnUnknownVersionIsAbsentAndCreatesNothing) {
  EXPECT_EQ(catalogue.loadVersion(kProject, "9.9.9"), std::nullopt);
  EXPECT_FALSE(fs::exists(versionsDir()));
}

TEST_F(VersionCatalogueTest, DamagedRecordsFailTheWholeListing) {
  struct Case {
    const char* label;
    std::string meta;
    std::string displayStart;
  };
  const Case cases[] = {
      {"invalid version", R"({"version":"1.0","message":"m","created_at":"2024-01-01"})",
       "FormatException: Invalid semantic version: 1.0"},
      {"not JSON", "{", "FormatException: " + (versionsDir() / "1.1.0/meta.json").string() + ": "},
      {"missing message", R"({"version":"1.0.0","created_at":"2024-01-01"})", "FormatException: "},
      {"nested 100,000 deep",
       R"({"version":"1.1.0","message":"m","created_at":"2024-01-01","tags":)" + std::string(100'000, '[') +
           std::string(100'000, ']') + "}",
       "FormatException: " + (versionsDir() / "1.1.0/meta.json").string() +
           ": arrays and objects nested deeper than 128 levels"},
  };
  snapshots({"1.0.0"});
  for (const auto& c : cases) {
    writeRecord("1.1.0", c.meta);
    std::string full;
    try {
      catalogue.listVersions(kProject);
      ADD_FAILURE() << c.label << ": no error";
    } catch (const std::exception& error) {
      full = displayText(error);
      EXPECT_TRUE(full.starts_with(c.displayStart)) << c.label << ": " << full;
    }
    try {
      catalogue.listVersionSummaries(kProject);
      ADD_FAILURE() << c.label << ": no error from the summaries";
    } catch (const std::exception& error) {
      EXPECT_EQ(displayText(error), full) << c.label;
    }
  }
}

// The summaries are the listing without its digests, kept in the summary
// cache and read again from a record file that changed since.
TEST_F(VersionCatalogueTest, SummariesAreTheListingWithoutDigestsAndFollowChangedRecords) {
  write("a.txt", "a");
  snapshots({"1.0.0", "1.1.0", "1.10.0"});
  std::vector<VersionModel> expected = catalogue.listVersions(kProject);
  for (VersionModel& record : expected) {
    ASSERT_FALSE(record.fileHashes.empty());
    record.fileHashes = {};
  }
  fileClockAheadNs = 3'000'000'000;  // old enough for the cache to be trusted unread
  EXPECT_EQ(catalogue.listVersionSummaries(kProject), expected);
  ASSERT_TRUE(fs::exists(*VersionSummaryCache::locationFor(vault().paths(), kProject)));
  EXPECT_EQ(catalogue.listVersionSummaries(kProject), expected);

  writeRecord("1.1.0", R"({"version":"1.1.0","message":"rewritten","created_at":"2024-01-01"})");
  removeTree(versionsDir() / "1.10.0");
  const std::vector<VersionModel> changed = catalogue.listVersionSummaries(kProject);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0], expected[0]);
  EXPECT_EQ(changed[1].message, "rewritten");

  test::writeFile(*VersionSummaryCache::locationFor(vault().paths(), kProject), "damaged");
  EXPECT_EQ(catalogue.listVersionSummaries(kProject), changed);
}

// The entry a commit makes is younger than its record file's timestamps can
// vouch for; the listing that checks it by the file's bytes records it
// again, so that later listings trust it without reading the file.
TEST_F(VersionCatalogueTest, ASummaryCheckedByItsBytesIsTrustedUnreadOnceOldEnough) {
  write("a.txt", "a");
  snapshot("1.0.0");
  const fs::path file = versionsDir() / "1.0.0" / "meta.json";
  const RecordFile record{file, *recordFileStat(file)};
  const auto bytesChecked = [&] {
    bool checked = false;
    EXPECT_NE(VersionSummaryCache::load(*VersionSummaryCache::locationFor(vault().paths(), kProject)).find("1.0.0", record, checked),
              nullptr);
    return checked;
  };
  EXPECT_TRUE(bytesChecked());
  fileClockAheadNs = 3'000'000'000;  // this listing comes well after the record was written
  catalogue.listVersionSummaries(kProject);
  EXPECT_FALSE(bytesChecked());
}

// The names form of the listing: the same versions, and with a limit the
// directories named as higher versions are not even read.
TEST_F(VersionCatalogueTest, NamesListTheCatalogueAndLeaveHigherVersionsUnread) {
  snapshots({"1.0.0", "1.10.0", "1.2.0"});
  writeRecord("b", R"({"version":"1.1.0","message":"m","created_at":"2024-01-01"})");
  fileClockAheadNs = 3'000'000'000;  // the records are old enough for the record cache
  EXPECT_EQ(catalogue.listVersionNames(kProject), listed());
  EXPECT_EQ(catalogue.listVersionNames(kProject), (Names{"1.0.0", "1.1.0", "1.2.0", "1.10.0"}));
  EXPECT_EQ(catalogue.listVersionNames(kProject, "1.2.0"), (Names{"1.0.0", "1.1.0", "1.2.0"}));

  writeRecord("1.10.0", "{ damaged");
  EXPECT_EQ(catalogue.listVersionNames(kProject, "1.2.0"), (Names{"1.0.0", "1.1.0", "1.2.0"}));
  EXPECT_THROW(catalogue.listVersionNames(kProject), FormatError);
  EXPECT_THROW(catalogue.listVersionNames(kProject, "1.2"), FormatError);
}

// A record cache entry too young to be trusted by the file's status alone
// vouches for a record only while the file holds the bytes it was made from.
// (Here it vouches for a damaged record, which shows that it was not read.)
TEST_F(VersionCatalogueTest, AYoungRecordCacheEntryVouchesOnlyForTheSameBytes) {
  snapshots({"1.0.0", "1.1.0"});
  const std::string damaged = "{ damaged";
  writeRecord("1.1.0", damaged);
  const FileStat stat = test::statOf(versionsDir() / "1.1.0" / "meta.json");
  const std::int64_t young = std::max(stat.mtimeNs, stat.ctimeNs);
  for (const auto& [bytes, vouched] : {std::pair{damaged, true}, std::pair{damaged + " ", false}}) {
    DigestCache entry;
    entry.record("1.1.0", stat, sha256Text(bytes), young);
    entry.save(vault().paths().getRecordCacheFile(kProject));
    if (vouched) {
      EXPECT_EQ(catalogue.listVersionNames(kProject), (Names{"1.0.0", "1.1.0"}));
    } else {
      EXPECT_THROW(catalogue.listVersionNames(kProject), FormatError);
    }
  }
}

TEST_F(VersionCatalogueTest, IntegrityProblemsFollowCatalogueAndRecordOrder) {
  write("a.txt", "a");
  write("b.txt", "b");
  write("c.txt", "c");
  snapshots({"1.0.0", "1.1.0"});
  // The later version's problems are made first: the report follows the catalogue, not the damage.
  test::tamperWith(filesDir("1.1.0") / "counter.txt", "1.1.0 and more");
  const VersionModel first = *catalogue.loadVersion(kProject, "1.0.0");
  std::vector<std::string> expected;
  for (const auto& [path, digest] : first.fileHashes) {
    if (path == "counter.txt") continue;
    if (path == "b.txt") {
      test::tamperWith(filesDir("1.0.0") / path, "b edited");
      expected.push_back("1.0.0: hash mismatch b.txt");
    } else {
      removeTree(filesDir("1.0.0") / path);
      expected.push_back("1.0.0: missing " + path);
    }
  }
  // b.txt did not change between the versions, so both hold the one stored
  // file that was edited: the damage shows in each of them.
  const VersionModel second = *catalogue.loadVersion(kProject, "1.1.0");
  for (const auto& [path, digest] : second.fileHashes) {
    if (path == "b.txt" || path == "counter.txt") expected.push_back("1.1.0: hash mismatch " + path);
  }

  const IntegrityReport report = integrity.verifyIntegrity(kProject);
  EXPECT_EQ(report.versionsVerified, 2);
  EXPECT_EQ(report.problems, expected);
  EXPECT_FALSE(report.isValid());
}

TEST_F(VersionCatalogueTest, ASnapshotWithoutFilesDirectoryReportsEveryFileMissing) {
  write("a.txt", "a");
  snapshot("1.0.0");
  removeTree(filesDir("1.0.0"));
  EXPECT_EQ(integrity.verifyIntegrity(kProject).problems, Names{"1.0.0: missing a.txt"});
  EXPECT_FALSE(fs::exists(filesDir("1.0.0")));
}

// A record moved to another version's folder is listed by what it says, but
// its snapshot is not where that version's is: verify must say so, not pass
// over it.
TEST_F(VersionCatalogueTest, ARecordInAnotherVersionsFolderFailsVerification) {
  write("a.txt", "a");
  snapshot("1.0.0");
  write("a.txt", "b");
  snapshot("1.0.1");
  const fs::path record = versionsDir() / "1.0.1" / "meta.json";
  fs::permissions(record, fs::perms::owner_write, fs::perm_options::add);
  std::string text = test::readText(record);
  text.replace(text.find("\"1.0.1\""), 7, "\"1.0.7\"");
  test::writeFile(record, text);
  const IntegrityReport report = integrity.verifyIntegrity(kProject);
  EXPECT_EQ(report.versionsVerified, 2);
  EXPECT_EQ(report.problems, Names{"1.0.7: no snapshot folder holds the record of this version"});
}

TEST_F(VersionCatalogueTest, ARecordNamingAPathOutsideTheSnapshotIsRefusedByEveryReader) {
  test::TempDir outside;
  test::writeFile(outside / "secret.txt", "keep me");
  const std::string escape = fs::relative(outside / "secret.txt", filesDir("1.0.0")).generic_string();
  ASSERT_TRUE(escape.starts_with("../"));
  fs::create_directories(filesDir("1.0.0"));
  writeRecord("1.0.0", R"({"version":"1.0.0","message":"m","created_at":"2024-01-01","file_hashes":{")" +
                           escape + R"(":"0000"}})");
  write("mine.txt", "working file");

  const std::function<void()> readers[] = {
      [&] { catalogue.loadVersion(kProject, "1.0.0"); },
      [&] { catalogue.listVersions(kProject); },
      [&] { catalogue.listVersionSummaries(kProject); },
      [&] { integrity.verifyIntegrity(kProject); },
      [&] { restore.restoreSnapshot(kProject, "1.0.0", work.path()); },
      [&] { restore.cleanWorkingTree(kProject, "1.0.0", work.path()); },
  };
  for (const auto& read : readers) {
    try {
      read();
      ADD_FAILURE() << "no error";
    } catch (const GeneralError& error) {
      EXPECT_EQ(error.message(), "Unsafe file path in version record: " + escape);
    }
  }
  EXPECT_EQ(test::readText(outside / "secret.txt"), "keep me");
  EXPECT_EQ(test::fileTree(work.path()), (std::map<std::string, std::string>{{"mine.txt", "working file"}}));
}

TEST_F(VersionCatalogueTest, VersionTextsThatAreNotOnePathSegmentAreRefused) {
  snapshots({"1.0.0"});
  fs::create_directories(projectDir() / "elsewhere");
  for (const std::string version : {"..", "../1.0.0", "a/b", ""}) {
    EXPECT_THROW(catalogue.loadVersion(kProject, version), GeneralError) << version;
    EXPECT_THROW(pruning.deleteVersion(kProject, version), GeneralError) << version;
    EXPECT_THROW(restore.restoreSnapshot(kProject, version, work.path()), GeneralError) << version;
  }
  EXPECT_EQ(listed(), Names{"1.0.0"});
  EXPECT_TRUE(fs::exists(projectDir() / "elsewhere"));
}

TEST_F(VersionCatalogueTest, ProjectUsageCountsEverythingInTheProjectDirectory) {
  write("a/one.txt", std::string(10, 'x'));
  write("b/c/two.txt", std::string(20, 'y'));
  snapshot("1.0.0");
  test::writeFile(projectDir() / "notes.md", "12345");
  const DiskUsage usage = catalogue.calculateProjectUsage(kProject);
  EXPECT_EQ(usage.files, 4);
  EXPECT_EQ(usage.bytes, measureSpaceUsed(projectDir(), vault().pool()).bytes);
}

}  // namespace
}  // namespace kivo
