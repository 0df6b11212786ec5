#include "domain/workflows/import_project.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "domain/services/project_tools_service.h"
#include "test_support.h"

namespace kivo {
namespace {

class ImportProjectTest : public test::VaultTest {
 protected:
  ProjectRepository repo;
};

TEST_F(ImportProjectTest, ImportsAndListsOnceAndRefusesTheSecondTime) {
  std::filesystem::create_directories(home() / "work");
  const ProjectModel project = repo.createProject("Work", (home() / "work").string(), "", "1.0.0");
  const auto archive = home() / "work.kivo.zip";
  ProjectToolsService().exportVaultProject(project.id, archive);
  repo.deleteProject(project.id);
  ASSERT_TRUE(repo.loadAllProjects().empty());

  EXPECT_EQ(importProject(repo, archive), project.id);
  const auto listed = repo.loadAllProjects();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, project.id);

  try {
    importProject(repo, archive);
    FAIL() << "expected the second import to fail";
  } catch (const GeneralError& error) {
    EXPECT_EQ(displayText(error), "Exception: A project with this id already exists.");
  }
  EXPECT_EQ(test::readText(vaultRoot() / "index.json"), R"({"projects":[")" + project.id + R"("]})");
}

}  // namespace
}  // namespace kivo
