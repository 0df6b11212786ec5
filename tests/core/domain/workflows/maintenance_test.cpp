#include "domain/workflows/maintenance.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

TEST(MaintenanceTest, ProposedExportFileName) {
  struct Case {
    std::string_view name;
    std::string file;
  };
  const Case cases[] = {
      {"My App", "My_App.kivo.zip"},
      {" two  spaces ", "_two__spaces_.kivo.zip"},
      {"a/b:c\tTab", "a/b:c\tTab.kivo.zip"},  // only spaces are replaced
      {"", ".kivo.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(proposedExportFileName(c.name), c.file);
  }
}

class MaintenanceVaultTest : public test::VaultTest {
 protected:
  ProjectRepository repo;
};

TEST_F(MaintenanceVaultTest, DeleteProjectKeepsTheWorkingFolder) {
  test::writeFile(home() / "work/a.txt", "a");
  const ProjectModel gone = repo.createProject("Gone", (home() / "work").string(), "", "1.0.0");
  fs::create_directories(home() / "other");
  const ProjectModel kept = repo.createProject("Kept", (home() / "other").string(), "", "1.0.0");

  deleteProject(repo, gone.id);
  EXPECT_FALSE(fs::exists(vaultRoot() / "projects" / gone.id));
  EXPECT_EQ(test::readText(home() / "work/a.txt"), "a");
  const auto listed = repo.loadAllProjects();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, kept.id);
}

}  // namespace
}  // namespace kivo
