#include "domain/services/working_file_guard.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "core/support/sha256.h"
#include "domain/services/file_jobs.h"
#include "version_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr std::int64_t kHourNs = 3'600'000'000'000;

class WorkingFileGuardTest : public test::SnapshotServicesTest {
 protected:
  void SetUp() override {
    test::writeFile(stored.path() / "copy.txt", "stored copy");
    fs::create_directories(projectDir() / "backups");
  }

  // What a scan saw of the working file at `relative` now, with `digest`
  // (of its bytes unless given).
  ScannedFile seenNow(const std::string& relative, std::optional<std::string> digest = std::nullopt) const {
    return {relative, test::statOf(work / relative), digest ? *digest : sha256File(work / relative)};
  }

  std::string read(const std::string& relative) const { return test::readText(work / relative); }

  // An editor's save: a new file renamed over the old one.
  void saveByRename(const std::string& relative, const std::string& content) const {
    write(relative + ".swp", content);
    fs::rename(work / (relative + ".swp"), work / relative);
  }

  test::TempDir stored;
};

// Whether a working file that the scan saw (or did not) is replaced, or left
// because another program changed it since.
TEST_F(WorkingFileGuardTest, ReplacesOrRemovesOnlyWhatTheScanSaw) {
  struct Case {
    const char* label;
    std::function<std::vector<ScannedFile>()> scanThenChange;  // leaves "a.txt" as the other program did
    std::int64_t scannedFrom;  // relative to now
    bool replaced;
  };
  const Case cases[] = {
      {"unchanged since a recent scan: the bytes are compared",
       [&] { return std::vector{seenNow("a.txt")}; }, 0, true},
      {"unchanged since an old scan: the status is enough",
       [&] { return std::vector{seenNow("a.txt", sha256Text("not looked at"))}; }, kHourNs, true},
      {"same status as a recent scan, other bytes (a write in the same tick)",
       [&] { return std::vector{seenNow("a.txt", sha256Text("what the scan read"))}; }, 0, false},
      {"appended since the scan",
       [&] {
         std::vector seen{seenNow("a.txt")};
         write("a.txt", "working, and a line more");
         return seen;
       },
       kHourNs, false},
      {"saved by rename since the scan",
       [&] {
         std::vector seen{seenNow("a.txt")};
         saveByRename("a.txt", "saved again");
         return seen;
       },
       kHourNs, false},
      {"made since the scan", [] { return std::vector<ScannedFile>{}; }, 0, false},
  };
  for (const bool removing : {false, true}) {
    for (const Case& c : cases) {
      const std::string label = std::string(removing ? "remove: " : "replace: ") + c.label;
      write("a.txt", "working");
      const std::vector<ScannedFile> seen = c.scanThenChange();
      const std::string before = read("a.txt");
      WorkingFileGuard guard(vault(), kProject, "1.0.0", work.path(), seen, DigestCache::nowNs() + c.scannedFrom, std::nullopt);
      if (removing) {
        EXPECT_EQ(guard.remove("a.txt"), c.replaced) << label;
      } else {
        guard.replace(stored.path() / "copy.txt", "a.txt");
      }
      const ConcurrentChanges changes = guard.finish();
      EXPECT_EQ(changes.left, c.replaced ? std::vector<std::string>{} : std::vector<std::string>{"a.txt"}) << label;
      EXPECT_EQ(changes.backup, std::nullopt) << label;
      if (!c.replaced) {
        EXPECT_EQ(read("a.txt"), before) << label;
      } else if (removing) {
        EXPECT_FALSE(fs::exists(work / "a.txt")) << label;
      } else {
        EXPECT_EQ(read("a.txt"), "stored copy") << label;
        EXPECT_EQ(fs::status(work / "a.txt").permissions() & fs::perms::owner_write, fs::perms::owner_write);
      }
      EXPECT_EQ(test::entryNames(work.path()), removing && c.replaced ? std::vector<std::string>{}
                                                                      : std::vector<std::string>{"a.txt"})
          << label << ": nothing temporary is left";
      fs::remove(work / "a.txt");
    }
  }
}

TEST_F(WorkingFileGuardTest, WritesAMissingFileButNeverOneMadeMeanwhile) {
  const std::vector<ScannedFile> none;
  WorkingFileGuard guard(vault(), kProject, "1.0.0", work.path(), none, DigestCache::nowNs(), std::nullopt);
  guard.replace(stored.path() / "copy.txt", "new.txt");
  EXPECT_EQ(read("new.txt"), "stored copy");
  EXPECT_TRUE(guard.finish().empty());
}

#ifndef _WIN32  // a writer keeps the file open while it is replaced; Windows refuses that (tests/windows)
// A log writer holding the file open writes while the file is being
// replaced: what it wrote before the operation finished is kept in a backup
// of its own.
TEST_F(WorkingFileGuardTest, BytesWrittenWhileAFileIsReplacedAreKeptInABackup) {
  test::writeFile(stored.path() / "big.bin", std::string(64 << 20, 'b'));  // time for the writer to act
  write("log.txt", "line 1\n");
  const std::vector<ScannedFile> seen{seenNow("log.txt", "")};  // a new file: the scan did not read it
  const int held = ::open((work / "log.txt").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(held, 0);
  std::atomic<bool> wrote = false;
  std::thread writer([&] {
    // As soon as the copy that replaces the file is being written.
    while (!wrote) {
      for (const auto& entry : fs::directory_iterator(work.path())) {
        if (entry.path().extension() == ".tmp") {
          wrote = ::write(held, "line 2\n", 7) == 7;
          break;
        }
      }
    }
  });
  WorkingFileGuard guard(vault(), kProject, "1.0.0", work.path(), seen, DigestCache::nowNs() + kHourNs, std::nullopt);
  guard.replace(stored.path() / "big.bin", "log.txt");
  writer.join();
  ASSERT_EQ(::write(held, "line 3\n", 7), 7);  // into the replaced file, before the operation is done
  const ConcurrentChanges changes = guard.finish();
  ::close(held);

  EXPECT_EQ(fs::file_size(work / "log.txt"), std::uintmax_t{64} << 20);
  EXPECT_TRUE(changes.left.empty());
  ASSERT_TRUE(changes.backup.has_value());
  EXPECT_EQ(changes.backup->directory.parent_path(), projectDir() / "backups");
  EXPECT_EQ(changes.backup->added, std::vector<std::string>{"log.txt"});
  EXPECT_EQ(test::fileTree(changes.backup->directory / "files"),
            (std::map<std::string, std::string>{{"log.txt", "line 1\nline 2\nline 3\n"}}));
  EXPECT_EQ(*changes.backup->digests.find("log.txt"), sha256Text("line 1\nline 2\nline 3\n"));
  EXPECT_EQ(test::readText(changes.backup->directory / "manifest.json"), backupManifestText(*changes.backup));
}
#endif

#ifndef _WIN32  // a writer keeps the file open while it is replaced; Windows refuses that (tests/windows)
// A writer that paused while its file was looked at and replaced, and wrote
// again before the operation ended: the file was written just before, so its
// descriptor was watched.
TEST_F(WorkingFileGuardTest, AFileWrittenJustBeforeIsWatchedUntilTheEnd) {
  write("log.txt", "line 1\n");
  const std::vector<ScannedFile> seen{seenNow("log.txt", "")};
  const int held = ::open((work / "log.txt").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(held, 0);
  WorkingFileGuard guard(vault(), kProject, "1.0.0", work.path(), seen, DigestCache::nowNs() + kHourNs, std::nullopt);
  guard.replace(stored.path() / "copy.txt", "log.txt");
  ASSERT_EQ(::write(held, "line 2\n", 7), 7);
  const ConcurrentChanges changes = guard.finish();
  ::close(held);
  EXPECT_EQ(read("log.txt"), "stored copy");
  ASSERT_TRUE(changes.backup.has_value());
  EXPECT_EQ(test::readText(changes.backup->directory / "files/log.txt"), "line 1\nline 2\n");
}
#endif

}  // namespace
}  // namespace kivo
