/*
 * Checks the path from the new project form to a stored project. Validation and the suggested name
 * are tested as plain functions, then createProject is run on a real folder and its project, first
 * snapshot and history entry are read back. The refusal tests cover bad input and folders that are
 * already tracked, and check that no project is stored for them.
 */
#include "domain/workflows/create_project.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/input_text.h"
#include "core/support/json.h"
#include "domain/services/version_catalogue.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

TEST(CreateProjectFormTest, Validation) {
  struct Case {
    const char* label;
    NewProjectForm form;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"all empty but the default version", {}, {"Name is required", "Folder is required"}},
      {"blank name and folder", {.name = "  ", .location = "\t"}, {"Name is required", "Folder is required"}},
      {"two-part version", {.name = "A", .location = "/x", .initialVersion = "1.0"}, {"Use MAJOR.MINOR.PATCH"}},
      {"empty version", {.name = "A", .location = "/x", .initialVersion = ""}, {"Use MAJOR.MINOR.PATCH"}},
      {"spaces around the version", {.name = "A", .location = "/x", .initialVersion = " 2.0.0 "}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> messages;
    for (const auto& error : validateNewProject(c.form)) messages.push_back(error.message);
    EXPECT_EQ(messages, c.messages);
  }
}

TEST(CreateProjectFormTest, SuggestedName) {
  // Backslashes count as separators on every platform, and trailing separators are ignored;
  // otherwise the name here would be empty or the whole path.
  EXPECT_EQ(suggestedProjectName("D:\\Work\\Alpha\\"), "Alpha");
  EXPECT_EQ(suggestedProjectName("/home/u/alpha/"), "alpha");
  EXPECT_EQ(suggestedProjectName("alpha"), "alpha");
}

class CreateProjectTest : public test::WorkflowTest {};

TEST_F(CreateProjectTest, CreatesTheProjectWithItsFirstSnapshot) {
  write("src/main.c", "int main;");
  const ProjectModel project = kivo::createProject(
      repo, versions,
      {.name = " Demo ", .description = " first ", .location = work.path().string() + " ",
       .initialVersion = " 1.2.0 ", .tags = " ui, ,desktop,ui "});

  EXPECT_EQ(project.name, "Demo");
  EXPECT_EQ(project.description, "first");
  // The blank after the location has to go before the path is used, or it would name a different
  // folder.
  EXPECT_EQ(project.path, work.path().string());
  EXPECT_EQ(project.currentVersion, "1.2.0");
  EXPECT_EQ(project.versionCount, 1);
  EXPECT_EQ(project.tags, (std::vector<std::string>{"ui", "desktop", "ui"}));
  EXPECT_EQ(repo.loadProject(project.id), project);

  const auto snapshot = VersionCatalogue(versions).loadVersion(project.id, "1.2.0");
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->message, "Initial project snapshot");
  EXPECT_TRUE(snapshot->fileHashes.contains("src/main.c"));

  const auto history = repo.loadHistory(project.id, 10);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].type, HistoryEventType::projectCreated);
  EXPECT_EQ(history[0].message, "Created project 1.2.0");
  EXPECT_EQ(*history[0].metadata, (Json{{"version", "1.2.0"}}));
}

TEST_F(CreateProjectTest, RefusesBeforeWritingAnything) {
  write("file.txt", "x");
  struct Case {
    const char* label;
    NewProjectForm form;
    std::string text;
  };
  // Each form is wrong in one way only, so the text shows which check refused it. "01.0.0" has
  // three parts and fails because of its leading zero.
  const Case cases[] = {
      {"missing folder", {.name = "A", .location = (work.path() / "nope").string()},
       "Exception: Selected path does not exist."},
      {"a file", {.name = "A", .location = (work.path() / "file.txt").string()},
       "Exception: Selected path is not a folder."},
      {"invalid version", {.name = "A", .location = work.path().string(), .initialVersion = "01.0.0"},
       "Use MAJOR.MINOR.PATCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      kivo::createProject(repo, versions, c.form);
      ADD_FAILURE() << "expected a failure";
    } catch (const KivoError& error) {
      EXPECT_EQ(displayText(error), c.text);
    }
  }
  // Not even the parent folder for projects was made, so the checks run before the first write to
  // the vault.
  EXPECT_FALSE(fs::exists(vaultRoot() / "projects"));
}

TEST_F(CreateProjectTest, AFolderIsTrackedOnceHoweverItsPathIsWritten) {
  write("file.txt", "x");
  fs::create_directories(work.path() / "sub");
  const fs::path folder = work.path();
  const ProjectModel first = kivo::createProject(repo, versions, {.name = "A", .location = folder.string() + "/"});
  EXPECT_EQ(first.path, folder.string()) << "stored without the trailing separator";

  // Placed beside the tracked folder and not inside it, so the folder's own content does not
  // change.
  const fs::path link = work.path().parent_path() / (folder.filename().string() + "-link");
  fs::create_directory_symlink(folder, link);
  // The current directory belongs to the whole process. It is changed so that a bare folder name
  // resolves, and must be put back or later tests would run from the wrong place.
  const fs::path previous = fs::current_path();
  fs::current_path(folder.parent_path());
  const std::string spellings[] = {
      folder.string() + "//",
      folder.string() + "/.",
      (folder / "sub" / "..").string(),
      folder.filename().string(),  // relative to the current directory
      link.string(),
  };
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    try {
      kivo::createProject(repo, versions, {.name = "B", .location = spelling});
      // Not fatal, so the other spellings are still tried and the clean-up after the loop is
      // reached.
      ADD_FAILURE() << "expected a failure";
    } catch (const KivoError& error) {
      EXPECT_EQ(displayText(error), "Exception: A Kivo project already tracks this folder.");
    }
  }
  fs::current_path(previous);
  // Removing a symbolic link deletes the link and leaves the folder it points to.
  fs::remove(link);
  EXPECT_EQ(repo.loadAllProjects().size(), 1u);
}

}  // namespace
}  // namespace kivo
