// Folders a project cannot trust are refused before anything changes: one
// project's folder inside another's, a registered folder replaced since, a
// path the vault cannot hold, a restore that could not finish.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/json.h"
#include "domain/services/project_tools_service.h"
#include "domain/workflows/backups.h"
#include "domain/workflows/commit.h"
#include "domain/workflows/import_project.h"
#include "domain/workflows/maintenance.h"
#include "domain/workflows/restore_files.h"
#include "domain/workflows/rollback.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Every regular file below `root` with its content, links not followed.
std::map<std::string, std::string> filesBelow(const fs::path& root) {
  // Keys are paths relative to `root` with forward slashes, so a whole tree can be compared with a
  // literal map, and an added file shows up as well as a changed one.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (fs::is_regular_file(entry.symlink_status())) {
      files[entry.path().lexically_relative(root).generic_string()] = test::readText(entry.path());
    }
  }
  return files;
}

class UntrustedFolderTest : public test::WorkflowTest {
 protected:
  // Runs an operation and returns its error text as a user would see it, or "done" when it returns
  // normally. One string comparison then covers both outcomes.
  template <typename F>
  static std::string failureOf(F&& operation) {
    try {
      operation();
    } catch (const std::exception& error) {
      return displayText(error);
    }
    return "done";
  }

  // A second temporary directory, for folders and archives that must lie outside the project's own
  // working folder.
  test::TempDir outside;
};

TEST_F(UntrustedFolderTest, AProjectFolderMayNeitherLieInsideNorHoldAnotherProjectsFolder) {
  const fs::path outer = work / "outer";
  test::writeFile(outer / "inner/notes.txt", "the inner project's work");
  // The `kivo::` prefix is needed because the fixture has its own `createProject`, which would
  // hide the free function inside a test.
  const ProjectModel tracked = kivo::createProject(repo, versions, {.name = "Outer", .location = outer.string()});
  // This project exists only to supply an archive for the import cases. It is deleted again after
  // the export, so Outer is the sole registered project when the cases run.
  const ProjectModel fresh = kivo::createProject(repo, versions, {.name = "Fresh", .location = outside.path().string()});
  const fs::path exported = outside / "fresh.kivo.zip";
  ProjectToolsService(vault()).exportVaultProject(fresh.id, exported);
  repo.deleteProject(fresh.id);
  const fs::path link = work / "link";
  // A path through this link does not begin with the path of `outer`, so comparing the text of
  // paths would miss that it leads inside.
  fs::create_directory_symlink(outer, link);

  // Begins with the quote that closes the project name, because both messages below end in
  // `"Outer` and share the rest.
  const std::string inside = "\" (" + outer.string() +
                             "); a project's clean or rollback would change the other project's files. Choose a "
                             "folder outside it.";
  const auto liesInside = [&](const fs::path& folder) {
    return "Exception: The folder " + folder.string() + " lies inside the folder of the project \"Outer" + inside;
  };
  const auto holds = [&](const fs::path& folder) {
    return "Exception: The folder " + folder.string() + " holds the folder of the project \"Outer" + inside;
  };
  struct Case {
    const char* label;
    std::function<void()> add;
    std::string text;
  };
  // Creating and importing are tried with a folder inside and with one around. The case with the
  // link expects the path as the user gave it, although the decision depends on where it leads.
  const Case cases[] = {
      {"create inside", [&] { kivo::createProject(repo, versions, {.name = "In", .location = (outer / "inner").string()}); },
       liesInside(outer / "inner")},
      {"create around", [&] { kivo::createProject(repo, versions, {.name = "Out", .location = work.path().string()}); },
       holds(work.path())},
      {"create inside through a link",
       [&] { kivo::createProject(repo, versions, {.name = "In", .location = (link / "inner").string()}); },
       liesInside(link / "inner")},
      {"import with a folder chosen inside", [&] { importProject(repo, exported, {.workingFolder = outer / "inner"}); },
       liesInside(outer / "inner")},
      {"import with a folder chosen around", [&] { importProject(repo, exported, {.workingFolder = work.path()}); },
       holds(work.path())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(failureOf(c.add), c.text);
    // Checked after each attempt, so a refused project that was still registered is reported under
    // its own label.
    EXPECT_EQ(repo.readIndexIds(), std::vector<std::string>{tracked.id});
  }
  // The registered project itself must not be caught by the rule: its own clean still runs and
  // leaves the nested file alone.
  EXPECT_EQ(failureOf([&] { cleanWorkingTree(repo, versions, tracked); }), "done");
  EXPECT_EQ(test::readText(outer / "inner/notes.txt"), "the inner project's work");
}

// A project at work/proj with v1.0.0 and v1.0.1 of a.txt and a backup.
class ReplacedFolderTest : public UntrustedFolderTest {
 protected:
  void SetUp() override {
    test::writeFile(folder / "a.txt", "one");
    project = kivo::createProject(repo, versions, {.name = "Demo", .location = folder.string()});
    test::writeFile(folder / "a.txt", "two");
    project = commitChanges(repo, versions, project.id, {.message = "two"}).project;
    test::writeFile(folder / "a.txt", "uncommitted");
    // Saves "uncommitted" in a backup and puts "two" back, so each test starts with a clean folder
    // at 1.0.1 and exactly one backup.
    cleanWorkingTree(repo, versions, project);
    backup = listBackups(vault(), project.id).at(0).id;
    test::writeFile(elsewhere / "precious.txt", "someone else's");
  }

  // Every writer of the working folder, each refused, leaving the files of
  // the directory `stranger` as they are.
  void expectEveryWriterRefused(const std::string& now, const fs::path& stranger) {
    // The whole message is fixed, since it tells the user both how to recover and how to track the
    // new folder. Only the part in `now` differs between the kinds of replacement.
    const std::string text = "Exception: The project folder " + folder.string() +
                             " is no longer the folder Kivo registered: " + now +
                             ". Nothing was changed. Put the registered folder back at " + folder.string() +
                             "; to track what is there now instead, export the project, delete it, and import the "
                             "archive choosing that folder (kivo-cli import --path).";
    // The four operations use different functions, and each must make the check itself before it
    // writes.
    const std::pair<const char*, std::function<void()>> writers[] = {
        {"clean", [&] { cleanWorkingTree(repo, versions, project); }},
        {"rollback", [&] { rollback(repo, versions, project, "1.0.0"); }},
        {"restore files", [&] { restoreFiles(repo, versions, project, "1.0.0", {"a.txt"}); }},
        {"restore a backup", [&] { restoreBackup(repo, project, backup); }},
    };
    for (const auto& [label, write] : writers) {
      SCOPED_TRACE(label);
      EXPECT_EQ(failureOf(write), text);
      // The stranger's tree is compared as a whole, so neither a restored `a.txt` nor a removed
      // `precious.txt` could pass.
      EXPECT_EQ(filesBelow(stranger), (std::map<std::string, std::string>{{"precious.txt", "someone else's"}}));
      // Still the one backup from the setup: the refusal has to come before the workflow saves
      // anything, or the stranger's files would be copied into the vault.
      EXPECT_EQ(listBackups(vault(), project.id).size(), 1u);
      EXPECT_EQ(repo.loadProject(project.id)->currentVersion, "1.0.1");
    }
  }

  const fs::path folder = work / "proj";
  const fs::path elsewhere = outside / "elsewhere";
  ProjectModel project;
  std::string backup;
};

TEST_F(ReplacedFolderTest, ALinkToAnotherDirectoryIsRefusedByEveryWriter) {
  // The registered directory is moved aside and not deleted, so the same directory can be put back
  // later in the test.
  fs::rename(folder, work / "moved");
  fs::create_directory_symlink(elsewhere, folder);
  expectEveryWriterRefused("it is now a symbolic link to " + elsewhere.string(), elsewhere);

  // The registered folder back in its place: the writers work again.
  fs::remove(folder);
  // A rename keeps the directory itself, so it is recognised again once it is back under the
  // registered path.
  fs::rename(work / "moved", folder);
  EXPECT_EQ(failureOf([&] { rollback(repo, versions, project, "1.0.0"); }), "done");
  EXPECT_EQ(test::readText(folder / "a.txt"), "one");
}

TEST_F(ReplacedFolderTest, AnotherDirectoryInItsPlaceIsRefusedByEveryWriter) {
  fs::rename(folder, work / "moved");
  // This time the path holds a real directory and no link, so only a comparison with what was
  // recorded about the registered folder can tell the difference.
  fs::rename(elsewhere, folder);
  expectEveryWriterRefused("another directory is there now", folder);
}

TEST_F(ReplacedFolderTest, AnOlderRecordRefusesALinkAndLearnsItsFolderOnItsNextWrite) {
  Json record = parseJson(test::readText(projectDir(project.id) / "meta.json"));
  // Makes sure the key is there to begin with; otherwise the erase would do nothing and the test
  // would prove nothing.
  ASSERT_TRUE(record.contains("folder_identity"));
  record.erase("folder_identity");
  test::writeFile(projectDir(project.id) / "meta.json", toPrettyJson(record));
  // Loaded again so that the model in hand matches the edited record and no longer carries what
  // was known before.
  project = *repo.loadProject(project.id);

  fs::rename(folder, work / "moved");
  fs::create_directory_symlink(work / "moved", folder);  // even a link to the folder itself: it cannot be told
  expectEveryWriterRefused("it is now a symbolic link to " + (work / "moved").string(), elsewhere);

  // Removes the link itself and not its target, so `moved` is still intact for the rename that
  // follows.
  fs::remove(folder);
  fs::rename(work / "moved", folder);
  // With a real directory at the path and nothing recorded to compare it with, the rollback is
  // allowed. It also writes the project record, which is when the missing key is filled in.
  rollback(repo, versions, project, "1.0.0");
  EXPECT_TRUE(parseJson(test::readText(projectDir(project.id) / "meta.json")).contains("folder_identity"));
}

TEST_F(ReplacedFolderTest, AFolderDeletedAndRestoredByKivoIsTheProjectsFolderFromThenOn) {
  fs::remove_all(folder);
  // A missing folder is not a replaced one: nothing of anyone else's is at the path, so the
  // rollback may create it again.
  EXPECT_EQ(failureOf([&] { rollback(repo, versions, project, "1.0.0"); }), "done");
  EXPECT_EQ(test::readText(folder / "a.txt"), "one");
  // The new directory is not the one registered at first. The stored record has to be read again
  // so that the clean below is judged by what the rollback saved.
  project = *repo.loadProject(project.id);
  test::writeFile(folder / "a.txt", "edited");
  clock = LocalDateTime::fromParts(2024, 3, 12, 16, 0);  // a backup of its own name
  EXPECT_EQ(failureOf([&] { cleanWorkingTree(repo, versions, project); }), "done");
  EXPECT_EQ(test::readText(folder / "a.txt"), "one");
}

// A relative path of `total` bytes in folders of 200-byte names.
std::string longRelativePath(std::size_t total) {
  // Each turn adds 201 bytes, a folder name and its slash, and the loop stops while at least one
  // byte is left for the file name, provided `total` is not zero.
  std::string path;
  while (path.size() + 201 < total) path += std::string(200, 'd') + "/";
  // For a total of 500 the loop leaves 402 bytes and 98 remain for the name. The remainder is at
  // most 201, below the usual limit of 255 bytes for one name.
  return path + std::string(total - path.size(), 'f');
}

TEST_F(UntrustedFolderTest, AFileWhoseVaultPathWouldBeTooLongIsRefusedByNameBeforeAnythingChanges) {
  // Fits in the working folder, not below a snapshot being built in the vault.
  const std::string tooLong = longRelativePath(4096 - work.path().string().size() - 60);
  write("short.txt", "one");
  // With the working folder and a slash in front, the full path has 4096 - 60 + 1 = 4037 bytes, so
  // the file can be created here. A vault path only some sixty bytes longer than the working
  // folder's exceeds the limit.
  write(tooLong, "deep");

  // Only the start is fixed, because the length that follows depends on where the temporary
  // directories lie.
  const std::string refused = "Exception: Cannot store " + tooLong + ": its path would be ";
  EXPECT_THAT(failureOf([&] { kivo::createProject(repo, versions, {.name = "Deep", .location = work.path().string()}); }),
              ::testing::StartsWith(refused));
  EXPECT_TRUE(repo.readIndexIds().empty());

  // Takes away the first folder of the long path and with it the whole chain, so that the project
  // can be created and the refusal tried again on a commit.
  fs::remove_all(work / tooLong.substr(0, tooLong.find('/')));
  const ProjectModel project = createProject();
  write("short.txt", "two");
  write(tooLong, "deep");
  const std::string text = failureOf([&] { commitChanges(repo, versions, project.id, {.message = "deep"}); });
  EXPECT_THAT(text, ::testing::StartsWith(refused));
  EXPECT_THAT(text, ::testing::EndsWith(" bytes long, and the file system allows 4095 (counted in the vault). Shorten "
                                        "its path, or leave it out of the commit."));
  EXPECT_EQ(listed(project.id), std::vector<std::string>{"1.0.0"});
  // Reads the directory itself and not just the listing, so a half-built snapshot left by the
  // refused commit would be found.
  std::vector<std::string> versionsDir;
  for (const auto& entry : fs::directory_iterator(projectDir(project.id) / "versions")) {
    versionsDir.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(versionsDir, std::vector<std::string>{"1.0.0"});
  EXPECT_EQ(repo.loadProject(project.id)->currentVersion, "1.0.0");
}

TEST_F(UntrustedFolderTest, ARestoreThatCouldNotFinishChangesNoFile) {
  write("a.txt", "one");
  write("b.txt", "one");
  const ProjectModel first = createProject();
  write("a.txt", "two");
  write("b.txt", "two");
  const ProjectModel project = commitChanges(repo, versions, first.id, {.message = "two"}).project;
  fs::remove(work / "b.txt");
  // A folder now has the name of a tracked file, so version 1.0.0 cannot be written back without
  // destroying what is inside it.
  write("b.txt/inside.txt", "a folder where b.txt was");

  EXPECT_EQ(failureOf([&] { rollback(repo, versions, project, "1.0.0"); }),
            "Exception: Cannot restore b.txt: a folder is in its place. Nothing was changed.");
  // `a.txt` could have been restored without trouble. That it still holds "two" shows that all
  // targets are checked before the first file is written; otherwise the folder could end up as a
  // mix of two versions.
  EXPECT_EQ(read("a.txt"), "two");
  EXPECT_EQ(read("b.txt/inside.txt"), "a folder where b.txt was");
  // The record must agree with the folder: the restore did not happen, so the current version
  // stays at 1.0.1.
  EXPECT_EQ(repo.loadProject(project.id)->currentVersion, "1.0.1");
}

}  // namespace
}  // namespace kivo
