// Blocks shared on a copy-on-write file system: with the vault and the
// working folder on one btrfs (on a loop device: needs root, skips
// otherwise), a commit after 1 MiB of a large file changed in place, and a
// rollback that brings back the old file, cost what was changed, not the
// file's size.
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <random>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "core/support/json.h"
#include "core/support/sha256.h"
#include "loop_file_system.h"

namespace fs = std::filesystem;

namespace kivo::torture {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;
constexpr std::int64_t kFileBytes = 256 * kMiB;

// Free bytes of the file system once everything written is on it.
std::int64_t freeBytes(const LoopFileSystem& fileSystem) {
  fileSystem.sync();
  struct statvfs info {};
  if (::statvfs(fileSystem.mountPoint().c_str(), &info) != 0) return -1;
  return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

// Writes `bytes` of incompressible data at `offset` of `file`, in place.
void writeAt(const fs::path& file, std::int64_t offset, std::int64_t bytes, unsigned seed) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::mt19937_64 random(seed);
  std::vector<std::uint64_t> chunk(kMiB / sizeof(std::uint64_t));
  for (std::int64_t done = 0; done < bytes; done += kMiB) {
    for (auto& word : chunk) word = random();
    ASSERT_EQ(::pwrite(fd, chunk.data(), kMiB, offset + done), kMiB);
  }
  ::close(fd);
}

TEST(SharedBlocksTest, InPlaceChangeOfALargeFileCostsTheChangeOnBtrfs) {
  test::TempDir dir;
  LoopFileSystem fileSystem(dir.path(), 1024, "", "btrfs");
  if (!fileSystem.problem().empty()) GTEST_SKIP() << "needs a btrfs on a loop device: " << fileSystem.problem();
  const fs::path home = fileSystem.mountPoint() / "home";
  const fs::path work = home / "work";
  fs::create_directories(work);
  const fs::path large = work / "large.db";
  writeAt(large, 0, kFileBytes, 1);
  test::writeFile(work / "notes.txt", "notes\n");
  const std::string original = sha256File(large);
  const auto ok = [&](const std::vector<std::string>& args) {
    std::string out, err;
    EXPECT_EQ(runCli(home, args, &out, &err), 0) << args.front() << ": " << err;
    return out;
  };

  const std::int64_t beforeCreate = freeBytes(fileSystem);
  ok({"create", work.string(), "--name", "large"});
  const std::string id = parseJson(ok({"--json", "projects"})).at(0).value("id", "");
  const std::int64_t created = beforeCreate - freeBytes(fileSystem);
  EXPECT_LT(created, 16 * kMiB) << "the first version's copy shares the working file's blocks";

  for (int commit = 0; commit < 2; ++commit) {
    const std::int64_t before = freeBytes(fileSystem);
    writeAt(large, (64 + commit * 32) * kMiB, kMiB, 10 + commit);
    ok({"commit", id, "-m", "changed 1 MiB " + std::to_string(commit)});
    const std::int64_t growth = before - freeBytes(fileSystem);
    std::cout << "1 MiB changed in place in a " << kFileBytes / kMiB << " MiB file: +" << growth / 1024
              << " KiB on disk (the change and the commit)\n";
    EXPECT_LE(growth, 8 * kMiB);
  }

  // Back to the first version: the working file becomes a clone of its copy.
  const std::string first = parseJson(ok({"--json", "log", id})).back().value("version", "");
  const std::int64_t beforeRollback = freeBytes(fileSystem);
  ok({"rollback", id, first, "--yes"});
  EXPECT_LT(beforeRollback - freeBytes(fileSystem), 8 * kMiB);
  EXPECT_EQ(sha256File(large), original);
  ok({"verify", id});
}

}  // namespace
}  // namespace kivo::torture
