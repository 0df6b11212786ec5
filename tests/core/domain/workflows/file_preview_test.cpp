/*
 * Listing and previewing work directly on folders here, without a vault. A listing walks the
 * folder and asks a caller's predicate about each regular file, and a preview reads a bounded
 * prefix and answers with either text or a message. The checks on content run on that prefix, so a
 * large file can still be refused as binary or as not UTF-8.
 */
#include "domain/workflows/file_preview.h"

#include <gtest/gtest.h>

#include "core/filesystem/bounded_read.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using namespace std::string_literals;

// A preview holds either text or a message, so these two helpers leave the other half empty and a
// comparison checks both.
FilePreview shows(std::string text) { return {std::move(text), std::nullopt}; }
FilePreview says(std::string_view message) { return {std::nullopt, std::string(message)}; }

TEST(FilePreviewTest, ListsRegularFilesThatAreNotIgnored) {
  test::TempDir folder;
  for (const char* file : {"b.txt", "A.txt", "src/main.c", "build/out.o", "build/keep/me.txt"}) {
    test::writeFile(folder / file, "x");
  }
  // Links must be neither listed nor followed: following src-link would list main.c a second time.
  fs::create_symlink(folder / "b.txt", folder / "link.txt");
  fs::create_directory_symlink(folder / "src", folder / "src-link");
  fs::create_directory(folder / "empty");

  std::vector<std::string> asked;
  const auto ignoreBuildOutput = [&asked](const std::string& path) {
    asked.push_back(path);
    return path.ends_with(".o");
  };
  EXPECT_EQ(listWorkingFiles(folder.path(), ignoreBuildOutput),
            (std::vector<std::string>{"A.txt", "b.txt", "build/keep/me.txt", "src/main.c"}));
  // The walk order is unspecified, so the record is sorted first. It shows that the predicate gets
  // paths relative to the folder, once per regular file, and is not asked about links or
  // directories.
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"A.txt", "b.txt", "build/keep/me.txt", "build/out.o", "src/main.c"}));

  EXPECT_EQ(listSnapshotFiles({"src/z", "b", "A"}), (std::vector<std::string>{"A", "b", "src/z"}));
}

TEST(FilePreviewTest, DecidesWhatToShow) {
  test::TempDir dir;
  // The base lies one level down so that "../outside.txt" names a file that really exists. The
  // refusal is then due to leaving the base, not to a missing file.
  const fs::path base = dir / "base";
  test::writeFile(dir / "outside.txt", "secret");
  struct Case {
    const char* path;
    std::optional<std::string> content;  // nothing: the file does not exist
    FilePreview expected;
  };
  const Case cases[] = {
      {"notes/readme.md", "# Title\n\xC3\xA9t\xC3\xA9\n", shows("# Title\n\xC3\xA9t\xC3\xA9\n")},
      {"empty.txt", "", shows("")},
      {"gone.txt", std::nullopt, says(kPreviewMissing)},
      {"zero-at-end.txt", "plain text\0"s, says(kPreviewBinary)},
      {"latin1.txt", "caf\xE9", says(kPreviewNotUtf8)},
      {"cut-sequence.txt", "euro \xE2\x82", says(kPreviewNotUtf8)},
      {"../outside.txt", std::nullopt, says(kPreviewUnreadable)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // An empty string still creates a file; only an absent content skips the write.
    if (c.content) test::writeFile(base / c.path, *c.content);
    EXPECT_EQ(previewFile(base, c.path), c.expected);
  }
  fs::create_directory(base / "folder");
  EXPECT_EQ(previewFile(base, "folder"), says(kPreviewUnreadable));
}

TEST(FilePreviewTest, ShowsTheReadPrefixOfALargeFileAndSaysItWasCut) {
  test::TempDir base;
  // A three-byte character straddles the limit: the cut must not make the text invalid.
  const std::string head(kMaxReadBytes - 1, 'a');
  // The limit falls after the first of the three bytes. That lone byte is dropped, which leaves
  // exactly the head, then a newline and the cut line.
  test::writeFile(base / "big.log", head + "\xE2\x82\xAC" + "tail");
  EXPECT_EQ(previewFile(base.path(), "big.log"), shows(head + "\n" + std::string(kPreviewCutLine)));

  // Judged by the prefix only: a zero byte or a bad byte inside it still decides.
  test::writeFile(base / "big.bin", "\0"s + std::string(kMaxReadBytes, 'a'));
  // The zero byte needs the s suffix above, since a plain literal would end at it.
  EXPECT_EQ(previewFile(base.path(), "big.bin"), says(kPreviewBinary));
  test::writeFile(base / "big.latin1", "\xE9" + std::string(kMaxReadBytes, 'a'));
  EXPECT_EQ(previewFile(base.path(), "big.latin1"), says(kPreviewNotUtf8));
}

}  // namespace
}  // namespace kivo
