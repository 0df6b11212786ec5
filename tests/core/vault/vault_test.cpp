/*
 * Checks what belongs to one open Vault: its root folder, its clock and its pool of worker
 * threads. Repositories and settings are built on a Vault reference, so everything they read or
 * write must stay with that vault. The last test looks at the pool across fork(), where the child
 * has the parent's memory but not its threads.
 */
#include "core/vault/vault.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <future>

#include <gtest/gtest.h>

#include "core/filesystem/vault_paths.h"
#include "data/repositories/project_repository.h"
#include "domain/services/snapshot_settings.h"
#include "domain/services/version_catalogue.h"
#include "domain/workflows/commit.h"
#include "domain/workflows/create_project.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

class VaultHandleTest : public test::VaultTest {};

// Two vaults open in one process keep apart: each commit lands in its own
// vault, and neither lists the other's project. Opening creates nothing.
TEST_F(VaultHandleTest, TwoOpenVaultsWorkIndependently) {
  // Both roots differ from the fixture's own, so the last check can tell if anything went to
  // vaultRoot() instead.
  const fs::path first = home() / "first", second = home() / "second";
  const std::unique_ptr<Vault> a = Vault::open(VaultOptions::at(first));
  const std::unique_ptr<Vault> b = Vault::open(VaultOptions::at(second));
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));

  std::vector<std::string> ids;
  for (Vault* opened : {a.get(), b.get()}) {
    // Each vault gets a work folder beside it, such as home/work-first for home/first.
    const fs::path work = opened->root().parent_path() / ("work-" + opened->root().filename().string());
    test::writeFile(work / "a.txt", "one");
    const ProjectRepository repository(*opened);
    const SnapshotSettings versions(*opened);
    // Both projects have the same name, so only their ids tell them apart.
    const ProjectModel project = createProject(repository, versions, {.name = "p", .location = work.string()});
    test::writeFile(work / "a.txt", "two");
    commitChanges(repository, versions, project.id, {.message = "second"});
    ids.push_back(project.id);
  }
  // The checks wait until both vaults have been written; otherwise a leak from the second into the
  // first would go unseen.
  for (std::size_t i = 0; i < 2; ++i) {
    Vault& opened = i == 0 ? *a : *b;
    const std::vector<ProjectModel> listed = ProjectRepository(opened).loadAllProjects();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().id, ids[i]);
    EXPECT_EQ(listed.front().currentVersion, "1.0.1");
    // One version comes from creating the project, the other from the commit.
    EXPECT_EQ(VersionCatalogue(SnapshotSettings(opened)).listVersionNames(ids[i]).size(), 2u);
    // With two ids, 1 - i picks the other vault's project.
    EXPECT_FALSE(fs::exists(opened.paths().getProjectDir(ids[1 - i])));
  }
  EXPECT_FALSE(fs::exists(vaultRoot()));  // the fixture's vault saw nothing
}

TEST_F(VaultHandleTest, RecordsTakeTheTimeOfTheVaultsClockAndJobsItsPool) {
  const LocalDateTime fixed = LocalDateTime::fromParts(2031, 7, 4, 9, 30, 0);
  VaultOptions options = VaultOptions::at(vaultRoot());
  options.clock = [fixed] { return fixed; };
  options.pool = std::make_shared<ThreadPool>(2);
  // Passes a copy, because options.pool is still needed for the comparison below.
  const std::unique_ptr<Vault> opened = Vault::open(options);
  EXPECT_EQ(&opened->pool(), options.pool.get());

  fs::create_directories(home() / "work");
  const ProjectModel project = ProjectRepository(*opened).createProject("p", (home() / "work").string(), "", "1.0.0");
  EXPECT_EQ(project.createdAt, fixed);
  // The first check looks at the returned model, this one at the record read back through a new
  // repository, so the time must survive storing.
  EXPECT_EQ(ProjectRepository(*opened).loadProject(project.id)->createdAt, fixed);
}

#ifndef _WIN32  // fork()
// A child made by fork() has none of its parent's workers: it gets a pool of
// its own instead of waiting forever on the parent's queue.
TEST_F(VaultHandleTest, AForkedChildRunsJobsOnAPoolOfItsOwn) {
  std::promise<void> ran;
  vault().pool().submit([&] { ran.set_value(); });
  ran.get_future().wait();  // the parent's workers are running
  const pid_t child = ::fork();
  // The child leaves through _exit(), so it neither runs the fixture's cleanup nor goes on with
  // the remaining tests.
  if (child == 0) {
    ::alarm(10);
    std::promise<void> done;
    vault().pool().submit([&] { done.set_value(); });
    // If no worker took the job, this would wait forever; the alarm then kills the child after 10
    // seconds.
    done.get_future().wait();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by the alarm has not exited normally, so WIFEXITED is false and the test fails
  // instead of hanging.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
#endif

}  // namespace
}  // namespace kivo
