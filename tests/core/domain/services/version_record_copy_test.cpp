/*
 * Checks the binary copy of a version record: when it may be read instead of the record's JSON
 * file and when it must be refused. The first tests write a copy with a made-up file status, then
 * read it back through readVersionRecordCopy and readVersionRecordDigests with that status or a
 * changed one. The copy counts as settled when it was made long enough after the file's last
 * change; before that, the record file's bytes decide. The last test follows the same rule through
 * a real snapshot and VersionCatalogue::loadVersion, using a marked message to tell copy from
 * file.
 */
#include "domain/services/version_record_copy.h"

#include <functional>

#include <gtest/gtest.h>

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/sha256.h"
#include "domain/services/version_catalogue.h"
#include "version_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::statOf;

constexpr std::int64_t kSecond = 1'000'000'000;

VersionModel sampleRecord() {
  VersionModel record;
  record.version = "1.2.0";
  // Two bytes of UTF-8 outside ASCII, so a copy that mangled them would fail the comparison.
  record.message = "Add the \xc3\xbc pricing page";
  record.createdAt = LocalDateTime::fromParts(2026, 12, 1, 8, 5, 3, 250000);
  record.completedGoalIds = {"g1", "g2"};
  record.tags = {"ui"};
  record.authorNote = "";
  // Agrees with the three hashes inserted below; the test with many files sets it again for the
  // same reason.
  record.fileCount = 3;
  record.totalSizeBytes = 1234;
  record.fileHashes.insertOrAssign("src/app.js", sha256Text("app"));
  record.fileHashes.insertOrAssign("a.txt", sha256Text("a"));
  record.fileHashes.insertOrAssign("odd.txt", "not a digest");  // kept as the text it is
  return record;
}

// A baseline's entries as (path, digest text), to compare with a record's.
std::vector<FileHashes::Entry> entriesOf(const BaselineDigests& digests) {
  std::vector<FileHashes::Entry> entries;
  for (std::size_t i = 0; i < digests.size(); ++i) entries.emplace_back(digests.path(i), digests.digestHex(i));
  return entries;
}

// The status and times here are invented, which works because the readers take the status from the
// RecordFile they are given. The tests can therefore shift one field at a time without touching a
// real file's metadata.
class VersionRecordCopyTest : public test::SnapshotServicesTest {
 protected:
  fs::path copyFile() const { return dir / "copy.bin"; }
  // The record file the copies below are made from, holding kText.
  RecordFile recordFile(const FileStat& stat) const { return {dir / "meta.json", stat}; }

  static constexpr std::string_view kText = "the record's text";

  test::TempDir dir;
  const VersionModel record = sampleRecord();
  // The later of the two times is the status change at 51 s. A copy made at 52 s is only 1 s
  // younger than that and still within the margin, while one made at 60 s is 9 s past it and
  // settled.
  const FileStat recordStat{.sizeBytes = 900, .mtimeNs = 50 * kSecond, .inode = 7, .device = 2, .ctimeNs = 51 * kSecond};
  const std::int64_t settled = 60 * kSecond;
};

TEST_F(VersionRecordCopyTest, ACopyStandsForItsRecordOnlyWhileTheFileIsUnchangedAndSettledOrHoldsTheSameBytes) {
  struct Case {
    const char* label;
    std::function<void(FileStat&)> change;  // applied to the status looked up
    // The moment the copy claims to have been made, passed in directly so that no case has to wait
    // for a file to age.
    std::int64_t madeAtNs;
    std::string_view fileBytes;  // what the record file holds when looked up
    const char* version;
    bool trusted;
  };
  // The first case holds other bytes and is still accepted, which shows that a settled copy is
  // judged by status alone. The cases with a changed status hold the right bytes and are refused,
  // so equal bytes do not make up for a different status.
  const Case cases[] = {
      {"same file, copied well after its last change", [](FileStat&) {}, settled, "other", "1.2.0", true},
      {"copied within the margin, the file holds the same bytes", [](FileStat&) {}, 52 * kSecond, kText, "1.2.0",
       true},
      {"copied within the margin, the file holds other bytes", [](FileStat&) {}, 52 * kSecond, "other", "1.2.0",
       false},
      {"another version asked for", [](FileStat&) {}, settled, kText, "1.1.0", false},
      {"other size", [](FileStat& s) { s.sizeBytes += 1; }, settled, kText, "1.2.0", false},
      {"other modification time", [](FileStat& s) { s.mtimeNs += 1; }, settled, kText, "1.2.0", false},
      {"other status-change time", [](FileStat& s) { s.ctimeNs += 1; }, settled, kText, "1.2.0", false},
      {"other inode", [](FileStat& s) { s.inode += 1; }, settled, kText, "1.2.0", false},
      {"other device", [](FileStat& s) { s.device += 1; }, settled, kText, "1.2.0", false},
  };
  for (const Case& c : cases) {
    // The copy is made from the unchanged status, and only the later lookup sees the change.
    writeVersionRecordCopy(copyFile(), record, recordStat, kText, c.madeAtNs);
    test::writeFile(dir / "meta.json", std::string(c.fileBytes));
    FileStat looked = recordStat;
    c.change(looked);
    const auto read = readVersionRecordCopy(copyFile(), c.version, recordFile(looked));
    EXPECT_EQ(read.has_value(), c.trusted) << c.label;
    // A wrongly refused copy is reported above; this check keeps the empty optional from being
    // dereferenced.
    if (read) {
      EXPECT_EQ(*read, record) << c.label;
    }
    // The digests viewed in place follow the same rule and hold the same entries.
    const auto digests = readVersionRecordDigests(copyFile(), c.version, recordFile(looked));
    EXPECT_EQ(digests.has_value(), c.trusted) << c.label;
    if (digests) {
      EXPECT_EQ(entriesOf(*digests), record.fileHashes.entries()) << c.label;
      // Entry 1 is a.txt, inserted second in sampleRecord, so the entries are expected in
      // insertion order. Entry 2 is odd.txt, whose text is no digest and must match none.
      EXPECT_TRUE(digests->holds(1, sha256Text("a"))) << c.label;
      EXPECT_FALSE(digests->holds(2, sha256Text("a"))) << c.label;
    }
  }
}

// A copy is written in pieces; one of many of them reads back whole.
TEST_F(VersionRecordCopyTest, ACopyOfARecordOfManyFilesReadsBackWhole) {
  VersionModel large = record;
  // With the three entries of the sample this makes 30,003, each with a 64-character digest text,
  // far more than fits a small write buffer.
  for (int i = 0; i < 30000; ++i) large.fileHashes.insertOrAssign("folder/file" + std::to_string(i), sha256Text("x"));
  large.fileCount = static_cast<std::int64_t>(large.fileHashes.size());
  writeVersionRecordCopy(copyFile(), large, recordStat, kText, settled);
  const auto read = readVersionRecordCopy(copyFile(), "1.2.0", recordFile(recordStat));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, large);
}

TEST_F(VersionRecordCopyTest, AMissingTornOrAlteredCopyIsNeverTrusted) {
  // No copy has been written yet: a missing file gives an empty result, not an exception.
  EXPECT_EQ(readVersionRecordCopy(copyFile(), "1.2.0", recordFile(recordStat)), std::nullopt) << "missing";
  writeVersionRecordCopy(copyFile(), record, recordStat, kText, settled);
  const std::string whole = *readFileIfExists(copyFile());
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"cut short", whole.substr(0, whole.size() - 10)},
      {"one byte changed", [&] {
         std::string bytes = whole;
         // Flipping one bit always changes the byte and keeps the length, so a check of the size
         // alone would not notice it.
         bytes[bytes.size() / 2] ^= 0x20;
         return bytes;
       }()},
      {"empty", ""},
  };
  for (const auto& [label, bytes] : damaged) {
    test::writeFile(copyFile(), bytes);
    // Version and status match and the copy is settled, so the damage is the one reason left for
    // refusing it.
    EXPECT_EQ(readVersionRecordCopy(copyFile(), "1.2.0", recordFile(recordStat)), std::nullopt) << label;
    EXPECT_FALSE(readVersionRecordDigests(copyFile(), "1.2.0", recordFile(recordStat))) << label;
  }
}

TEST_F(VersionRecordCopyTest, LoadVersionUsesTheCopyWhileItStandsForTheRecordFile) {
  write("a.txt", "alpha");
  snapshot("1.0.0");
  const fs::path meta = versionsDir() / "1.0.0" / "meta.json";
  const fs::path copy = vault().paths().getVersionRecordCopyFile(kProject);
  const FileStat stat = statOf(meta);
  ASSERT_TRUE(readVersionRecordCopy(copy, "1.0.0", {meta, stat})) << "a snapshot leaves a copy of its new record";

  // A marked message shows which of the two was read.
  VersionModel marked = *catalogue.loadVersion(kProject, "1.0.0");
  marked.message = "from the copy";
  const std::string text = *readFileIfExists(meta);
  // Made at the very time of the file's modification, so no margin has passed and the bytes have
  // to be compared.
  const std::int64_t young = stat.mtimeNs;
  writeVersionRecordCopy(copy, marked, stat, text, young);
  EXPECT_EQ(catalogue.loadVersion(kProject, "1.0.0")->message, "from the copy") << "young, the same bytes";
  // The extra space makes the bytes differ from the file's while the status still matches, so
  // loadVersion has to fall back to decoding the file.
  writeVersionRecordCopy(copy, marked, stat, text + " ", young);
  EXPECT_EQ(catalogue.loadVersion(kProject, "1.0.0")->message, "commit 1.0.0") << "young, other bytes";
  // Counts from the later of the two times, since either may be the last change. The bytes are
  // still the wrong ones, so getting the marked message proves that they were not compared.
  writeVersionRecordCopy(copy, marked, stat, text + " ", std::max(stat.mtimeNs, stat.ctimeNs) + 3 * kSecond);
  EXPECT_EQ(catalogue.loadVersion(kProject, "1.0.0")->message, "from the copy") << "settled: the bytes are not read";
  EXPECT_EQ(catalogue.listVersions(kProject).front().message, "commit 1.0.0") << "listings decode every file";

  // The record rewritten in place, same length, modification time put back:
  // the status-change time still tells, and the file is decoded again.
  std::string changed = text;
  const auto at = changed.find("commit 1.0.0");
  ASSERT_NE(at, std::string::npos);
  // Both texts are 12 characters long, so the size in the status stays the same and cannot give
  // the change away.
  changed.replace(at, 12, "COMMIT 1.0.0");
  test::writeFile(meta, changed);
  // Putting the modification time back is itself a status change, so it moves the status-change
  // time on rather than hiding the rewrite.
  test::setModifiedTime(meta, stat.mtimeNs);
  EXPECT_EQ(catalogue.loadVersion(kProject, "1.0.0")->message, "COMMIT 1.0.0");
}

}  // namespace
}  // namespace kivo
