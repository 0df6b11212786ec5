/*
 * Holds readVersionSummary to the full reader: the same record apart from the file hashes, or the
 * same kind and text of error. Two helpers turn either outcome into one string, so a single
 * comparison covers success and failure. The texts vary where file_hashes stands, how it is
 * escaped and how it is damaged.
 */
#include "data/models/version_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/errors.h"
#include "core/support/json.h"

namespace kivo {
namespace {

const std::string kDigest(64, 'c');

// What the full reader makes of `text`: the record without its digests, or
// the kind and text of its error.
std::string fullReading(const std::string& text) {
  // An exception of another type is not caught and fails the test.
  try {
    VersionModel record = VersionModel::fromJson(parseJson(text, "meta.json"));
    record.fileHashes = {};
    return toCompactJson(record.toJson());
  } catch (const FormatError& error) {
    return std::string("FormatError: ") + error.what();
  } catch (const GeneralError& error) {
    return std::string("GeneralError: ") + error.what();
  }
}

std::string summaryReading(const std::string& text) {
  try {
    // Both readers are given the same file name, so an error that quotes it cannot differ for that
    // reason.
    const VersionModel summary = readVersionSummary(text, "meta.json");
    // The full reading has to drop the hashes itself; the summary must come without them.
    EXPECT_TRUE(summary.fileHashes.empty());
    return toCompactJson(summary.toJson());
  } catch (const FormatError& error) {
    return std::string("FormatError: ") + error.what();
  } catch (const GeneralError& error) {
    return std::string("GeneralError: ") + error.what();
  }
}

std::string record(const std::string& fileHashes, const std::string& extra = "") {
  return R"({"version": "1.2.0", "message": "Fix \"quotes\"\n\u00e9t\u00e9 \ud83d\ude00 caf\u00e9", )"
         R"("created_at": "2024-03-05T14:07:09.120", "tags": ["x", "\u65e5\u672c"], "file_count": 2, )"
         R"("total_size_bytes": 1536)" +
         extra + R"(, "file_hashes": )" + fileHashes + "}";
}

TEST(VersionSummaryTest, ReadsWhatTheFullReaderReadsAndFailsAsItFails) {
  // The second path decodes to z\"q.txt, so a reader that looks for the closing quote must not
  // stop at the escaped one.
  const std::string digests = R"({"a b/\u00e9.txt": ")" + kDigest + R"(", "z\\\"q.txt": ")" + kDigest + R"("})";
  const std::vector<std::string> texts = {
      record(digests),
      record(digests,
             R"(, "author_note": "line\tone", "completed_goal_ids": ["g1", "g2"], "unknown": {"k": [1, 2.5]})"),
      record("{}"),
      record("null"),
      R"({"version": "1.0.0", "message": "", "created_at": "2024-01-01T00:00:00.000"})",  // optional keys missing
      R"({"file_hashes": {}, "version": "1.0.1", "message": "m", "created_at": "2024-01-01T00:00:00.000"})",
      record(R"({"a.txt": "x"})", R"(, "file_hashes": {"b.txt": "y"})"),  // a repeated key: the last one counts
      // damaged records
      record(digests).substr(0, 200),
      record(R"({"a.txt": 5})"),
      record(R"({"ok.txt": "x", "../up.txt": "y", "b.txt": 5})"),
      record(R"({"/abs.txt": "y"})"),
      record(R"(["a.txt"])"),
      record(R"({"a.txt": {"nested": "x"}})"),
      record(R"({"a.txt": "x"})", R"(, "file_count": "two")"),
      R"({"message": "m", "created_at": "2024-01-01T00:00:00.000", "file_hashes": {"../x": "y"}})",
      R"(["not", "an", "object"])",
      record(R"({"a": )" + std::string(200, '[') + std::string(200, ']') + "}"),
      record(digests) + " trailing",
      "{\"version\": \"1.0.0\xff\", \"message\": \"m\", \"created_at\": \"2024-01-01T00:00:00.000\"}",
  };
  // Where a text has two faults, both readers must report the same one first, as with a missing
  // version next to the path "../x".
  for (const std::string& text : texts) EXPECT_EQ(summaryReading(text), fullReading(text)) << text;
}

}  // namespace
}  // namespace kivo
