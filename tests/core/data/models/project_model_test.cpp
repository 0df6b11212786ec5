/*
 * Pins the stored JSON form of a project to one fixed text and checks how missing, mistyped and
 * damaged keys are treated on reading. kFullRecord and fullRecord() hold the same record as text
 * and as object, and each serves as the expected value for the other. The tests of damage parse
 * the text afresh and change one key, while equality, hashing and copying work on the object.
 */
#include "data/models/project_model.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/json.h"

namespace kivo {
namespace {

// Compared byte for byte, so key order, the two-space indent and the missing final line feed all
// count.
const char* const kFullRecord = R"({
  "id": "3f0c2a4e-8d1b-4c6a-9e7f-0a1b2c3d4e5f",
  "name": "Thesis",
  "description": "Chapters and figures",
  "path": "/home/u/thesis",
  "created_at": "2024-03-05T14:07:09.120",
  "last_opened_at": "2024-03-06T09:00:00.000",
  "last_modified_at": "2024-03-06T09:00:00.123456",
  "current_version": "1.4.0",
  "tags": [
    "writing",
    "uni"
  ],
  "version_count": 7,
  "has_uncommitted_changes": true,
  "open_goals_count": 3,
  "overdue_goals_count": 1,
  "completed_goals_count": 4,
  "in_progress_goals_count": 2,
  "goals_due_this_week_count": 1
})";

// Must agree with kFullRecord value by value; a field added to one has to be added to the other.
ProjectModel fullRecord() {
  ProjectModel p;
  p.id = "3f0c2a4e-8d1b-4c6a-9e7f-0a1b2c3d4e5f";
  p.name = "Thesis";
  p.description = "Chapters and figures";
  p.path = "/home/u/thesis";
  // The last argument counts microseconds: 120000 is written as .120, while the 123456 below needs
  // six digits.
  p.createdAt = LocalDateTime::fromParts(2024, 3, 5, 14, 7, 9, 120000);
  p.lastOpenedAt = LocalDateTime::fromParts(2024, 3, 6, 9, 0, 0);
  p.lastModifiedAt = LocalDateTime::fromParts(2024, 3, 6, 9, 0, 0, 123456);
  p.currentVersion = "1.4.0";
  p.tags = {"writing", "uni"};
  p.versionCount = 7;
  p.hasUncommittedChanges = true;
  p.openGoalsCount = 3;
  p.overdueGoalsCount = 1;
  p.completedGoalsCount = 4;
  p.inProgressGoalsCount = 2;
  p.goalsDueThisWeekCount = 1;
  return p;
}

TEST(ProjectModelTest, WritesAndReadsTheStoredTextByteForByte) {
  EXPECT_EQ(toPrettyJson(fullRecord().toJson()), kFullRecord);
  const ProjectModel read = ProjectModel::fromJson(parseJson(kFullRecord));
  EXPECT_EQ(read, fullRecord());
  // Writing again what was read shows that reading loses nothing the text can hold.
  EXPECT_EQ(toPrettyJson(read.toJson()), kFullRecord);
}

// Absent optional keys get neutral values, and a date without a time is accepted for created_at.
TEST(ProjectModelTest, OptionalKeysFallBack) {
  const ProjectModel p = ProjectModel::fromJson(parseJson(R"({
    "id": "a", "name": "n", "path": "/p", "description": null,
    "created_at": "2024-01-01", "last_opened_at": "2024-02-03T04:05:06", "current_version": "1.2.0"})"));
  EXPECT_EQ(p.description, "");
  // With no last_modified_at, the time of last opening stands in for it.
  EXPECT_EQ(p.lastModifiedAt, p.lastOpenedAt);
  EXPECT_EQ(p.lastOpenedAt, LocalDateTime::fromParts(2024, 2, 3, 4, 5, 6));
  EXPECT_EQ(p.currentVersion, "1.2.0");
  EXPECT_TRUE(p.tags.empty());
  EXPECT_EQ(p.versionCount, 0);
  EXPECT_FALSE(p.hasUncommittedChanges);
  EXPECT_EQ(p.openGoalsCount + p.overdueGoalsCount + p.completedGoalsCount +
                p.inProgressGoalsCount + p.goalsDueThisWeekCount, 0);
  // A null description is read as empty text and written back as empty text, not as null.
  EXPECT_EQ(p.toJson()["description"], "");
}

// Optional keys may be absent, but a present one of the wrong type still fails. The error has to
// contain the key, since that is how a user finds the damaged spot.
TEST(ProjectModelTest, MissingOrMistypedValuesFailNamingTheKey) {
  struct Case {
    const char* key;
    Json value;  // null removes the key
  };
  // Some values are nearly right: February 30 is well formed but no real day, 1.5 is a number but
  // no count, and one number among the tags spoils the whole list.
  const Case cases[] = {
      {"id", nullptr},
      {"name", nullptr},
      {"path", 42},
      {"created_at", nullptr},
      {"last_opened_at", "yesterday"},
      {"last_modified_at", "2024-02-30T00:00:00"},
      {"description", false},
      {"current_version", 1},
      {"tags", Json::array({"a", 2})},
      {"tags", "a"},
      {"version_count", "7"},
      {"has_uncommitted_changes", "yes"},
      {"goals_due_this_week_count", 1.5},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps damage from adding up.
    Json json = parseJson(kFullRecord);
    if (c.value.is_null()) json.erase(c.key); else json[c.key] = c.value;
    try {
      ProjectModel::fromJson(json);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.key << " = " << c.value << " was accepted";
    } catch (const FormatError& error) {
      EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(ProjectModel::fromJson(Json::array()), FormatError);
  EXPECT_THROW(ProjectModel::fromJson(Json("text")), FormatError);
}

// A guessed current version would make the versions above it look never
// acknowledged: a record without an exact one is damaged, and says how to mend it.
TEST(ProjectModelTest, ARecordWithoutAnExactCurrentVersionIsDamaged) {
  // std::nullopt removes the key while Json(nullptr) keeps it with a null value; both must fail.
  // The texts show that no trimming, "v" prefix, leading zero or missing third part is tolerated.
  const std::optional<Json> values[] = {std::nullopt, Json(nullptr), Json("1.0.0 "), Json(" 1.0.0"), Json("1.0"),
                                        Json("v1.0.0"), Json("01.0.0"), Json("")};
  for (const auto& value : values) {
    Json json = parseJson(kFullRecord);
    if (value) json["current_version"] = *value; else json.erase("current_version");
    try {
      ProjectModel::fromJson(json);
      ADD_FAILURE() << (value ? value->dump() : "missing") << " was accepted";
    } catch (const FormatError& error) {
      const std::string text = error.what();
      EXPECT_NE(text.find("\"current_version\""), std::string::npos) << text;
      EXPECT_NE(text.find("set it in meta.json"), std::string::npos) << text;
    }
  }
}

// Tags in another order make a different record, and so does a single microsecond.
TEST(ProjectModelTest, EqualityIsByValueInOrderToTheMicrosecond) {
  const ProjectModel a = fullRecord();
  ProjectModel b = fullRecord();
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<ProjectModel>{}(a), std::hash<ProjectModel>{}(b));
  b.tags = {"uni", "writing"};
  EXPECT_NE(a, b);
  // Unequal values may share a hash in general; this holds because the hash depends on the order
  // of the tags.
  EXPECT_NE(std::hash<ProjectModel>{}(a), std::hash<ProjectModel>{}(b));
  b = fullRecord();
  b.lastModifiedAt = b.lastModifiedAt + std::chrono::microseconds(1);
  EXPECT_NE(a, b);
}

TEST(ProjectModelTest, CopyWithReplacesOnlyTheGivenValues) {
  const ProjectModel original = fullRecord();
  const LocalDateTime later = LocalDateTime::fromParts(2025, 1, 1);
  // An empty list and false count as given values: they clear the tags and the flag instead of
  // leaving the original ones in place.
  const ProjectModel copy = original.copyWith(
      {.lastOpenedAt = later, .tags = std::vector<std::string>{}, .hasUncommittedChanges = false,
       .goalsDueThisWeekCount = 9});
  ProjectModel expected = original;
  expected.lastOpenedAt = later;
  expected.tags = {};
  expected.hasUncommittedChanges = false;
  expected.goalsDueThisWeekCount = 9;
  EXPECT_EQ(copy, expected);
  EXPECT_EQ(original.copyWith({}), original);
}

}  // namespace
}  // namespace kivo
