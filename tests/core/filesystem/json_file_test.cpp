/*
 * Reads JSON records through a strict and an optional reader and checks how they treat missing and
 * malformed files. Only the strict one throws for a missing file; both put the path before the
 * message of a format error.
 */
#include "core/filesystem/json_file.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/json.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

TEST(JsonFileTest, ReadsRecordsAndNamesTheFileInFormatErrors) {
  test::TempDir dir;
  test::writeFile(dir / "ok.json", R"({"a":[1]})");
  EXPECT_EQ(readJsonFile(dir / "ok.json"), parseJson(R"({"a":[1]})"));
  EXPECT_EQ(readJsonFileIfExists(dir / "ok.json"), parseJson(R"({"a":[1]})"));
  EXPECT_EQ(readJsonFileIfExists(dir / "missing.json"), std::nullopt);
  EXPECT_THROW(readJsonFile(dir / "missing.json"), fs::filesystem_error);

  test::writeFile(dir / "broken.json", "{");
  // Balanced brackets, but nested 100,000 deep: this must end in a FormatError like the broken
  // text.
  test::writeFile(dir / "deep.json", std::string(100'000, '[') + std::string(100'000, ']'));
  using Reader = Json (*)(const fs::path&);
  // Dereferencing the optional is valid because both files exist.
  const Reader readers[] = {readJsonFile, [](const fs::path& path) { return *readJsonFileIfExists(path); }};
  for (const char* name : {"broken.json", "deep.json"}) {
    const fs::path file = dir / name;
    for (const Reader read : readers) {
      try {
        read(file);
        // Reached only if the reader returns instead of throwing.
        ADD_FAILURE() << name << ": read";
      } catch (const FormatError& error) {
        EXPECT_TRUE(error.message().starts_with(file.string() + ": ")) << error.message();
      }
    }
  }
}

}  // namespace
}  // namespace kivo
