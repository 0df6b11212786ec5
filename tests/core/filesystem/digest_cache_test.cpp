#include "core/filesystem/digest_cache.h"

#include <sys/stat.h>

#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "core/support/sha256.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::statOf;

// One second in nanoseconds, the unit of the status times.
constexpr std::int64_t kSecond = 1'000'000'000;

// The trust margin counts from the later of the two times, since a change may move the
// status-change time alone.
std::int64_t newestTime(const FileStat& stat) { return std::max(stat.mtimeNs, stat.ctimeNs); }

// Counts what lies directly in a directory; the tests use it to spot temporary files left beside
// the cache.
std::size_t entryCount(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

class DigestCacheTest : public ::testing::Test {
 protected:
  // The status is read after the write, so it describes the file that holds "alpha".
  DigestCacheTest() {
    test::writeFile(dir / "a.txt", "alpha");
    stat = statOf(dir / "a.txt");
  }

  // A saved cache holding one entry for a.txt, then loaded again.
  DigestCache savedWith(const FileStat& recorded, std::int64_t recordedAtNs) {
    // Going through the file and back means the tests see what was really stored, not what the
    // first object still has in memory.
    DigestCache cache;
    cache.record("a.txt", recorded, digest, recordedAtNs);
    cache.save(file());
    return DigestCache::load(file());
  }

  // The folder cache/ does not exist until the first save makes it, and only the cache file should
  // ever be in it.
  fs::path file() const { return dir / "cache/digests.bin"; }

  test::TempDir dir;
  FileStat stat;
  const std::string digest = sha256Text("alpha");
};

// find() trusts an entry; findRecorded() also hands out a young one, for a
// caller that checks it against the file's bytes.
TEST_F(DigestCacheTest, AnEntryIsTrustedOnlyForTheSameStatusAndWhenOldEnough) {
  // One second past the margin, so an entry recorded then is old enough to trust.
  const std::int64_t settled = newestTime(stat) + DigestCache::kRacyMarginNs + kSecond;
  struct Case {
    const char* label;
    // The entry is stored with the true status and looked up with a changed one, so each case
    // alters a single field of it.
    std::function<void(FileStat&)> change;  // applied to the status looked up
    std::int64_t recordedAtNs;
    bool trusted;
    bool sameStatus;
  };
  const Case cases[] = {
      {"same status, recorded well after the last change", [](FileStat&) {}, settled, true, true},
      {"recorded within the margin of the last change", [](FileStat&) {}, newestTime(stat) + kSecond, false, true},
      {"recorded at the very moment of the change", [](FileStat&) {}, newestTime(stat), false, true},
      {"other size", [](FileStat& s) { s.sizeBytes += 1; }, settled, false, false},
      {"other modification time", [](FileStat& s) { s.mtimeNs += 1; }, settled, false, false},
      {"other status-change time", [](FileStat& s) { s.ctimeNs += 1; }, settled, false, false},
      {"other inode", [](FileStat& s) { s.inode += 1; }, settled, false, false},
      {"other device", [](FileStat& s) { s.device += 1; }, settled, false, false},
  };
  for (const Case& c : cases) {
    FileStat looked = stat;
    c.change(looked);
    const DigestCache cache = savedWith(stat, c.recordedAtNs);
    ASSERT_EQ(cache.loadedSize(), 1u) << c.label;
    // Age matters to find only. A young entry with an equal status is nothing here but is still
    // handed out by findRecorded below.
    EXPECT_EQ(cache.find("a.txt", looked), c.trusted ? std::optional(digest) : std::nullopt) << c.label;
    EXPECT_EQ(cache.find("b.txt", looked), std::nullopt) << c.label;
    EXPECT_EQ(cache.findRecorded("a.txt", looked), c.sameStatus ? std::optional(digest) : std::nullopt) << c.label;
    EXPECT_EQ(cache.findRecorded("b.txt", looked), std::nullopt) << c.label;
  }
}

TEST_F(DigestCacheTest, MissingForeignOrDamagedFilesLoadEmpty) {
  const std::int64_t settled = newestTime(stat) + DigestCache::kRacyMarginNs + kSecond;
  // Called only for the file it saves; the returned cache is not needed.
  savedWith(stat, settled);
  const std::string good = test::readText(file());
  // Shows that the undamaged file yields a trusted entry, so the empty results below come from the
  // damage.
  ASSERT_TRUE(DigestCache::load(file()).find("a.txt", stat));

  struct Case {
    const char* label;
    std::function<std::string(std::string)> damage;
  };
  // Some damage shortens or lengthens the file, but the changed version, magic, digest and garbage
  // keep its length, so a check of the size alone would miss them.
  const Case cases[] = {
      {"empty", [](std::string) { return std::string(); }},
      {"truncated in the header", [](std::string s) { return s.substr(0, 10); }},
      {"truncated in the entry", [](std::string s) { return s.substr(0, s.size() / 2); }},
      {"checksum cut short", [](std::string s) { return s.substr(0, s.size() - 1); }},
      {"byte appended", [](std::string s) { return s + "x"; }},
      {"other format version", [](std::string s) { s[8] = static_cast<char>(DigestCache::kFormatVersion + 1); return s; }},
      {"other magic", [](std::string s) { s[0] = 'X'; return s; }},
      {"digest changed under an intact size", [](std::string s) { s[s.size() - 65] ^= 1; return s; }},
      {"garbage", [](std::string s) { return std::string(s.size(), '\x5A'); }},
  };
  for (const Case& c : cases) {
    test::writeFile(file(), c.damage(good));
    const DigestCache cache = DigestCache::load(file());
    // Damage costs the whole cache, not just one entry, and is not reported as an error: the files
    // are simply hashed again.
    EXPECT_EQ(cache.loadedSize(), 0u) << c.label;
    EXPECT_EQ(cache.find("a.txt", stat), std::nullopt) << c.label;
  }
  fs::remove(file());
  EXPECT_EQ(DigestCache::load(file()).loadedSize(), 0u);
  EXPECT_EQ(DigestCache::load(dir.path()).loadedSize(), 0u);  // a directory, not a file
}

TEST_F(DigestCacheTest, TheNextGenerationHoldsWhatWasKeptOrRecordedAndIsWrittenOnlyWhenItChanged) {
  test::writeFile(dir / "b.txt", "bravo");
  const FileStat bStat = statOf(dir / "b.txt");
  // b.txt was written after a.txt, so a time past its margin is past that of a.txt too.
  const std::int64_t settled = newestTime(bStat) + DigestCache::kRacyMarginNs + kSecond;
  DigestCache first;
  first.record("a.txt", stat, digest, settled);
  first.record("b.txt", bStat, sha256Text("bravo"), settled);
  first.save(file());
  // A save that writes puts a new file in place of the old one, so an equal inode shows that
  // nothing was written.
  const std::uint64_t inode = statOf(file()).inode;

  // The same entries again: nothing is written (the file is the same file).
  DigestCache same = DigestCache::load(file());
  // Each entry must be kept by name, or the next generation would lack it and the file would be
  // rewritten.
  same.keep("a.txt", stat);
  same.keep("b.txt", bStat);
  same.save(file());
  EXPECT_EQ(statOf(file()).inode, inode);

  // An entry kept for another status is dropped; unknown paths add nothing.
  DigestCache next = DigestCache::load(file());
  FileStat changed = bStat;
  changed.sizeBytes += 1;
  next.keep("a.txt", stat);
  next.keep("b.txt", changed);
  next.keep("c.txt", stat);
  // Only a.txt passes: b.txt is kept for another size, and c.txt was never loaded.
  EXPECT_EQ(next.nextSize(), 1u);
  next.save(file());
  const DigestCache reloaded = DigestCache::load(file());
  EXPECT_EQ(reloaded.loadedSize(), 1u);
  EXPECT_EQ(reloaded.find("a.txt", stat), digest);
  // Even the true status finds nothing now, because the entry was dropped and not just distrusted.
  EXPECT_EQ(reloaded.find("b.txt", bStat), std::nullopt);
  EXPECT_EQ(entryCount(file().parent_path()), 1u);  // no temporary file left
}

// A generation that departs from the loaded one (an entry recorded anew, one
// kept out of its loaded order, one dropped) is written whole and in its own
// order, around the runs of loaded entries it keeps.
TEST_F(DigestCacheTest, AChangedGenerationKeepsEveryOtherEntryInItsOrder) {
  const auto statusOf = [](int i) {
    return FileStat{.sizeBytes = i, .mtimeNs = kSecond * i, .inode = static_cast<std::uint64_t>(100 + i), .device = 1,
                    .ctimeNs = kSecond * i};
  };
  const std::int64_t settled = 100 * kSecond;
  const auto name = [](int i) { return "f" + std::to_string(i); };
  DigestCache first;
  for (int i = 0; i < 8; ++i) first.record(name(i), statusOf(i), sha256Text(name(i)), settled);
  first.save(file());

  DigestCache next = DigestCache::load(file());
  next.keep(name(0), statusOf(0));
  next.keep(name(1), statusOf(1));
  next.record(name(2), statusOf(2), sha256Text("rewritten"), settled);
  next.keep(name(3), statusOf(3));
  next.keep(name(5), statusOf(5));  // f4 is gone
  next.keep(name(7), statusOf(7));
  next.keep(name(6), statusOf(6));  // now walked after f7
  next.save(file());

  const DigestCache reloaded = DigestCache::load(file());
  ASSERT_EQ(reloaded.loadedSize(), 7u);
  for (const int i : {0, 1, 3, 5, 7, 6}) EXPECT_EQ(reloaded.find(name(i), statusOf(i)), sha256Text(name(i))) << i;
  EXPECT_EQ(reloaded.find(name(2), statusOf(2)), sha256Text("rewritten"));
  EXPECT_EQ(reloaded.find(name(4), statusOf(4)), std::nullopt);
}

// A digest recorded too young to be trusted, for a status and digest the cache
// already holds, keeps the loaded entry: scanning a freshly edited folder again
// does not rewrite the cache. Once old enough, recording replaces it.
TEST_F(DigestCacheTest, AYoungEntryRecordedAgainLeavesTheCacheAsItIs) {
  // One second after the last change still lies within the margin.
  const std::int64_t young = newestTime(stat) + kSecond;
  savedWith(stat, young);
  const std::uint64_t inode = statOf(file()).inode;

  DigestCache again = DigestCache::load(file());
  again.record("a.txt", stat, digest, young + kSecond);
  again.save(file());
  EXPECT_EQ(statOf(file()).inode, inode);

  DigestCache settled = DigestCache::load(file());
  // Status and digest are the same as before; only the recording time has moved past the margin,
  // which is reason enough to write.
  settled.record("a.txt", stat, digest, newestTime(stat) + DigestCache::kRacyMarginNs + kSecond);
  settled.save(file());
  EXPECT_NE(statOf(file()).inode, inode);
  EXPECT_EQ(DigestCache::load(file()).find("a.txt", stat), digest);
}

// Writers racing on one file never leave a mixed or torn file behind.
TEST_F(DigestCacheTest, ConcurrentSavesLeaveOneWholeGeneration) {
  const std::int64_t settled = newestTime(stat) + DigestCache::kRacyMarginNs + kSecond;
  std::vector<std::thread> writers;
  for (int w = 1; w <= 4; ++w) {
    // w is copied because the loop changes it while the threads run; the rest is shared by
    // reference and outlives them, as they are joined below.
    writers.emplace_back([&, w] {
      for (int round = 0; round < 25; ++round) {
        DigestCache cache;
        // Writer w saves 50 × w entries, so whole generations have 50, 100, 150 or 200.
        for (int i = 0; i < 50 * w; ++i) cache.record("f" + std::to_string(i), stat, digest, settled);
        cache.save(file());
      }
    });
  }
  for (auto& writer : writers) writer.join();
  const DigestCache cache = DigestCache::load(file());
  // A mixture of two writers could break the multiple of 50. A torn file would load as 0, which is
  // also a multiple, so the next check rules that out.
  EXPECT_EQ(cache.loadedSize() % 50, 0u);
  EXPECT_GE(cache.loadedSize(), 50u);
  // f49 is the last name that all four writers record, so it is found whichever of them saved
  // last.
  EXPECT_EQ(cache.find("f49", stat), digest);
  EXPECT_EQ(entryCount(file().parent_path()), 1u);
}

}  // namespace
}  // namespace kivo
