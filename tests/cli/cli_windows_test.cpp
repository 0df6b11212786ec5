// kivo-cli.exe on Windows: the home from USERPROFILE, paths spelled as
// Windows users type them, and UTF-8 arguments and output.
#ifdef _WIN32

#include <cctype>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace fs = std::filesystem;

namespace kivo::test {
namespace {

TEST_F(CliTest, TheVaultIsInTheHomeUserProfileNamesNotInHome) {
  const TempDir elsewhere;
  const CliResult created = runCli(home.path(), home.path(), {"create", pathText(work.path()), "--name", "Demo"}, "",
                                   std::nullopt, std::nullopt, {"HOME=" + pathText(elsewhere.path())});
  ASSERT_EQ(created.status, 0) << created.err;
  EXPECT_TRUE(fs::is_directory(home / ".kivo/ProjectVault/projects"));
  EXPECT_FALSE(fs::exists(elsewhere / ".kivo"));
}

// The folder as typed with a lower-case drive letter and "/" is the folder
// the current directory names with "C:\": one project, found from inside.
TEST_F(CliTest, AFolderTypedWithAnotherDriveLetterCaseAndSlashesIsTheSameFolder) {
  std::string typed = genericPathText(work.path());
  ASSERT_EQ(typed[1], ':') << typed;
  typed[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(typed[0])));
  const std::string id = okJson({"create", typed, "--name", "Demo"})["id"].get<std::string>();
  const CliResult shown = runCli(home.path(), work.path(), {"--json", "show", "."});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(parseJson(shown.out)["id"].get<std::string>(), id);
  const CliResult again = cli({"create", pathText(work.path())});
  EXPECT_NE(again.status, 0) << "the folder was registered twice";
}

TEST_F(CliTest, ArgumentsAndOutputAreUtf8) {
  const std::string name = "D\xC3\xA9mo \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
  const fs::path folder = work.path() / fs::path(L"Projet \u00E9t\u00E9");
  writeFile(folder / fs::path(L"r\u00E9sum\u00E9.txt"), "text");
  const std::string id = okJson({"create", pathText(folder), "--name", name})["id"].get<std::string>();
  EXPECT_NE(ok({"projects"}).find(name), std::string::npos);
  const Json shown = okJson({"show", id});
  EXPECT_EQ(shown["name"].get<std::string>(), name);
  EXPECT_EQ(fs::path(pathFromText(shown["path"].get<std::string>())), folder);
}

}  // namespace
}  // namespace kivo::test

#endif  // _WIN32
