/*
 * Holds versionRecordText to the output of toPrettyJson(v.toJson()), which serves as the reference
 * for both text and errors. record() builds a version around a list of paths and digests, and the
 * cases vary that list.
 */
#include "data/models/version_record_text.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/json.h"

namespace kivo {
namespace {

// The message contains quotes, a line feed and a tab, so escaping is exercised outside the file
// list as well.
VersionModel record(std::vector<FileHashes::Entry> hashes) {
  VersionModel v;
  v.version = "1.2.0";
  v.message = "Add \"figures\"\n\tand notes";
  v.createdAt = LocalDateTime::fromParts(2024, 3, 5, 14, 7, 9, 120000);
  v.completedGoalIds = {"g1", "g2"};
  v.tags = {"ui"};
  v.authorNote = "note";
  v.fileCount = static_cast<std::int64_t>(hashes.size());
  v.totalSizeBytes = 1536;
  for (auto& [path, digest] : hashes) v.fileHashes.insertOrAssign(path, digest);
  return v;
}

// The text written straight from the record is the one the JSON library
// writes, byte for byte, whatever the paths hold.
TEST(VersionRecordTextTest, IsThePrettyJsonOfTheRecord) {
  const std::string digest(64, 'a');
  // Enough entries for several of the pieces the text is written in.
  std::vector<FileHashes::Entry> many;
  // The digests alone come to 30000 * 64 = 1,920,000 bytes.
  for (int i = 0; i < 30000; ++i) many.push_back({"folder/file" + std::to_string(i) + ".txt", digest});
  // A hex escape in C++ swallows each hex digit that follows it, so the escapes in these paths are
  // followed by another kind of character or end the literal.
  const struct {
    const char* label;
    std::vector<FileHashes::Entry> hashes;
  } cases[] = {
      {"no files", {}},
      {"plain paths", {{"src/z.txt", digest}, {"a.txt", std::string(64, 'b')}}},
      {"escapes",
       {{"quote\".txt", digest}, {"back\\slash", digest}, {"tab\there", digest}, {"ctl\x01\x1f", digest}}},
      {"beyond ASCII", {{"caf\xC3\xA9/\xE2\x82\xAC.txt", digest}, {"del\x7F", digest}}},
      {"a digest that is no hex", {{"a.txt", "not \"hex\""}}},
      {"many files", many},
  };
  // Each record is compared twice, the second time with the note unset and the tags empty, as both
  // change the text around the file list.
  for (const auto& c : cases) {
    VersionModel v = record(c.hashes);
    EXPECT_EQ(versionRecordText(v), toPrettyJson(v.toJson())) << c.label;
    v.authorNote.reset();
    v.tags.clear();
    EXPECT_EQ(versionRecordText(v), toPrettyJson(v.toJson())) << c.label << ", without note and tags";
  }
}

TEST(VersionRecordTextTest, RefusesTextThatIsNotUtf8AsTheLibraryDoes) {
  const VersionModel v = record({{"bad\xFF.txt", std::string(64, 'a')}});
  std::string expected;
  try {
    toPrettyJson(v.toJson());
  } catch (const GeneralError& error) {
    expected = error.what();
  }
  // Without an error from the library there would be no message to compare with, so the test stops
  // here.
  ASSERT_FALSE(expected.empty());
  try {
    versionRecordText(v);
    ADD_FAILURE() << "no error";
  } catch (const GeneralError& error) {
    EXPECT_EQ(std::string(error.what()), expected);
  }
}

}  // namespace
}  // namespace kivo
