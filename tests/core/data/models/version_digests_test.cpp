#include "data/models/version_digests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/errors.h"
#include "core/support/json.h"

namespace kivo {
namespace {

// A record and its digests as comparable text: the record without digests,
// then each path and digest in order; or the kind and text of the error.
std::string describe(const VersionModel& head, const BaselineDigests& digests) {
  std::string out = toCompactJson(head.toJson());
  for (std::size_t i = 0; i < digests.size(); ++i) out += "\n" + std::string(digests.path(i)) + " " + digests.digestHex(i);
  return out;
}

template <class Read>
std::string reading(Read read) {
  try {
    return read();
  } catch (const FormatError& error) {
    return std::string("FormatError: ") + error.what();
  } catch (const GeneralError& error) {
    return std::string("GeneralError: ") + error.what();
  }
}

std::string fullReading(const std::string& text) {
  return reading([&] {
    VersionModel record = VersionModel::fromJson(parseJson(text, "meta.json"));
    const BaselineDigests digests(record.fileHashes);  // a copy of its own
    record.fileHashes = {};
    return describe(record, digests);
  });
}

std::string digestsReading(const std::string& text) {
  return reading([&] {
    const VersionDigests read = readVersionDigests(text, "meta.json");
    EXPECT_TRUE(read.head.fileHashes.empty());
    return describe(read.head, read.digests);
  });
}

std::string record(const std::string& fileHashes, const std::string& extra = "") {
  return R"({"version": "1.2.0", "message": "m", "created_at": "2024-03-05T14:07:09.120", "file_count": 2, )"
         R"("total_size_bytes": 1536)" +
         extra + R"(, "file_hashes": )" + fileHashes + "}";
}

TEST(VersionDigestsTest, ReadsWhatTheFullReaderReadsAndFailsAsItFails) {
  const std::string a(64, 'a'), b = std::string(63, '0') + "1", upper(64, 'A');
  const std::vector<std::string> texts = {
      record(R"({"src/a.txt": ")" + a + R"(", "\u00e9t\u00e9/b.txt": ")" + b + R"("})"),
      record("{}"),
      record("null"),
      // digests that are not lowercase hexadecimal are kept as text
      record(R"({"A.txt": ")" + upper + R"(", "short.txt": "abc", "empty.txt": ""})"),
      // a path given twice keeps its first place and its last digest
      record(R"({"x.txt": ")" + a + R"(", "y.txt": ")" + a + R"(", "x.txt": ")" + b + R"("})"),
      // a repeated key, written plainly or with an escape: the last object counts
      record(R"({"a.txt": ")" + a + R"("})", R"(, "file_hashes": {"b.txt": ")" + b + R"("})"),
      record(R"({"a.txt": ")" + a + R"("})", R"(, "file\u005fhashes": {"b.txt": ")" + b + R"("})"),
      // damaged records
      record(R"({"a.txt": 5})"),
      record(R"({"ok.txt": "x", "../up.txt": "y"})"),
      record(R"({"a.txt": "x"})", R"(, "file_count": "two")"),
      record(R"(["a.txt"])"),
      record(R"({"a.txt": "x"})").substr(0, 120),
  };
  for (const std::string& text : texts) EXPECT_EQ(digestsReading(text), fullReading(text)) << text;
}

}  // namespace
}  // namespace kivo
