// Paths on Windows: drive letters, UNC shares and names outside ASCII become
// the engine's text and back unchanged, and a walk reports wide names as
// UTF-8.

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/filesystem/file_walk.h"
#include "core/support/path_text.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

TEST(WindowsPathTextTest, DriveLettersSharesAndWideNamesSurviveTheRoundTrip) {
  struct Case {
    const wchar_t* path;
    const char* text;     // UTF-8, with the system's separators
    const char* generic;  // UTF-8, with "/"
  };
  const Case cases[] = {
      {L"C:\\Users\\Zo\u00EB\\Projet \u00E9t\u00E9", "C:\\Users\\Zo\xC3\xAB\\Projet \xC3\xA9t\xC3\xA9",
       "C:/Users/Zo\xC3\xAB/Projet \xC3\xA9t\xC3\xA9"},
      {L"D:\\", "D:\\", "D:/"},
      {L"\\\\server\\share\\dir", "\\\\server\\share\\dir", "//server/share/dir"},
      {L"E:\\\U0001F600.txt", "E:\\\xF0\x9F\x98\x80.txt", "E:/\xF0\x9F\x98\x80.txt"},  // beyond the BMP
  };
  for (const Case& c : cases) {
    const fs::path path(c.path);
    EXPECT_EQ(pathText(path), c.text) << c.generic;
    EXPECT_EQ(genericPathText(path), c.generic);
    EXPECT_EQ(pathFromText(c.text), path) << c.generic;
    EXPECT_EQ(pathFromText(c.generic), path) << c.generic;
    EXPECT_EQ(pathFromText(c.text).root_name(), path.root_name()) << c.generic;
  }
}

class WindowsWalkTest : public test::VaultTest {};

// A walk below a folder with a wide name reports the names below it as UTF-8
// with "/" between them, whatever the UTF-16 names hold.
TEST_F(WindowsWalkTest, WideNamesAreReportedAsUtf8RelativePaths) {
  const fs::path folder = home() / fs::path(L"Projet \u00E9t\u00E9");
  test::writeFile(folder / fs::path(L"r\u00E9sum\u00E9.txt"), "text");
  test::writeFile(folder / fs::path(L"\u65E5\u672C") / fs::path(L"\U0001F600.md"), "emoji");
  std::set<std::string> names;
  walkFiles(folder, [&](const WalkedFile& file) { names.insert(file.relativePath); }, nullptr, vault());
  EXPECT_EQ(names, (std::set<std::string>{"r\xC3\xA9sum\xC3\xA9.txt", "\xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x98\x80.md"}));
}

}  // namespace
}  // namespace kivo
