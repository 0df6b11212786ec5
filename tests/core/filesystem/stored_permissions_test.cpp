#include "core/filesystem/stored_permissions.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/domain/workflows/workflow_test_support.h"
#include "core/filesystem/vault_paths.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/commit.h"
#include "domain/workflows/maintenance.h"
#include "domain/workflows/repair.h"
#include "domain/workflows/rollback.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

TEST(StoredPermissionsTest, OneRuleForStoringSharingAndRestoring) {
  struct Case {
    const char* label;
    mode_t working;      // the working file's mode
    mode_t stored;       // a stored copy's mode
    mode_t storedForWorking;
    bool same;           // left alone by a restore when the bytes are equal
    bool shared;         // linked by a commit when the bytes are equal
    mode_t restored;     // what a restore of the stored copy gives
  };
  const Case cases[] = {
      {"plain file, stored now", 0644, 0444, 0444, true, true, 0644},
      {"script, stored now", 0755, 0555, 0555, true, true, 0755},
      {"group-writable file: write bits are not kept", 0664, 0444, 0444, true, true, 0644},
      {"read-only working file comes back owner-writable", 0444, 0444, 0444, true, true, 0644},
      {"owner-only file", 0600, 0400, 0400, true, true, 0600},
      {"stored writable by an older Kivo: restored exactly, not shared", 0664, 0664, 0444, true, false, 0664},
      {"executable bit differs", 0644, 0555, 0444, false, false, 0755},
      {"set-id and sticky bits are dropped", 07755, 0555, 0555, true, true, 0755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(storedMode(c.working), c.storedForWorking);
    EXPECT_TRUE(isReadOnly(storedMode(c.working)));
    EXPECT_EQ(samePermissionBits(c.working, c.stored), c.same);
    EXPECT_EQ(canShareStoredCopy(c.working, c.stored), c.shared);
    EXPECT_EQ(restoredMode(c.stored), c.restored);
  }
}

// Root writes every file whatever its mode; the life of a project is played
// as an ordinary user, so that any step of Kivo that still needed to write a
// stored file would fail.
class ReadOnlyVaultTest : public test::WorkflowTest {
 protected:
  static constexpr uid_t kUnprivileged = 65534;

  // Runs `scenario` in a child process, as an unprivileged user when this
  // one is root, and returns its exit status (0: it ran through).
  int runUnprivileged(const std::function<void()>& scenario) const {
    if (::geteuid() == 0) {
      for (const fs::path& dir : {home(), work.path()}) {
        if (::chown(dir.c_str(), kUnprivileged, kUnprivileged) != 0) return -1;
      }
    }
    const pid_t child = ::fork();
    if (child == 0) {
      if (::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivileged) != 0 || ::setuid(kUnprivileged) != 0)) {
        ::_exit(126);
      }
      try {
        scenario();
      } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        ::_exit(1);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static void require(bool condition, const std::string& what) {
    if (!condition) throw std::runtime_error(what);
  }

  // Writes a working file, failing when it cannot be written.
  void edit(const std::string& relative, const std::string& content) const {
    std::ofstream out(work / relative, std::ios::binary | std::ios::trunc);
    require(static_cast<bool>(out << content << std::flush), "cannot write the working file " + relative);
  }
};

TEST_F(ReadOnlyVaultTest, NothingKivoDoesWritesAStoredFile) {
  const int status = runUnprivileged([&] {
    // The fixture's service holds the parent's pool, whose workers do not
    // exist in this child: it gets this process's pool.
    versions = SnapshotSettings(vault(), [this] { return clock; });
    edit("a.txt", "one");
    edit("b.txt", "same");
    const std::string id = createProject().id;
    edit("a.txt", "two");
    commitChanges(repo, versions, id, {.message = "two"});
    const fs::path shared = vault().paths().getVersionFilesDir(id, "1.0.1") / "b.txt";
    require(!std::ofstream(shared, std::ios::app), "a stored file opened for writing");

    edit("a.txt", "uncommitted");
    rollback(repo, versions, *repo.loadProject(id), "1.0.0");  // backs up, restores, discards 1.0.1
    edit("a.txt", "three");  // restored files are the owner's to change
    commitChanges(repo, versions, id, {.message = "three"});
    edit("a.txt", "dirty");
    cleanWorkingTree(repo, versions, *repo.loadProject(id));
    edit("a.txt", "four");
    commitChanges(repo, versions, id, {.message = "four"});
    keepNewestVersions(repo, versions, *repo.loadProject(id), 1);
    require(listed(id) == std::vector<std::string>{"1.0.2"}, "old versions not pruned");

    fs::remove(vault().paths().getVersionFilesDir(id, "1.0.2") / "b.txt");
    require(repairProject(repo, versions, id).after.isValid(), "the snapshot was not repaired");
    deleteProject(repo, id);
    require(!fs::exists(projectDir(id)), "the project was not deleted");
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace kivo
