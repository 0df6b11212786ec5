/*
 * Scans working folders for changes, copies them into snapshot folders and verifies stored
 * snapshots, using real files, links and permissions. One kind of record joins these jobs: the
 * FileHashes a copy returns can serve as the baseline of a scan, as the list a verification checks
 * and, inside a LinkSource, as the means to find files a new snapshot can share with the previous
 * one. FileJobsTest provides the folders and short calls. SnapshotSharingTest adds a previous
 * snapshot, taken before the working folder is edited. Some tests write digest caches with chosen
 * recording times, so that both believed and doubted entries occur.
 */
#include "domain/services/file_jobs.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/ignore_rules.h"
#include "core/filesystem/space_used.h"
#include "core/filesystem/stored_permissions.h"
#include "core/support/errors.h"
#include "core/support/sha256.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::statOf;

using Changes = std::vector<FileChange>;

// The three builders show which optional fields a scan fills: the size for an added file, size and
// new digest for a modified one, neither for a deleted one.
FileChange added(std::string path, std::int64_t size) {
  return {std::move(path), FileChangeType::added, size, std::nullopt};
}
FileChange modified(std::string path, std::int64_t size, std::string digest) {
  return {std::move(path), FileChangeType::modified, size, std::move(digest)};
}
FileChange deleted(std::string path) {
  return {std::move(path), FileChangeType::deleted, std::nullopt, std::nullopt};
}
using Problems = std::vector<std::string>;

// A moment after which an entry recorded for `stat` is trusted.
std::int64_t settledAfter(const FileStat& stat) {
  // The later of the two times counts, because setting the modification time back does not set
  // back the change time. The extra second puts the moment clearly beyond the margin instead of on
  // its edge.
  return std::max(stat.mtimeNs, stat.ctimeNs) + DigestCache::kRacyMarginNs + 1'000'000'000;
}

class FileJobsTest : public test::VaultTest {
 protected:
  // Done in the constructor, so it also holds for a derived fixture that has its own SetUp.
  FileJobsTest() { fs::create_directories(destination()); }

  // An absolute path replaces work_ altogether, because operator/ drops its left side then.
  // Several tests use this to write into outside_.
  void write(const std::string& relative, const std::string& content) { test::writeFile(work_ / relative, content); }

  ChangeSummary scan(const FileHashes& baseline, std::vector<std::string> patterns = {}) {
    // No cache file is named, so the result rests on the files' content alone. With no patterns
    // given nothing is ignored, unlike in copy(), which starts from the default rules.
    return FileJobs::scanChanges({work_.path(), baseline, IgnoreRules(std::move(patterns))}, vault());
  }

  SnapshotCopyResult copy(std::vector<std::string> excluded = {}, std::optional<fs::path> previous = std::nullopt,
                          IgnoreRules rules = IgnoreRules::defaults()) {
    return FileJobs::copySnapshotFiles(
        {work_.path(), destination(), std::move(rules), std::move(excluded), std::move(previous)}, vault());
  }

  // vault_ is a plain temporary folder of this fixture and not the vault() handed to the jobs.
  // Tests put caches and further snapshots beside this folder, where they are not part of the
  // snapshot.
  fs::path destination() const { return vault_ / "files"; }

  // Every regular file below `root` (links not followed) with its content.
  static std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      // is_regular_file follows links and is true for a link to a file, so links need the second
      // test. A copy that wrongly stored a link is then seen as a missing file.
      if (entry.is_regular_file() && !entry.is_symlink()) {
        files[fs::relative(entry.path(), root).string()] = test::readText(entry.path());
      }
    }
    return files;
  }

  test::TempDir work_, vault_, outside_;
};

TEST_F(FileJobsTest, ScanReportsAddedModifiedAndDeletedAgainstTheBaseline) {
  write("same.txt", "same");
  write("changed.txt", "new content");
  write("src/new.txt", "12345");
  write("build/out.o", "ignored new file");
  write("app.log", "ignored committed file");
  write(outside_.path().string() + "/elsewhere.txt", "x");
  // Neither the links nor the file reachable through linkdir may appear in the result, although
  // both targets exist.
  fs::create_symlink(outside_ / "elsewhere.txt", work_ / "link.txt");
  fs::create_directory_symlink(outside_.path(), work_ / "linkdir");
  // Equal content with a different modification time must not count as a change.
  fs::last_write_time(work_ / "same.txt", fs::file_time_type::clock::now() - std::chrono::hours(5));

  const FileHashes baseline{{"gone.txt", sha256Text("gone")},
                            {"changed.txt", sha256Text("old content")},
                            {"same.txt", sha256Text("same")},
                            {"app.log", sha256Text("ignored committed file")}};
  const ChangeSummary result = scan(baseline, {"build/", "*.log"});
  // build/out.o is new but ignored, so it is not listed; src/new.txt has 5 bytes.
  EXPECT_EQ(result.added, (Changes{added("src/new.txt", 5)}));
  EXPECT_EQ(result.modified, (Changes{modified("changed.txt", 11, sha256Text("new content"))}));
  // Baseline order; a committed file that is now ignored counts as deleted.
  EXPECT_EQ(result.deleted, (Changes{deleted("gone.txt"), deleted("app.log")}));
}

TEST_F(FileJobsTest, ScanOfAnEmptyFolderDeletesTheWholeBaseline) {
  // The paths are deliberately unsorted, so the expected list shows that deletions keep the order
  // of the baseline. The digests can be arbitrary because no file is there to be compared.
  const ChangeSummary result = scan({{"c.txt", "1"}, {"a/b.txt", "2"}, {"a.txt", "3"}});
  EXPECT_TRUE(result.added.empty());
  EXPECT_TRUE(result.modified.empty());
  EXPECT_EQ(result.deleted, (Changes{deleted("c.txt"), deleted("a/b.txt"), deleted("a.txt")}));
}

TEST_F(FileJobsTest, ScanOfAMissingFolderFails) {
  const fs::path missing = work_ / "missing";
  try {
    FileJobs::scanChanges({missing, {}, {}}, vault());
    ADD_FAILURE() << "no error";
  } catch (const GeneralError& error) {
    EXPECT_EQ(error.message(), "Working directory does not exist: " + missing.string());
  }
}

TEST_F(FileJobsTest, CopyStoresEveryNonIgnoredFileWithItsDigest) {
  write("a.txt", "0123456789");
  write("deep/er/b.bin", std::string(20, 'b'));
  write("node_modules/pkg/index.js", "ignored");
  write("run.log", "ignored");
  write(outside_.path().string() + "/secret.txt", "outside");
  fs::create_symlink(outside_ / "secret.txt", work_ / "link.txt");
  fs::create_directory_symlink(outside_.path(), work_ / "linkdir");
  // 0640 becomes 0440 in the snapshot: the write bit goes, and others gain no access.
  fs::permissions(work_ / "a.txt", fs::perms(0640));
  const auto mtime = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(work_ / "a.txt", mtime);

  const SnapshotCopyResult result = copy();
  EXPECT_EQ(tree(destination()), (std::map<std::string, std::string>{{"a.txt", "0123456789"},
                                                                      {"deep/er/b.bin", std::string(20, 'b')}}));
  EXPECT_TRUE(FileHashes::sameEntries(result.hashes, {{"a.txt", sha256Text("0123456789")},
                                                      {"deep/er/b.bin", sha256Text(std::string(20, 'b'))}}));
  EXPECT_EQ(result.fileCount, 2);
  // 10 bytes of a.txt and 20 of b.bin; ignored files and links add nothing.
  EXPECT_EQ(result.totalSizeBytes, 30);
  EXPECT_EQ(fs::status(destination() / "a.txt").permissions(), fs::perms(0440));  // read-only
  EXPECT_EQ(fs::last_write_time(destination() / "a.txt"), mtime);
}

TEST_F(FileJobsTest, ExcludedPathsCarryOverThePreviousCopy) {
  test::TempDir previous;
  test::writeFile(previous / "a/x.txt", "old x");
  test::writeFile(previous / "kept.txt", "old kept");
  write(outside_.path().string() + "/escape.txt", "outside the snapshot");
  write("a/x.txt", "modified x");
  write("b/new.txt", "new file");
  write("kept.txt", "current kept");

  // a/x.txt is named twice but must be stored and counted once. b/new.txt has no previous copy and
  // is left out. The last path climbs out of the previous snapshot towards escape.txt, which
  // exists there when the temporary folders lie side by side, and must not be carried over.
  const SnapshotCopyResult result =
      copy({"a/x.txt", "b/new.txt", "a/x.txt", "../" + outside_.path().filename().string() + "/escape.txt"},
           previous.path());
  EXPECT_EQ(tree(destination()), (std::map<std::string, std::string>{{"a/x.txt", "old x"},
                                                                      {"kept.txt", "current kept"}}));
  // kept.txt is not excluded, so its current content wins over the previous copy.
  EXPECT_EQ(result.hashes, (FileHashes{{"a/x.txt", sha256Text("old x")}, {"kept.txt", sha256Text("current kept")}}));
  EXPECT_EQ(result.fileCount, 2);
  // "old x" has 5 bytes and "current kept" has 12: the size of the carried-over copy counts, not
  // that of the modified file.
  EXPECT_EQ(result.totalSizeBytes, 17);
}

TEST_F(FileJobsTest, ExcludedPathsWithoutPreviousSnapshotAreLeftOut) {
  write("a/x.txt", "x");
  write("b/new.txt", "new");
  const SnapshotCopyResult result = copy({"a/x.txt", "b/new.txt"});
  EXPECT_TRUE(tree(destination()).empty());
  EXPECT_EQ(result, (SnapshotCopyResult{{}, 0, 0}));
}

// The record must describe the stored bytes even while the source grows.
TEST_F(FileJobsTest, CopyDigestMatchesTheStoredBytesWhileTheSourceChanges) {
  // 8 MiB make the copy last long enough for the appends to fall into it.
  write("growing.bin", std::string(8 * 1024 * 1024, 'a'));
  std::atomic<bool> done = false;
  std::thread writer([&] {
    std::ofstream out(work_ / "growing.bin", std::ios::binary | std::ios::app);
    // 16 * 1024 chunks of 4096 bytes add at most 64 MiB. Each one is flushed, so the growth
    // reaches the file while the copy is reading it.
    const std::string chunk(4096, 'z');
    // Bounded, so the copy reaches the end even on a slow machine.
    for (int i = 0; i < 16 * 1024 && !done; ++i) out.write(chunk.data(), chunk.size()).flush();
  });
  const SnapshotCopyResult result = copy();
  // Must come before the join, or the writer would go on to its full bound first.
  done = true;
  writer.join();
  const fs::path stored = destination() / "growing.bin";
  // Compared with the stored file and not with the source, which may have grown again after the
  // copy read it. A digest taken in a separate pass over the source could describe other bytes.
  EXPECT_EQ(*result.hashes.find("growing.bin"), sha256File(stored));
  EXPECT_EQ(result.totalSizeBytes, static_cast<std::int64_t>(fs::file_size(stored)));
}

TEST_F(FileJobsTest, NamesThatCannotBeRecordedStopTheCopyButNotTheScan) {
  // The byte E9 followed by a dot is not valid UTF-8.
  write("caf\xE9.txt", "latin-1 name");
  write("ok.txt", "ok");
  // Both files are listed: a scan still has to show the file, so that it can be deselected.
  EXPECT_EQ(scan({}).added.size(), 2u);
  try {
    copy();
    ADD_FAILURE() << "no error";
  } catch (const GeneralError& error) {
    // EF BF BD is the UTF-8 form of the replacement character U+FFFD, which takes the place of the
    // invalid byte so that the message itself can be displayed.
    EXPECT_EQ(error.message(), "Unsupported file name: caf\xEF\xBF\xBD.txt");
  }
  // The failed copy may have stored ok.txt before it stopped; the next one starts from an empty
  // folder again.
  fs::remove_all(destination());
  fs::create_directories(destination());
  // Deselecting the file lets the rest be stored.
  EXPECT_EQ(copy({"caf\xE9.txt"}).hashes, (FileHashes{{"ok.txt", sha256Text("ok")}}));
}

TEST_F(FileJobsTest, VerifyReportsProblemsInRecordOrder) {
  test::writeFile(destination() / "edited.txt", "edited!");
  test::writeFile(destination() / "sub/fine.txt", "fine");
  test::writeFile(destination() / "extra.txt", "not recorded");
  test::writeFile(outside_ / "target.txt", "same bytes");
  // The target holds exactly the recorded bytes, so a verification that followed the link would
  // accept it.
  fs::create_symlink(outside_ / "target.txt", destination() / "link.txt");
  const FileHashes expected{{"sub/fine.txt", sha256Text("fine")},
                            {"missing/file.txt", sha256Text("gone")},
                            {"edited.txt", sha256Text("edited")},
                            {"link.txt", sha256Text("same bytes")}};
  // extra.txt is not mentioned because just the recorded paths are checked. The order is that of
  // the record, not of the names or of the time at which the files were read.
  EXPECT_EQ(FileJobs::verifySnapshotFiles({destination(), expected}, vault()),
            (Problems{"missing missing/file.txt", "hash mismatch edited.txt", "missing link.txt"}));
  // A missing snapshot folder is no error of its own; its recorded files are reported as missing.
  EXPECT_EQ(FileJobs::verifySnapshotFiles({vault_ / "no-such-dir", {{"a", "b"}}}, vault()), (Problems{"missing a"}));
  EXPECT_TRUE(FileJobs::verifySnapshotFiles({destination(), {}}, vault()).empty());
}

#ifndef _WIN32  // named pipes (mkfifo) and symbolic links
// The stored files' inodes come from one listing per folder: whatever is at
// a recorded name and is not a regular file counts as missing, a name the
// listing holds only in another case too, and two names of one stored file
// share its result.
TEST_F(FileJobsTest, VerifyTakesOnlyRegularFilesFromTheFolderListing) {
  test::writeFile(destination() / "sub/good.txt", "good");
  // Both names lead to one inode but are recorded with different digests. The digest is shared,
  // the comparison is not: good.txt passes and also.txt is a mismatch.
  fs::create_hard_link(destination() / "sub/good.txt", destination() / "sub/also.txt");
  fs::create_directories(destination() / "sub/folder.txt");
  // Opening a pipe for reading can block until a writer appears, so it has to be recognised by its
  // type before anything opens it.
  ASSERT_EQ(::mkfifo((destination() / "sub/fifo.txt").c_str(), 0600), 0);
  fs::create_symlink("good.txt", destination() / "sub/link.txt");
  // Recorded below as CASE.txt. On a file system that ignores case, opening that name would
  // succeed, so the exact name in the listing has to decide.
  test::writeFile(destination() / "sub/case.txt", "case");
  const FileHashes expected{{"sub/good.txt", sha256Text("good")},     {"sub/folder.txt", sha256Text("")},
                            {"sub/fifo.txt", sha256Text("")},         {"sub/link.txt", sha256Text("good")},
                            {"sub/CASE.txt", sha256Text("case")},     {"sub/also.txt", sha256Text("other")}};
  EXPECT_EQ(FileJobs::verifySnapshotFiles({destination(), expected}, vault()),
            (Problems{"missing sub/folder.txt", "missing sub/fifo.txt", "missing sub/link.txt",
                      "missing sub/CASE.txt", "hash mismatch sub/also.txt"}));
}

#endif

TEST_F(FileJobsTest, VerifyRefusesRecordedPathsOutsideTheSnapshot) {
  // This file exists and has the recorded digest, so nothing but the check of the path can refuse
  // "../outside.txt".
  test::writeFile(vault_ / "outside.txt", "x");
  for (const char* path : {"../outside.txt", "/etc/passwd", "a//b", "./a", "a\\b", ""}) {
    // The bad path comes second, after a record whose file does not exist. The whole call must
    // still throw instead of returning a list of problems.
    const FileHashes expected{{"fine.txt", "0"}, {path, sha256Text("x")}};
    EXPECT_THROW(FileJobs::verifySnapshotFiles({destination(), expected}, vault()), GeneralError) << path;
  }
}

// A cache entry spares reading a file only while it can be believed; any
// damage or doubt makes the scan read the file, with the result of a scan
// without cache, and the cache is rebuilt.
TEST_F(FileJobsTest, ScanBelievesOnlyAnIntactSettledCache) {
  write("same.txt", "same");
  write("edited.txt", "new!");
  // "old!" and "new!" have the same length, so the size does not give the edit away.
  const FileHashes baseline{{"same.txt", sha256Text("same")}, {"edited.txt", sha256Text("old!")}};
  const FileStat edited = statOf(work_ / "edited.txt");
  const fs::path cacheFile = vault_ / "cache.bin";
  // The result without a cache is what each doubted cache must lead to.
  const ChangeSummary fullRead = scan(baseline);
  ASSERT_EQ(fullRead.modified, (Changes{modified("edited.txt", 4, sha256Text("new!"))}));

  struct Case {
    const char* label;
    std::int64_t recordedAtNs;
    std::function<void(std::string&)> damage;
    bool believed;
  };
  // Every case stores the same false claim about edited.txt. Half a second after the edit still
  // lies within the margin, so the second case must be doubted although its bytes are intact; the
  // last three settle the time and damage the file instead.
  const Case cases[] = {
      {"settled and intact", settledAfter(edited), [](std::string&) {}, true},
      {"recorded just after the edit", std::max(edited.mtimeNs, edited.ctimeNs) + 500'000'000, [](std::string&) {},
       false},
      {"truncated", settledAfter(edited), [](std::string& s) { s.resize(s.size() - 20); }, false},
      {"other format version", settledAfter(edited), [](std::string& s) { s[8] ^= 0x7F; }, false},
      {"garbage", settledAfter(edited), [](std::string& s) { s.assign(s.size(), '\x01'); }, false},
  };
  for (const Case& c : cases) {
    // The cache claims the edited file still holds the old bytes.
    DigestCache stale;
    // The claimed digest equals the baseline's, so believing it hides the edit. That makes it
    // visible from outside whether the file was read.
    stale.record("edited.txt", edited, sha256Text("old!"), c.recordedAtNs);
    fs::remove(cacheFile);
    stale.save(cacheFile);
    std::string bytes = test::readText(cacheFile);
    c.damage(bytes);
    test::writeFile(cacheFile, bytes);

    const ChangeSummary result = FileJobs::scanChanges({work_.path(), baseline, {}, cacheFile}, vault());
    if (c.believed) {
      // An empty list is the wrong answer about the content but the proof that the entry was used.
      EXPECT_TRUE(result.modified.empty()) << c.label << ": the file was read";
    } else {
      EXPECT_EQ(result, fullRead) << c.label;
      // The cache written above had one entry; two mean that the scan replaced it with entries for
      // both files.
      EXPECT_EQ(DigestCache::load(cacheFile).loadedSize(), 2u) << c.label << ": cache not rebuilt";
    }
  }
}

TEST_F(FileJobsTest, ASameSizeEditInTheSameSecondIsSeen) {
  write("a.txt", "first");
  const FileHashes baseline{{"a.txt", sha256Text("first")}};
  const fs::path cacheFile = vault_ / "cache.bin";
  const ChangeScanRequest request{work_.path(), baseline, {}, cacheFile};
  // The first scan also writes the cache that the later ones start from.
  ASSERT_EQ(FileJobs::scanChanges(request, vault()), ChangeSummary{});
  const FileStat before = statOf(work_ / "a.txt");

  write("a.txt", "other");
  // Size and modification time now match the cached entry: "first" and "other" both have 5 bytes.
  // What can still give the edit away is the change time, or a recording moment too close to the
  // file's own times.
  test::setModifiedTime(work_ / "a.txt", before.mtimeNs);  // the old modification time again
  const Changes expected{modified("a.txt", 5, sha256Text("other"))};
  EXPECT_EQ(FileJobs::scanChanges(request, vault()).modified, expected);
  // Repeated because the scan before may have rewritten the cache; its new entry must not hide the
  // edit either.
  EXPECT_EQ(FileJobs::scanChanges(request, vault()).modified, expected);
}

// The previous snapshot and the working tree for the sharing tests: kept.txt
// unchanged, edited.txt rewritten with the same size, mode.txt only made
// executable, new.txt new.
class SnapshotSharingTest : public FileJobsTest {
 protected:
  void SetUp() override {
    write("kept.txt", "kept");
    write("sub/edited.txt", "one");
    write("mode.txt", "mode");
    // Taken before the edits below, so the stored copy of edited.txt holds "one" while the working
    // folder gets "two". As both have 3 bytes, only the content tells them apart.
    previous = copyTo(vault_ / "previous", {});
    write("sub/edited.txt", "two");
    fs::permissions(work_ / "mode.txt", fs::perms(0755));
    write("new.txt", "new");
  }

  SnapshotCopyResult copyTo(const fs::path& destination, SnapshotCopyRequest request) {
    fs::create_directories(destination);
    // These three fields are overwritten whatever the caller has set. A test that needs other
    // ignore rules has to call copySnapshotFiles itself.
    request.workingPath = work_.path();
    request.destinationPath = destination;
    request.ignoreRules = IgnoreRules::defaults();
    return FileJobs::copySnapshotFiles(request, vault());
  }

  SnapshotCopyRequest sharing() const {
    SnapshotCopyRequest request;
    // Pairs the previous folder with the digests recorded for it, so an unchanged file can be
    // found by its digest. Relies on SetUp having filled previous.
    request.linkSource = LinkSource{vault_ / "previous", previous.hashes};
    request.digestCache = vault_ / "cache.bin";
    return request;
  }

  bool sameFile(const std::string& path, const fs::path& destination) const {
    // Equal inode numbers mean one file under two names. Comparing without the device is enough
    // because both folders lie in vault_.
    return statOf(vault_ / "previous" / path).inode == statOf(destination / path).inode;
  }

  SnapshotCopyResult previous;
};

TEST_F(SnapshotSharingTest, UnchangedFilesAreLinkedAndTheRestCopied) {
  // Made with neither link source nor cache, so it holds independent copies against which both
  // shared runs are compared.
  const SnapshotCopyResult plain = copyTo(vault_ / "plain", {});
  for (const bool settledCache : {false, true}) {
    SCOPED_TRACE(settledCache ? "the cache vouches for every file" : "every file is read");
    // The run before may have left a cache here, which would mix the two cases.
    fs::remove(vault_ / "cache.bin");
    if (settledCache) {
      DigestCache cache;
      for (const auto& [path, digest] : plain.hashes) {
        const FileStat stat = statOf(work_ / path);
        // The recording time is in the future as seen from the file, past the margin, so the entry
        // is believed without waiting in the test.
        cache.record(path, stat, digest, settledAfter(stat));
      }
      cache.save(vault_ / "cache.bin");
    }
    const fs::path shared = vault_ / (settledCache ? "cached" : "read");
    // Sharing may change how files are stored but not the returned digests, file count or total
    // size.
    EXPECT_EQ(copyTo(shared, sharing()), plain);
    EXPECT_EQ(tree(shared), tree(vault_ / "plain"));
    EXPECT_TRUE(sameFile("kept.txt", shared));
    EXPECT_FALSE(sameFile("sub/edited.txt", shared));
    // The content is unchanged, but permissions belong to the inode. A link would either lose the
    // executable bit here or add it to the previous snapshot.
    EXPECT_FALSE(sameFile("mode.txt", shared));
    // 0755 without its write bits.
    EXPECT_EQ(fs::status(shared / "mode.txt").permissions(), fs::perms(0555));
    EXPECT_EQ(fs::status(vault_ / "previous/mode.txt").permissions(), fs::perms(0444));
  }
}

// A copy that fills in the change list is the scan and the copy in one walk:
// its changes are exactly the scan's (excluded files included, read when the
// scan would read them, ignored ones counted), whatever the cache vouches for,
// and it stores what a copy of its own would store.
TEST_F(SnapshotSharingTest, ACopyThatListsTheChangesReportsWhatAScanReports) {
  write("debug.log", "ignored");
  write("tmp/scratch.txt", "ignored folder");
  const IgnoreRules rules({"*.log", "tmp/"});
  // Contains gone.txt, which has no file, so that a deletion is among the expected changes as
  // well.
  FileHashes baseline = previous.hashes;
  baseline.insertOrAssign("gone.txt", sha256Text("gone"));
  const ChangeSummary scanned = FileJobs::scanChanges({work_.path(), baseline, rules}, vault());
  ASSERT_EQ(scanned.totalChanged(), 3u);  // sub/edited.txt, new.txt, gone.txt
  // debug.log counts as one file and tmp as one folder; scratch.txt inside it is not counted by
  // itself.
  ASSERT_EQ(scanned.ignored.files + scanned.ignored.folders, 2);
  int run = 0;
  for (const bool settledCache : {false, true}) {
    // mode.txt is excluded although its content is unchanged: leaving it out of the copy must not
    // turn it into a change.
    const std::vector<std::string> someExcluded{"sub/edited.txt", "new.txt", "mode.txt"};
    for (const std::vector<std::string>& excluded : {std::vector<std::string>{}, someExcluded}) {
      SCOPED_TRACE(std::string(settledCache ? "cached, " : "read, ") + std::to_string(excluded.size()) + " excluded");
      fs::remove(vault_ / "cache.bin");
      if (settledCache) {
        DigestCache cache;
        for (const char* path : {"kept.txt", "sub/edited.txt", "mode.txt", "new.txt"}) {
          const FileStat stat = statOf(work_ / path);
          // The digests are the true ones of the current files, so a believed cache has to lead to
          // the same changes as reading.
          cache.record(path, stat, sha256File(work_ / path), settledAfter(stat));
        }
        cache.save(vault_ / "cache.bin");
      }
      const fs::path plainDir = vault_ / ("plain" + std::to_string(run));
      // Incremented here, after plainDir has used it, so both folders of a turn get one number and
      // later turns get new folders.
      const fs::path listingDir = vault_ / ("listing" + std::to_string(run++));
      SnapshotCopyRequest request = sharing();
      request.workingPath = work_.path();
      request.ignoreRules = rules;
      // The change list is made against these digests, so they must be the same baseline that the
      // scan above was given.
      request.linkSource->digests = baseline;
      request.excludedPaths = excluded;
      // Captures the request by reference, so setting request.changes between the two calls
      // affects the second one alone.
      const auto copyInto = [&](const fs::path& destination) {
        fs::create_directories(destination);
        request.destinationPath = destination;
        return FileJobs::copySnapshotFiles(request, vault());
      };
      const SnapshotCopyResult plain = copyInto(plainDir);
      ChangeSummary changes;
      request.changes = &changes;
      const SnapshotCopyResult listed = copyInto(listingDir);
      EXPECT_EQ(changes, scanned);
      // Asking for the changes may not alter what is stored, even where excluded files have to be
      // read for the list.
      EXPECT_EQ(listed, plain);
      EXPECT_EQ(tree(listingDir), tree(plainDir));
      EXPECT_TRUE(sameFile("kept.txt", listingDir));
    }
  }
}

// A file the walk listed but that is gone when its status is read is left
// out as a walk leaves it out: not stored, and reported deleted.
TEST_F(SnapshotSharingTest, AFileGoneBeforeItsStatusIsReadIsNeitherStoredNorAFailure) {
  for (const char* name : {"x", "y", "z"}) write(std::string("many/") + name, name);
  FileHashes baseline = previous.hashes;
  for (const char* name : {"x", "y", "z"}) baseline.insertOrAssign(std::string("many/") + name, sha256Text(name));
  fs::create_directories(vault_ / "previous/many");
  for (const char* name : {"x", "y", "z"}) fs::copy_file(work_ / "many" / name, vault_ / "previous/many" / name);
  // A writable copy is not shared. Without this the link function below would not be called for
  // these files and nothing would be removed.
  for (const char* name : {"x", "y", "z"}) fs::permissions(vault_ / "previous/many" / name, fs::perms(0444));
  std::vector<std::string> removed;
  SnapshotCopyRequest request = sharing();
  request.linkSource->digests = baseline;
  request.link = [&](const UniqueFd& oldDir, const char* oldName, const UniqueFd& newDir, const char* newName) {
    // Acts once, on the first link of a file with a one-letter name; kept.txt passes straight
    // through. The two siblings are deleted from the working folder at that moment, after the walk
    // has listed them but before their status is read. Whichever file comes first survives, so the
    // test does not depend on the order.
    if (removed.empty() && std::string_view(oldName).size() == 1) {
      for (const char* name : {"x", "y", "z"}) {
        if (std::string_view(name) != oldName && fs::remove(work_ / "many" / name)) {
          removed.push_back(std::string("many/") + name);
        }
      }
    }
    // The real link is still made, so the surviving file is stored in the normal way.
    return hardLink(oldDir, oldName, newDir, newName);
  };
  ChangeSummary changes;
  request.changes = &changes;
  const SnapshotCopyResult stored = copyTo(vault_ / "listing", request);
  // If the files were handled in another way and nothing was removed, the checks below would prove
  // nothing.
  ASSERT_EQ(removed.size(), 2u);
  for (const std::string& path : removed) EXPECT_FALSE(stored.hashes.contains(path)) << path;
  EXPECT_EQ(stored.fileCount, 5);  // kept.txt, sub/edited.txt, mode.txt, new.txt and the one left of many/
  std::vector<std::string> deleted;
  for (const FileChange& change : changes.deleted) deleted.push_back(change.path);
  std::sort(deleted.begin(), deleted.end());
  std::sort(removed.begin(), removed.end());
  // Nothing else is missing from the baseline, so the deletions are exactly the two removed files.
  EXPECT_EQ(deleted, removed);
}

TEST_F(SnapshotSharingTest, WhereNoLinkCanBeMadeFilesAreCopied) {
  write("sub/edited.txt", "one");  // back to the stored bytes: shareable again, so is the carried-over file
  const SnapshotCopyResult plain = copyTo(vault_ / "plain", {.excludedPaths = {"kept.txt"},
                                                             .previousFilesPath = vault_ / "previous"});
  // The reasons a link can fail although a copy may work: another file system, too many links to
  // the file, links not permitted, no space for the entry.
  for (const int error : {EXDEV, EMLINK, EPERM, ENOSPC}) {
    SCOPED_TRACE(std::strerror(error));
    SnapshotCopyRequest request = sharing();
    request.excludedPaths = {"kept.txt"};
    request.previousFilesPath = vault_ / "previous";
    int attempts = 0;
    // Makes no link, counts the call and returns the error number.
    request.link = [&](const UniqueFd&, const char*, const UniqueFd&, const char*) { return ++attempts, error; };
    const fs::path copied = vault_ / ("copied-" + std::to_string(error));
    EXPECT_EQ(copyTo(copied, request), plain);
    EXPECT_EQ(tree(copied), tree(vault_ / "plain"));
    // mode.txt is not tried because its permissions differ, and new.txt has no earlier copy. The
    // exact count also shows that a failed link is not attempted again.
    EXPECT_EQ(attempts, 2);  // the carried-over kept.txt and the unchanged sub/edited.txt
    for (const std::string path : {"kept.txt", "sub/edited.txt"}) EXPECT_FALSE(sameFile(path, copied)) << path;
  }
  // With links, both are shared.
  EXPECT_EQ(copyTo(vault_ / "linked", [&] {
              SnapshotCopyRequest request = sharing();
              request.excludedPaths = {"kept.txt"};
              request.previousFilesPath = vault_ / "previous";
              return request;
            }()),
            plain);
  for (const std::string path : {"kept.txt", "sub/edited.txt"}) EXPECT_TRUE(sameFile(path, vault_ / "linked")) << path;
}

// A copy stored writable (by an older Kivo) is never shared: every file of
// a new snapshot is read-only, linked or not.
TEST_F(SnapshotSharingTest, OnlyReadOnlyCopiesAreShared) {
  write("sub/edited.txt", "one");  // back to the stored bytes
  // The read-only case has to come first. Its links share inodes with the previous snapshot, so
  // making that writable in the second turn also changes the first turn's files, which have been
  // checked by then.
  for (const bool storedWritable : {false, true}) {
    SCOPED_TRACE(storedWritable ? "previous copies writable" : "previous copies read-only");
    for (const std::string path : {"kept.txt", "sub/edited.txt"}) {
      fs::permissions(vault_ / "previous" / path, fs::perms(storedWritable ? 0644 : 0444));
    }
    SnapshotCopyRequest request = sharing();
    // Covers both ways to a link: kept.txt as an excluded file carried over, edited.txt as an
    // unchanged one.
    request.excludedPaths = {"kept.txt"};
    request.previousFilesPath = vault_ / "previous";
    const fs::path next = vault_ / (storedWritable ? "after-writable" : "after-read-only");
    copyTo(next, request);
    for (const std::string path : {"kept.txt", "sub/edited.txt"}) {  // carried over, unchanged
      EXPECT_EQ(sameFile(path, next), !storedWritable) << path;
      EXPECT_EQ(test::readText(next / path), test::readText(vault_ / "previous" / path)) << path;
    }
    // Walks the whole new snapshot, so the files copied from the working folder are checked as
    // well.
    for (const auto& [path, content] : tree(next)) {
      EXPECT_TRUE(isReadOnly(statOf(next / path).mode)) << path;
    }
  }
}

TEST_F(FileJobsTest, DamagedFilesNameTheStoredFileTheyShare) {
  test::writeFile(destination() / "shared.txt", "edited");
  fs::create_directories(vault_ / "second");
  // A second name for the same stored file, as a snapshot that shares it would have.
  fs::create_hard_link(destination() / "shared.txt", vault_ / "second/shared.txt");
  // fine.txt is created in the first folder alone, so the second one lacks it.
  const FileHashes expected{{"fine.txt", sha256Text("fine")}, {"shared.txt", sha256Text("original")}};
  test::writeFile(destination() / "fine.txt", "fine");
  const FileStat shared = statOf(destination() / "shared.txt");
  const std::vector<std::vector<DamagedFile>> damaged =
      FileJobs::findDamagedFiles({{destination(), expected}, {vault_ / "second", expected}}, {}, vault());
  // The damaged file is reported for both snapshots with the same device and inode, which shows a
  // caller that one stored file is behind both. A missing file has no inode, so its numbers are 0.
  EXPECT_EQ(damaged, (std::vector<std::vector<DamagedFile>>{
                         {{"shared.txt", false, shared.device, shared.inode}},
                         {{"fine.txt", true, 0, 0}, {"shared.txt", false, shared.device, shared.inode}}}));
}

// Snapshots fed one at a time: a stored file shared with an earlier one takes
// its result (read once), a file met first is read, and each snapshot's
// damage comes in its record's order whichever way each file was settled.
TEST_F(FileJobsTest, FedSnapshotsReportDamageInRecordOrder) {
  test::writeFile(destination() / "fine.txt", "fine");
  test::writeFile(destination() / "shared.txt", "edited");
  FileHashes first{{"fine.txt", sha256Text("fine")}, {"shared.txt", sha256Text("original")}};
  // The order mixes files that need reading, files known from the first snapshot and a missing
  // one, so reporting them as they are settled would give another order.
  FileHashes later{{"own.txt", sha256Text("own")}, {"fine.txt", sha256Text("fine")},
                   {"shared.txt", sha256Text("original")}, {"gone.txt", sha256Text("gone")}};
  for (const std::string name : {"second", "third"}) {
    // Written separately for each snapshot, so the two files have different inodes and neither can
    // take over the other's result.
    test::writeFile(vault_ / name / "own.txt", "not own");
    for (const std::string path : {"fine.txt", "shared.txt"}) {
      fs::create_hard_link(destination() / path, vault_ / name / path);
    }
  }
  const FileStat shared = statOf(destination() / "shared.txt");
  const FileStat second = statOf(vault_ / "second/own.txt"), third = statOf(vault_ / "third/own.txt");
  // Hands over the snapshots one by one; the order of the calls is the order of the lists in the
  // result.
  const SnapshotVerifyFeed feed = [&](const std::function<void(SnapshotVerifyRequest)>& add) {
    add({destination(), first});
    add({vault_ / "second", later});
    add({vault_ / "third", later});
  };
  const DamagedFile sharedDamage{"shared.txt", false, shared.device, shared.inode};
  // The 3 equals the number of snapshots the feed adds.
  EXPECT_EQ(FileJobs::findDamagedFiles(feed, 3, {}, vault()),
            (std::vector<std::vector<DamagedFile>>{
                {sharedDamage},
                {{"own.txt", false, second.device, second.inode}, sharedDamage, {"gone.txt", true}},
                {{"own.txt", false, third.device, third.inode}, sharedDamage, {"gone.txt", true}}}));
}

// Beyond PATH_MAX a file is reached through directory handles only.
TEST_F(FileJobsTest, AFolderNestedBeyondPathMaxIsScannedMeasuredAndVerified) {
  const test::TempDir deep(test::largeTreeBase());
  // Returns the path of the single file at the bottom, relative to the root. It is longer than the
  // system accepts in one call, so the test passes it on as text and does not open it.
  const std::string bottom = test::makeDeepTree(deep.path(), test::kDeepTreeDepth);
  const ChangeSummary result = FileJobs::scanChanges(
      {deep.path(), FileHashes{{"gone.txt", sha256Text("gone")}}, IgnoreRules::defaults()}, vault());
  // The file holds "deep", hence 4 bytes.
  EXPECT_EQ(result.added, (Changes{added(bottom, 4)}));
  EXPECT_EQ(result.deleted, (Changes{deleted("gone.txt")}));
  EXPECT_EQ(measureSpaceUsed(deep.path(), vault().pool()).files, 1);
  EXPECT_EQ(FileJobs::verifySnapshotFiles({deep.path(), {{bottom, sha256Text("deep")}}}, vault()), Problems{});
  // The mismatch proves that the file was really read; reporting no problems above could also come
  // from skipping it.
  EXPECT_EQ(FileJobs::verifySnapshotFiles({deep.path(), {{bottom, sha256Text("other")}}}, vault()),
            Problems{"hash mismatch " + bottom});
}

}  // namespace
}  // namespace kivo
