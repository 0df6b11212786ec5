#include "core/vault/vault.h"

#include <sys/wait.h>
#include <unistd.h>

#include <future>

#include <gtest/gtest.h>

#include "core/filesystem/vault_paths.h"
#include "data/repositories/project_repository.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

class VaultHandleTest : public test::VaultTest {};

TEST_F(VaultHandleTest, TheNewestOpenVaultIsCurrentAndOpeningCreatesNothing) {
  const fs::path first = home() / "first", second = home() / "second";
  std::unique_ptr<Vault> a = Vault::open(VaultOptions::at(first));
  std::unique_ptr<Vault> b = Vault::open(VaultOptions::at(second));
  EXPECT_EQ(VaultPaths::getIndexFile(), second / "index.json");
  a.reset();  // closed out of order: the newest stays current
  EXPECT_EQ(&Vault::current(), b.get());
  b.reset();  // and closing it gives back the fixture's, not the closed one
  EXPECT_EQ(&Vault::current(), &vault());
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
}

TEST_F(VaultHandleTest, RecordsTakeTheTimeOfTheVaultsClockAndJobsItsPool) {
  const LocalDateTime fixed = LocalDateTime::fromParts(2031, 7, 4, 9, 30, 0);
  VaultOptions options = VaultOptions::at(vaultRoot());
  options.clock = [fixed] { return fixed; };
  options.pool = std::make_shared<ThreadPool>(2);
  const std::unique_ptr<Vault> opened = Vault::open(options);
  EXPECT_EQ(&opened->pool(), options.pool.get());

  fs::create_directories(home() / "work");
  const ProjectModel project = ProjectRepository().createProject("p", (home() / "work").string(), "", "1.0.0");
  EXPECT_EQ(project.createdAt, fixed);
  EXPECT_EQ(ProjectRepository().loadProject(project.id)->createdAt, fixed);
}

// A child made by fork() has none of its parent's workers: it gets a pool of
// its own instead of waiting forever on the parent's queue.
TEST_F(VaultHandleTest, AForkedChildRunsJobsOnAPoolOfItsOwn) {
  std::promise<void> ran;
  vault().pool().submit([&] { ran.set_value(); });
  ran.get_future().wait();  // the parent's workers are running
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(10);
    std::promise<void> done;
    Vault::current().pool().submit([&] { done.set_value(); });
    done.get_future().wait();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace kivo
