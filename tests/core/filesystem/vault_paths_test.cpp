/*
 * Checks how the vault's root follows from the environment, where files lie below it, and which
 * names may become part of a path. Asking for a path only computes it, so the tests also look that
 * no folder has appeared. The first test changes the working directory and the environment of the
 * whole process and has to undo both.
 */
#include "core/filesystem/vault_paths.h"

#include <gtest/gtest.h>

#include "core/filesystem/path_rules.h"
#include "core/support/errors.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

TEST(DefaultVaultRootTest, UserProfileThenHomeThenCurrentDirectory) {
  test::TempDir cwd;
  const fs::path oldCwd = fs::current_path();
  fs::current_path(cwd.path());
  // No value stands for a variable that is not set, which differs from one set to an empty text.
  struct Case { std::optional<std::string> profile, home; fs::path expected; };
  const Case cases[] = {
      {"/p", "/h", "/p"},
      {std::nullopt, "/home/u", "/home/u"},
#ifndef _WIN32  // Windows has no empty variables: setting one empty removes it
      {"", "/h", ""},  // set but empty still counts as set
#endif
      {std::nullopt, std::nullopt, cwd.path()},
  };
  for (const auto& c : cases) {
    test::ScopedEnv profile("USERPROFILE", c.profile);
    test::ScopedEnv home("HOME", c.home);
    EXPECT_EQ(Vault::homeDir(), c.expected);
  }
  {
    test::ScopedEnv profile("USERPROFILE", std::nullopt);
    test::ScopedEnv home("HOME", std::nullopt);
    EXPECT_EQ(Vault::open()->root(), cwd.path() / ".kivo" / "ProjectVault");
    EXPECT_FALSE(fs::exists(cwd.path() / ".kivo"));  // opening creates nothing
  }
  // Goes back before cwd leaves scope, so that later tests do not run from inside a temporary
  // folder.
  fs::current_path(oldCwd);
}

class VaultPathsTest : public test::VaultTest {};

TEST_F(VaultPathsTest, GettersNameLocationsAndCreateNothing) {
  EXPECT_EQ(vault().paths().getSettingsFile(), vaultRoot() / "settings.json");
  EXPECT_EQ(vault().paths().getProjectMeta("p1"), vaultRoot() / "projects" / "p1" / "meta.json");
  EXPECT_EQ(vault().paths().getVersionFilesDir("p1", "9.9.9"),
            vaultRoot() / "projects" / "p1" / "versions" / "9.9.9" / "files");
  EXPECT_EQ(vault().paths().getRecordCacheFile("p1"), vaultRoot() / ".cache" / "records" / "p1.bin");
  // Only the folder is checked; the file name made from the project's location is left open.
  EXPECT_EQ(vault().paths().getDigestCacheFile("/work/a/").parent_path(), vaultRoot() / ".cache" / "digests");
  EXPECT_FALSE(fs::exists(vaultRoot()));
}

TEST_F(VaultPathsTest, RefusesIdsAndVersionsThatAreNotOnePlainSegment) {
  // "C:evil" has no separator, yet Windows reads it as a path on drive C. The backslash is refused
  // on POSIX as well.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "C:evil"}) {
    EXPECT_THROW(vault().paths().getProjectDir(bad), GeneralError) << bad;
    EXPECT_THROW(vault().paths().getVersionDir("p", bad), GeneralError) << bad;
  }
  // This is where "../x" would have led: projects/../x is x in the root.
  EXPECT_FALSE(fs::exists(vaultRoot() / "x"));
}

TEST(PathRulesTest, SafeRelativePaths) {
  // Two dots are refused only as a whole segment, so "a..b" passes while "a/../b" below does not.
  for (const char* good : {"a", "a/b.txt", "dir/sub/file", ".hidden/x", "a..b"}) {
    EXPECT_TRUE(isSafeRelativePath(good)) << good;
  }
  for (const char* bad : {"", "/abs", "../x", "a/../b", "a//b", "a/", "./a", "a\\b", "C:/x", "c:x"}) {
    EXPECT_FALSE(isSafeRelativePath(bad)) << bad;
  }
}

}  // namespace
}  // namespace kivo
