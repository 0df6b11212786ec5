#include "domain/services/restic_repository.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// The password as the desktop hands it (the text, to the child's
// environment only) and restic's own variables passed through open the
// repository; this process's RESTIC_REPOSITORY never redirects a call, and
// a wrong password or a missing repository are told apart.
TEST(ResticRepositoryTest, PasswordSourcesAndRefusalsAreToldApart) {
  if (::access("/usr/bin/restic", X_OK) != 0) GTEST_SKIP() << "restic is not installed";
  test::TempDir dir;
  test::ScopedEnv cache("RESTIC_CACHE_DIR", (dir / "cache").string());
  test::ScopedEnv elsewhere("RESTIC_REPOSITORY", (dir / "elsewhere").string());
  const std::string location = (dir / "repo").string();
  const ResticRepository byText(location, {RemotePassword::Source::text, "from the keyring"});
  EXPECT_FALSE(byText.exists());
  byText.init();
  EXPECT_TRUE(byText.exists());
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));

  {
    test::ScopedEnv password("RESTIC_PASSWORD", "from the keyring");
    EXPECT_TRUE(ResticRepository(location, {}).snapshots({}).empty());
  }
  test::writeFile(dir / "wrong", "guess\n");
  EXPECT_THROW(ResticRepository(location, {RemotePassword::Source::file, (dir / "wrong").string()}).snapshots({}),
               RemotePasswordError);
  EXPECT_THROW(ResticRepository((dir / "none").string(), {RemotePassword::Source::text, "x"}).snapshots({}),
               RemoteUnreachableError);
}

}  // namespace
}  // namespace kivo
