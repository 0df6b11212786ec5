// Files another program holds open, under Windows' sharing rules (as far as
// wine models them): an operation that must read or replace such a file
// fails naming it and leaves the versions and the folder as they were, and
// succeeds once the file is let go.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/domain/workflows/workflow_test_support.h"
#include "domain/workflows/commit.h"
#include "domain/workflows/rollback.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// `file` opened as a program that shares nothing would: no other handle may
// read, write or delete it while this one lives.
class ExclusiveHandle {
 public:
  explicit ExclusiveHandle(const fs::path& file)
      : handle_(::CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~ExclusiveHandle() { release(); }
  ExclusiveHandle(const ExclusiveHandle&) = delete;
  ExclusiveHandle& operator=(const ExclusiveHandle&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void release() {
    if (held()) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

class HeldOpenFileTest : public test::WorkflowTest {
 protected:
  // 1.0.0 holds a.txt "first" and b.txt; 1.1.0 holds a.txt "second".
  void SetUp() override {
    write("a.txt", "first");
    write("b.txt", "kept");
    project = createProject();
    write("a.txt", "second");
    project = commitChanges(repo, versions, project.id, {.message = "second", .bump = VersionBump::minor}).project;
  }

  // Runs `operation` while a.txt is held open: it must fail naming a.txt and
  // keep every version; then runs it again on the file let go.
  void expectRefusedWhileHeld(const std::function<void()>& operation) {
    const std::vector<std::string> before = listed(project.id);
    {
      const ExclusiveHandle held(work / "a.txt");
      ASSERT_TRUE(held.held());
      try {
        operation();
        ADD_FAILURE() << "succeeded while a.txt was held open";
      } catch (const std::exception& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("a.txt"));
      }
    }
    EXPECT_EQ(listed(project.id), before);
    EXPECT_EQ(read("b.txt"), "kept");
    operation();
  }

  ProjectModel project;
};

TEST_F(HeldOpenFileTest, ACommitThatMustReadAHeldFileNamesItAndStoresNothing) {
  write("a.txt", "third");
  expectRefusedWhileHeld([&] {
    project = commitChanges(repo, versions, project.id, {.message = "third", .bump = VersionBump::minor}).project;
  });
  EXPECT_EQ(listed(project.id), (std::vector<std::string>{"1.0.0", "1.1.0", "1.2.0"}));
}

TEST_F(HeldOpenFileTest, ARollbackThatMustReplaceAHeldFileNamesItAndKeepsTheVersions) {
  expectRefusedWhileHeld([&] { project = rollback(repo, versions, project, "1.0.0").project; });
  EXPECT_EQ(read("a.txt"), "first");
  EXPECT_EQ(listed(project.id), std::vector<std::string>{"1.0.0"});
}

}  // namespace
}  // namespace kivo
