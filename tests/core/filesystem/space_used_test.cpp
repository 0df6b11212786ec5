#include "core/filesystem/space_used.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// What `du -s` says the folder takes, in bytes.
std::int64_t duBytes(const fs::path& root) {
  const std::string command = "du -sB1 '" + root.string() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  long long bytes = -1;
  if (std::fscanf(pipe, "%lld", &bytes) != 1) bytes = -1;
  ::pclose(pipe);
  return bytes;
}

class SpaceUsedTest : public test::VaultTest {};

// Snapshots sharing unchanged files by hard links, as a vault holds them:
// each stored file counts once, directories and links count as du counts
// them, and nothing outside a link is measured.
TEST_F(SpaceUsedTest, CountsEveryStoredInodeOnceAsDuDoes) {
  const test::TempDir vault;  // not the test's vault: nothing else in it
  const test::TempDir outside;
  test::writeFile(outside / "big.bin", std::string(1 << 20, 'x'));
  for (const char* version : {"1.0.0", "1.0.1", "1.0.2"}) fs::create_directories(vault / version / "files/a/b");
  test::writeFile(vault / "1.0.0/files/a/b/shared.bin", std::string(100'000, 's'));
  test::writeFile(vault / "1.0.0/files/edited.txt", "one");
  test::writeFile(vault / "1.0.1/files/edited.txt", "two");
  fs::create_hard_link(vault / "1.0.0/files/a/b/shared.bin", vault / "1.0.1/files/a/b/shared.bin");
  fs::create_hard_link(vault / "1.0.0/files/a/b/shared.bin", vault / "1.0.2/files/a/b/shared.bin");
  fs::create_hard_link(vault / "1.0.1/files/edited.txt", vault / "1.0.2/files/edited.txt");
  fs::create_directories(vault / "empty");
  fs::create_symlink(outside / "big.bin", vault / "linked.bin");
  fs::create_directory_symlink(outside.path(), vault / "linked-dir");

  const SpaceUsed used = measureSpaceUsed(vault.path(), this->vault().pool());
  EXPECT_EQ(used.files, 3);
  EXPECT_EQ(used.bytes, duBytes(vault.path()));
  EXPECT_LT(used.bytes, 2 * 100'000 + 64 * 4096);  // shared.bin once, and not big.bin

  EXPECT_THROW(measureSpaceUsed(vault / "missing", this->vault().pool()), fs::filesystem_error);
}

}  // namespace
}  // namespace kivo
