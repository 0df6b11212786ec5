/*
 * Checks the file lists and previews a user can browse, for the working folder and for stored
 * versions. The working list is read from disk and filtered by ignore rules, while a version's
 * list comes from its recorded paths. The tests change the folder after the first version to tell
 * the two sources apart.
 */
#include "domain/workflows/file_browser.h"

#include <gtest/gtest.h>

#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using Paths = std::vector<std::string>;

class FileBrowserTest : public test::WorkflowTest {};

TEST_F(FileBrowserTest, WorkingListHonoursTheIgnoreRulesAndSortsByCharacterCode) {
  // The defaults hide build/ and debug.log. Upper case comes first because B has a lower character
  // code than b.
  for (const char* file : {"b.txt", "B.txt", "src/app.c", "build/out.bin", "debug.log"}) write(file, "x");
  EXPECT_EQ(browseWorkingFiles(work.path()), (Paths{"B.txt", "b.txt", "src/app.c"}));

  write(".vaultignore", "src/\n");  // the folder's own rules replace the defaults
  EXPECT_EQ(browseWorkingFiles(work.path()), (Paths{".vaultignore", "B.txt", "b.txt", "build/out.bin", "debug.log"}));

  EXPECT_THROW(browseWorkingFiles(work / "missing"), fs::filesystem_error);
}

TEST_F(FileBrowserTest, VersionListShowsTheRecordedPathsOnly) {
  for (const char* file : {"z.md", "A.md", "docs/guide.md"}) write(file, "x");
  const ProjectModel project = createProject();
  write("added-later.md", "x");
  fs::remove(work / "z.md");

  EXPECT_EQ(browseVersionFiles(versions, project.id, "1.0.0"), (Paths{"A.md", "docs/guide.md", "z.md"}));
  EXPECT_EQ(browseVersionFiles(versions, project.id, "9.9.9"), Paths{});
  EXPECT_FALSE(fs::exists(projectDir(project.id) / "versions" / "9.9.9"));  // looking creates nothing
}

TEST_F(FileBrowserTest, PreviewReadsFromTheWorkingFolderOrTheStoredVersion) {
  write("readme.md", "first");
  const ProjectModel project = createProject();
  write("readme.md", "edited");
  // No version means the working folder; otherwise the file is read from that stored version.
  const auto preview = [&](std::optional<std::string> version, const std::string& path) {
    return previewBrowsedFile(vault().paths(), project.id, work.path(), version, path);
  };

  EXPECT_EQ(preview(std::nullopt, "readme.md").text, "edited");
  EXPECT_EQ(preview("1.0.0", "readme.md").text, "first");
  EXPECT_EQ(preview("2.0.0", "readme.md").message, std::string(kPreviewMissing));
  // An absent version counts as missing, but one that is written as a path out of the versions
  // folder is reported as unreadable.
  EXPECT_EQ(preview("../1.0.0", "readme.md").message, std::string(kPreviewUnreadable));
}

}  // namespace
}  // namespace kivo
