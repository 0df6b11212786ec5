/*
 * Builds real zip files, sometimes altering their bytes afterwards, runs unpackArchive on them and
 * compares both the outcome and what lands on disk. A test writes the archive with the zip
 * helpers, calls unpackText and then looks at the destination. Refusals based on declared sizes,
 * names or entry types must come before the first write, so those tests expect an empty
 * destination; an entry that holds more than it declares is stopped while it is being written.
 * Tests that loop empty and recreate the destination on each turn, because leftovers would spoil
 * the next listing.
 */
#include "domain/services/archive_unpack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "test_support.h"
#include "zip_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::ZipEntry;
constexpr std::uint64_t kMiB = 1024 * 1024;

// Every path below `root`, relative, sorted (links not followed).
std::vector<std::string> pathsBelow(const fs::path& root) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // lexically_relative works on the text of the path and does not resolve links, so a link would
    // be listed under its own name.
    paths.push_back(entry.path().lexically_relative(root).generic_string());
  }
  // Directory iteration has no specified order; sorting lets a test compare the result with a
  // literal list.
  std::sort(paths.begin(), paths.end());
  return paths;
}

class ArchiveUnpackTest : public ::testing::Test {
 protected:
  // The folder must exist even when unpacking is refused early: pathsBelow would throw on a
  // missing one.
  void SetUp() override { fs::create_directories(destination); }

  // "unpacked", or the display text of the failure.
  std::string unpackText(const UnpackLimits& limits = {}) const {
    // Both outcomes become text, so one comparison covers success and failure, and an unexpected
    // refusal shows its message in the test output.
    try {
      unpackArchive(archive, destination, limits);
    } catch (const std::exception& error) {
      return displayText(error);
    }
    return "unpacked";
  }

  // Must stay ahead of the two paths below: members are initialised in declaration order, and both
  // are built from it.
  test::TempDir dir;
  const fs::path archive = dir / "archive.zip";
  const fs::path destination = dir / "destination";
};

TEST_F(ArchiveUnpackTest, RefusesAnArchiveThatExpandsLikeAZipBombBeforeWritingAnything) {
  struct Case {
    const char* label;
    std::uint64_t zeros;
    zip_int32_t method;
    bool refused;
  };
  // Deflate shrinks a run of zeros by at most about 1032 to 1, so 64 MiB becomes roughly 65 KB and
  // exceeds the factor of 1000. 8 MiB compress about as strongly but are accepted for their small
  // size, and 20 MiB stored without compression have a factor near 1.
  const Case cases[] = {
      {"deflated zeros under the floor", 8 * kMiB, ZIP_CM_DEFLATE, false},
      {"deflated zeros above the floor", 64 * kMiB, ZIP_CM_DEFLATE, true},
      {"stored zeros above the floor", 20 * kMiB, ZIP_CM_STORE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(destination);
    fs::create_directories(destination);
    test::writeZip(archive, {{"p/meta.json", "{}"}, {"p/zeros", std::string(c.zeros, '\0'), 0, c.method}});
    const std::string text = unpackText();
    if (!c.refused) {
      EXPECT_EQ(text, "unpacked");
      EXPECT_EQ(fs::file_size(destination / "p/zeros"), c.zeros);
      continue;
    }
    // The compressed size depends on the zlib in use, so its digits and the end of the factor stay
    // open. The 64.0 is fixed: the two bytes of meta.json vanish in rounding.
    EXPECT_THAT(text, ::testing::MatchesRegex(
                          "Exception: The archive declares 64\\.0 MB of content in [0-9.]+ KB, 10[0-9][0-9] times its "
                          "own size; archives that expand more than 1000 times are refused as zip bombs\\."));
    EXPECT_THAT(pathsBelow(destination), ::testing::IsEmpty());
  }
}

TEST_F(ArchiveUnpackTest, RefusesWhatTheFreeSpaceCannotHoldWithItsReserve) {
  struct Case {
    const char* label;
    std::vector<ZipEntry> entries;
    std::uint64_t available;
    bool refused;
  };
  // Taken from the default limits, which the loop keeps apart from availableSpace, so the
  // byte-exact cases follow the default reserve.
  const std::uint64_t reserve = UnpackLimits{}.reserveBytes;
  const std::string twoKiB(2048, 'x');
  // An archive passes when its content plus the reserve is at most the free space: 2048 bytes pass
  // at reserve + 2048 and fail at reserve + 2047. The empty entry needs nothing but still fails
  // below the reserve; an unsigned "available - reserve" would wrap to a huge number there.
  // Counting "../outside" would make 4096 bytes and refuse the last case.
  const Case cases[] = {
      {"fits exactly", {{"p/a", twoKiB}}, reserve + 2048, false},
      {"one byte short", {{"p/a", twoKiB}}, reserve + 2047, true},
      {"less free than the reserve", {{"p/a", ""}}, reserve - 1, true},
      {"skipped entries do not count",
       {{"p/a", twoKiB}, {"../outside", twoKiB}},
       reserve + 2048,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(destination);
    fs::create_directories(destination);
    test::writeZip(archive, c.entries);
    // Declared inside the loop, so a run that does not ask for the free space leaves it empty and
    // fails the comparison below.
    fs::path asked;
    UnpackLimits limits;
    limits.availableSpace = [&](const fs::path& folder) {
      asked = folder;
      return c.available;
    };
    const std::string text = unpackText(limits);
    EXPECT_EQ(asked, destination);
    if (!c.refused) {
      EXPECT_EQ(text, "unpacked");
      continue;
    }
    EXPECT_THAT(text, ::testing::MatchesRegex("Exception: The archive unpacks to [0-9.]+ (B|KB), but only [0-9.]+ MB "
                                              "of disk space is free and 64\\.0 MB of it must stay free\\."));
    EXPECT_THAT(pathsBelow(destination), ::testing::IsEmpty());
  }
}

TEST_F(ArchiveUnpackTest, StopsAnEntryThatYieldsMoreThanItDeclares) {
  for (const zip_int32_t method : {ZIP_CM_DEFLATE, ZIP_CM_STORE}) {
    SCOPED_TRACE(method);
    fs::remove_all(destination);
    fs::create_directories(destination);
    test::writeZip(archive, {{"p/meta.json", "{}"}, {"p/big", std::string(kMiB, 'a'), 0, method}});
    // The content stays 1 MiB while the archive now claims 1000 bytes, so the surplus shows only
    // once the data is read.
    test::forgeDeclaredSize(archive, "p/big", 1000);
    EXPECT_EQ(unpackText(),
              "Exception: The archive entry \"p/big\" holds more than the 1000 B it declares; the archive is damaged "
              "or forged.");
    // file_size throws for a missing file, so this also expects that a part was written; that part
    // may not exceed the declared size.
    EXPECT_LE(fs::file_size(destination / "p/big"), 1000u);
  }
}

TEST_F(ArchiveUnpackTest, WritesNothingOutsideTheDestinationAndDropsSetIdBits) {
  // Entries with an unacceptable name are skipped without failing the archive. That includes
  // "p//evil" and "./p/evil", which would land inside the destination but are not in plain form.
  test::writeZip(archive, {
                              {"p/ok.txt", "fine"},
                              {"../evil", "x"},
                              {"../../../../evil", "x"},
                              {"/abs/evil", "x"},
                              {"p/../../evil", "x"},
                              {"p/../../../../../evil", "x"},
                              {"p\\..\\..\\evil", "x"},
                              {"C:/evil", "x"},
                              {"p//evil", "x"},
                              {"./p/evil", "x"},
                              {"p/run.sh", "#!/bin/sh\n", test::kUnixFile | 04755},
                          });
  EXPECT_EQ(unpackText(), "unpacked");
  // The listing starts one level above the destination, so a file that "../evil" had created would
  // show up here.
  EXPECT_EQ(pathsBelow(dir.path()),
            (std::vector<std::string>{"archive.zip", "destination", "destination/p", "destination/p/ok.txt",
                                      "destination/p/run.sh"}));
  EXPECT_FALSE(fs::exists("/abs/evil"));
  // The comparison covers the set-id bits too: 04755 must arrive as exactly 0755.
  EXPECT_EQ(fs::status(destination / "p/run.sh").permissions(), fs::perms(0755));
}

TEST_F(ArchiveUnpackTest, RefusesLinksAndRepeatedEntriesBeforeWritingAnything) {
  struct Case {
    const char* label;
    std::vector<ZipEntry> entries;
    std::string text;
  };
  // Entries named "p/X…" are renamed "p/a…" once written.
  const Case cases[] = {
      {"a symbolic link",
       {{"p/ok.txt", "fine"}, {"p/link", "../../../../../etc", test::kUnixLink | 0777}},
       "Exception: The archive entry \"p/link\" is a symbolic link; a project archive holds none."},
      {"one name twice with other bytes",
       {{"p/a.txt", "first"}, {"p/X.txt", "second"}},
       "Exception: The archive holds the entry \"p/a.txt\" twice; the archive is damaged or forged."},
      {"one name twice with the same bytes",
       {{"p/a.txt", "same"}, {"p/X.txt", "same"}},
       "Exception: The archive holds the entry \"p/a.txt\" twice; the archive is damaged or forged."},
      {"a file and a folder of one name",
       {{"p/a", "file"}, {"p/a/", "", test::kUnixDirectory | 0755}},
       "Exception: The archive holds the entry \"p/a\" twice; the archive is damaged or forged."},
      {"a name too long for the file system",
       {{"p/ok.txt", "fine"}, {"p/" + std::string(256, 'n'), "x"}},
       "Exception: The archive entry \"p/" + std::string(256, 'n') + "\" cannot be unpacked: the name \"" +
           std::string(256, 'n') + "\" is 256 bytes long, and the file system allows 255."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(destination);
    fs::create_directories(destination);
    test::writeZip(archive, c.entries);
    // The duplicate is written under another name and renamed in the finished file; both prefixes
    // have the same length. Every case has a second entry, so the index is valid.
    if (c.entries[1].name.starts_with("p/X")) test::forgeEntryName(archive, "p/X", "p/a");
    EXPECT_EQ(unpackText(), c.text);
    // The first entry of each case is acceptable by itself. An unpacker that checked entries while
    // writing them would leave it behind.
    EXPECT_THAT(pathsBelow(destination), ::testing::IsEmpty());
  }
}

TEST_F(ArchiveUnpackTest, NoEntryArrivesWritableByOthers) {
  test::writeZip(archive, {{"p/open/", "", test::kUnixDirectory | 0777},
                           {"p/open/all.txt", "x", test::kUnixFile | 0777},
                           {"p/group.txt", "x", test::kUnixFile | 0664},
                           {"p/private.key", "x", test::kUnixFile | 0600},
                           {"p/readonly.txt", "x", test::kUnixFile | 0444}});
  EXPECT_EQ(unpackText(), "unpacked");
  // Write permission for group and others is removed and the owner's is added: 0777 becomes 0755,
  // 0664 becomes 0644 and 0444 becomes 0644. Nothing else is widened, so 0600 stays private.
  const std::pair<const char*, unsigned> expected[] = {
      {"p/open", 0755}, {"p/open/all.txt", 0755}, {"p/group.txt", 0644}, {"p/private.key", 0600},
      {"p/readonly.txt", 0644}};
  for (const auto& [path, mode] : expected) {
    SCOPED_TRACE(path);
    EXPECT_EQ(fs::status(destination / path).permissions(), fs::perms(mode));
  }
}

}  // namespace
}  // namespace kivo
