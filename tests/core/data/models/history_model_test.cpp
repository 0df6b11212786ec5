/*
 * Checks the single-line JSON form of a history entry, its event type names and the errors for bad
 * values. A fixed line and an entry built by hand are compared in both directions, and the error
 * cases damage a parsed copy of that same line. Unknown type names are tolerated, while missing
 * keys and wrong types are not.
 */
#include "data/models/history_model.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/json.h"

namespace kivo {
namespace {

// The two adjacent literals join into one string with no line break between them.
const char* const kLine =
    R"({"id":"e1","type":"versionPruned","timestamp":"2024-03-05T14:07:09.120",)"
    R"("message":"Pruned versions, keeping newest 3","metadata":{"keep_latest":3,"protected_version":"1.4.0","versions":["1.0.0"]}})";

TEST(HistoryEntryTest, WritesAndReadsTheLineByteForByteKeepingMetadataOrder) {
  HistoryEntry entry;
  entry.id = "e1";
  entry.type = HistoryEventType::versionPruned;
  // 120000 microseconds is written as .120, three digits, because nothing remains below the
  // millisecond.
  entry.timestamp = LocalDateTime::fromParts(2024, 3, 5, 14, 7, 9, 120000);
  entry.message = "Pruned versions, keeping newest 3";
  (*entry.metadata)["keep_latest"] = 3;
  (*entry.metadata)["protected_version"] = "1.4.0";
  (*entry.metadata)["versions"] = Json::array({"1.0.0"});
  EXPECT_EQ(toCompactJson(entry.toJson()), kLine);
  const HistoryEntry read = HistoryEntry::fromJson(parseJson(kLine));
  // The two entries filled their metadata separately, so equality and the hash below have to go by
  // its content.
  EXPECT_EQ(read, entry);
  EXPECT_EQ(std::hash<HistoryEntry>{}(read), std::hash<HistoryEntry>{}(entry));
  EXPECT_EQ(toCompactJson(read.toJson()), kLine);
}

TEST(HistoryEntryTest, TypeNamesAndFallbacks) {
  // The enumerators end in an underscore because export is a C++ keyword and import has a special
  // meaning in C++20; the stored names do not carry it.
  EXPECT_EQ(name(HistoryEventType::import_), "import");
  EXPECT_EQ(name(HistoryEventType::export_), "export");
  EXPECT_EQ(name(HistoryEventType::cleanWorkingTree), "cleanWorkingTree");
  EXPECT_EQ(historyEventTypeFromName("settingsChanged"), HistoryEventType::settingsChanged);
  EXPECT_EQ(historyEventTypeFromName("import"), HistoryEventType::import_);
  EXPECT_EQ(historyEventTypeFromName("Commit"), HistoryEventType::commit);

  // The unknown "teleported" reads as commit and is written back as "commit", so the original name
  // is not kept. Absent metadata becomes an empty object and is written as {}.
  const HistoryEntry e = HistoryEntry::fromJson(
      parseJson(R"({"id":"e","type":"teleported","timestamp":"2024-01-01","message":"m"})"));
  EXPECT_EQ(e.type, HistoryEventType::commit);
  EXPECT_EQ(*e.metadata, Json::object());
  EXPECT_EQ(toCompactJson(e.toJson()),
            R"({"id":"e","type":"commit","timestamp":"2024-01-01T00:00:00.000","message":"m","metadata":{}})");
}

TEST(HistoryEntryTest, MissingOrMistypedValuesFailNamingTheKey) {
  struct Case {
    const char* key;
    Json value;  // null removes the key
  };
  // Metadata may be absent, but when present it must be an object: even an empty array fails. A
  // type that is not text fails as well, unlike an unknown name.
  const Case cases[] = {
      {"id", nullptr},         {"message", nullptr},      {"timestamp", nullptr},
      {"timestamp", "later"},  {"metadata", Json::array()}, {"metadata", "x"},
      {"type", 1},
  };
  for (const auto& c : cases) {
    Json json = parseJson(kLine);
    if (c.value.is_null()) json.erase(c.key); else json[c.key] = c.value;
    try {
      HistoryEntry::fromJson(json);
      ADD_FAILURE() << c.key << " = " << c.value << " was accepted";
    } catch (const FormatError& error) {
      EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace kivo
