/*
 * Checks that a VersionModel and its stored JSON text convert into each other without loss, and
 * that damaged records are refused. One fixed text and one model built by hand describe the same
 * record; the round trip compares them in both directions, and the failure tests parse the text
 * afresh and spoil one key at a time. Wrong or absent values give a FormatError that names the
 * key, while a file path that could leave the snapshot gives a GeneralError that names the path.
 */
#include "data/models/version_model.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/json.h"

namespace kivo {
namespace {

const std::string kDigestA(64, 'a');
const std::string kDigestB(64, 'b');

// The layout counts as much as the values: key order, indentation and line breaks are compared as
// text. The file "src/z.txt" stands before "a.txt" so that a writer that sorts the paths would
// fail.
const std::string kRecord = R"({
  "version": "1.2.0",
  "message": "Add figures",
  "created_at": "2024-03-05T14:07:09.120",
  "completed_goal_ids": [
    "g1"
  ],
  "tags": [],
  "author_note": null,
  "file_count": 2,
  "total_size_bytes": 1536,
  "file_hashes": {
    "src/z.txt": ")" + kDigestA + R"(",
    "a.txt": ")" + kDigestB + R"("
  }
})";

// Tags and note stay unset here, which must match the empty list and the null in the stored text.
VersionModel record() {
  VersionModel v;
  v.version = "1.2.0";
  v.message = "Add figures";
  // The last argument is in microseconds: 120000 is written as the fraction .120.
  v.createdAt = LocalDateTime::fromParts(2024, 3, 5, 14, 7, 9, 120000);
  v.completedGoalIds = {"g1"};
  v.fileCount = 2;
  v.totalSizeBytes = 1536;
  v.fileHashes = {{"src/z.txt", kDigestA}, {"a.txt", kDigestB}};
  return v;
}

TEST(VersionModelTest, WritesAndReadsTheStoredTextByteForByte) {
  EXPECT_EQ(toPrettyJson(record().toJson()), kRecord);
  const VersionModel read = VersionModel::fromJson(parseJson(kRecord));
  EXPECT_EQ(read, record());
  EXPECT_EQ(std::hash<VersionModel>{}(read), std::hash<VersionModel>{}(record()));
  EXPECT_EQ(toPrettyJson(read.toJson()), kRecord);

  VersionModel noted = record();
  noted.authorNote = "Reviewed by Ana";
  EXPECT_EQ(VersionModel::fromJson(noted.toJson()), noted);
  EXPECT_NE(noted, record());
}

TEST(VersionModelTest, DigestOrderIsPartOfTheValue) {
  VersionModel swapped = record();
  swapped.fileHashes = {{"a.txt", kDigestB}, {"src/z.txt", kDigestA}};
  EXPECT_NE(swapped, record());
}

TEST(VersionModelTest, OnlyVersionMessageAndDateAreRequired) {
  const VersionModel v = VersionModel::fromJson(
      parseJson(R"({"version":"1.0.0","message":"m","created_at":"2024-01-01","file_hashes":null})"));
  EXPECT_TRUE(v.completedGoalIds.empty());
  EXPECT_TRUE(v.tags.empty());
  EXPECT_FALSE(v.authorNote.has_value());
  EXPECT_EQ(v.fileCount, 0);
  EXPECT_EQ(v.totalSizeBytes, 0);
  EXPECT_TRUE(v.fileHashes.empty());
}

TEST(VersionModelTest, MistypedValuesFailNamingTheKey) {
  struct Case {
    const char* key;
    Json value;  // null removes the key
  };
  const Case cases[] = {
      {"version", nullptr},
      {"message", 3},
      {"created_at", "not a date"},
      {"completed_goal_ids", Json::array({1})},
      {"author_note", Json::array()},
      {"file_count", "2"},
      {"file_hashes", Json::array()},
      {"file_hashes", Json{{"a.txt", 12}}},
      {"file_hashes", Json{{"a.txt", nullptr}}},
  };
  for (const auto& c : cases) {
    Json json = parseJson(kRecord);
    // A null case value stands for an absent key, so this table cannot test a key that is present
    // with the value null.
    if (c.value.is_null()) json.erase(c.key); else json[c.key] = c.value;
    try {
      VersionModel::fromJson(json);
      ADD_FAILURE() << c.key << " = " << c.value << " was accepted";
    } catch (const FormatError& error) {
      EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
    }
  }
}

TEST(VersionModelTest, RefusesDigestKeysThatLeaveTheSnapshot) {
  // Drive letters and backslashes are refused as well, although POSIX file systems allow them in
  // ordinary names.
  for (const char* path : {"../x", "a/../../x", "/etc/passwd", "a//b", "a/", "./a", "C:/x", "c:x",
                           "a\\..\\b", ""}) {
    Json json = parseJson(kRecord);
    // The bad path joins two good ones, so a single bad entry must be enough to refuse the whole
    // record.
    json["file_hashes"][path] = kDigestA;
    try {
      VersionModel::fromJson(json);
      ADD_FAILURE() << "accepted \"" << path << "\"";
    } catch (const GeneralError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("Unsafe file path in version record: ") + path);
    }
  }
}

}  // namespace
}  // namespace kivo
