/*
 * Imports project archives and checks both outcomes: a project in the vault that tracks the right
 * folder, or a refusal with its exact text. Most tests use two fixture helpers, one that writes a
 * minimal archive for an id and a recorded folder, and one that reduces an import to a string.
 * Refusals are usually followed by checks that no staging leftovers, project folder or index entry
 * remain. The later tests cover killed imports, snapshots that do not match their record, and file
 * modes.
 */
#include "domain/workflows/import_project.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/sha256.h"
#include "data/models/version_model.h"
#include "domain/services/project_tools_service.h"
#include "domain/workflows/maintenance.h"
#include "../services/zip_test_support.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

class ImportProjectTest : public test::WorkflowTest {
 protected:
  // An archive of project `id` whose record names `recordedFolder`.
  fs::path archiveRecording(const std::string& id, const std::string& recordedFolder) const {
    const fs::path archive = outside / (id + ".kivo.zip");
    // A project without snapshots, so the tests that use it turn on the id and the folder alone.
    // The trailing slash makes versions/ a folder entry.
    test::writeZip(archive, {{id + "/meta.json", test::projectRecordText(id, recordedFolder)},
                             {id + "/goals.json", "[]"},
                             {id + "/versions/"}});
    return archive;
  }

  // The folder the imported project tracks, or the display text of the failure.
  std::string importText(const fs::path& archive, const ImportOptions& options = {}) const {
    try {
      // The path is read back from the vault's record, so a success also proves that the project
      // can be loaded. Paths and errors share one string so that a table can hold either; the
      // "Exception: " prefix tells them apart.
      return repo.loadProject(importProject(repo, archive, options))->path;
    } catch (const std::exception& error) {
      return displayText(error);
    }
  }

  // A folder of its own for archives and candidate project folders, so that they do not turn up in
  // the working folder.
  test::TempDir outside;
};

TEST_F(ImportProjectTest, ImportsAndListsOnceAndRefusesTheSecondTime) {
  const ProjectModel project = createProject();
  const auto archive = outside / "work.kivo.zip";
  ProjectToolsService(vault()).exportVaultProject(project.id, archive);
  // Deleting the project frees its id, so the archive can come back under it.
  repo.deleteProject(project.id);
  ASSERT_TRUE(repo.loadAllProjects().empty());

  // No adoption is needed although the recorded folder exists, because nothing was ever written to
  // it and an empty folder is accepted.
  EXPECT_EQ(importProject(repo, archive), project.id);
  const auto listed = repo.loadAllProjects();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, project.id);
  EXPECT_EQ(listed[0].path, work.path().string());

  EXPECT_EQ(importText(archive), "Exception: A project with this id already exists.");
  // The whole text of the index is compared, so a second listing of the same id by the refused
  // import would show.
  EXPECT_EQ(test::readText(vaultRoot() / "index.json"), R"({"projects":[")" + project.id + R"("]})");
  EXPECT_THAT(test::importLeftovers(vaultRoot()), ::testing::IsEmpty());
}

// The id and the folder are checked on the archive's record before anything
// is unpacked: a refused archive reports no unpacking and leaves nothing.
TEST_F(ImportProjectTest, ARefusedIdOrFolderUnpacksNothing) {
  const ProjectModel project = createProject();
  const auto existing = outside / "existing.kivo.zip";
  ProjectToolsService(vault()).exportVaultProject(project.id, existing);
  const std::string busy = (outside / "busy").string();
  // A single file is enough to make the recorded folder count as in use.
  test::writeFile(fs::path(busy) / "document.txt", "someone's work");
  struct Case {
    const char* label;
    fs::path archive;
    // The last case sets this and is still refused: adopting a folder does not override another
    // project's claim to it.
    bool adopt;
    std::string expected;
  };
  const Case cases[] = {
      {"listed id", existing, false, "Exception: A project with this id already exists."},
      {"recorded folder holds files", archiveRecording("fresh", busy), false,
       "Exception: The archive's project folder " + busy +
           " already exists and holds files. Choose a folder for the project, or adopt the existing folder."},
      {"adopting another project's folder", archiveRecording("twin", work.path().string()), true,
       "Exception: A Kivo project already tracks this folder."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Filled by the progress callback. An empty list afterwards shows that the refusal came before
    // any phase of work was reported.
    std::vector<std::string> phases;
    const ImportOptions options{.adoptExistingFolder = c.adopt,
                                .control = {.onProgress = [&](const WorkProgress& p) { phases.push_back(p.phase); }}};
    EXPECT_EQ(importText(c.archive, options), c.expected);
    EXPECT_THAT(phases, ::testing::IsEmpty());
    EXPECT_THAT(test::importLeftovers(vaultRoot()), ::testing::IsEmpty());
  }
  // Only the project created at the start is listed; none of the refused archives added an entry.
  EXPECT_EQ(repo.loadAllProjects().size(), 1u);
}

TEST_F(ImportProjectTest, ARecordedFolderThatHoldsFilesIsNeverAdoptedSilently) {
  const std::string busy = (outside / "busy").string();
  const std::string empty = (outside / "empty").string();
  const std::string other = (outside / "other").string();
  test::writeFile(fs::path(busy) / "document.txt", "someone's work");
  test::writeFile(fs::path(other) / "mine.txt", "chosen on purpose");
  fs::create_directories(empty);
  struct Case {
    const char* label;
    std::string recorded;
    // A working folder given here takes the place of the recorded one. It may hold files, because
    // naming it is already a choice, whereas a recorded folder with files needs
    // adoptExistingFolder.
    ImportOptions options;
    std::string expected;  // the tracked folder, or the display text of the failure
  };
  // Not created beforehand, unlike the other three: a missing folder clashes with nothing, so it
  // is tracked as recorded.
  const std::string missing = (outside / "missing").string();
  // The order matters. Once a case has adopted the busy folder, that folder belongs to a project,
  // so the case that expects it to be refused for its files has to come first. The later cases
  // that record it choose another folder.
  const Case cases[] = {
      {"recorded folder missing", missing, {}, missing},
      {"recorded folder empty", empty, {}, empty},
      {"recorded folder holds files",
       busy,
       {},
       "Exception: The archive's project folder " + busy +
           " already exists and holds files. Choose a folder for the project, or adopt the existing folder."},
      {"adopted on request", busy, {.adoptExistingFolder = true}, busy},
      {"another folder chosen, missing", busy, {.workingFolder = outside / "new"}, (outside / "new").string()},
      {"another folder chosen, holding files", busy, {.workingFolder = other}, other},
      {"a chosen file", busy, {.workingFolder = fs::path(busy) / "document.txt"},
       "Exception: " + busy + "/document.txt is not a folder."},
      {"relative recorded folder",
       "work/app",
       {},
       "Exception: The archive's project folder \"work/app\" is not an absolute path. Choose a folder for the "
       "project."},
      {"relative recorded folder, another chosen", "work/app", {.workingFolder = outside / "fresh"},
       (outside / "fresh").string()},
  };
  // Each case gets its own id, p1, p2 and so on, because the projects imported by earlier cases
  // stay in the vault and would otherwise clash.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string id = "p" + std::to_string(++n);
    EXPECT_EQ(importText(archiveRecording(id, c.recorded), c.options), c.expected);
    EXPECT_THAT(test::importLeftovers(vaultRoot()), ::testing::IsEmpty());
    // A refused case has no record to inspect; it must not have left a project folder either.
    if (c.expected.starts_with("Exception: ")) {
      EXPECT_FALSE(fs::exists(projectDir(id)));
      continue;
    }
    // The record in the vault names the tracked folder; the rest is the archive's.
    const Json stored = parseJson(test::readText(projectDir(id) / "meta.json"));
    EXPECT_EQ(stored["path"], c.expected);
    EXPECT_EQ(stored["name"], "Imported " + id);
  }
  // Neither the refusal nor the adoption may touch the files that were already in the folder.
  EXPECT_EQ(test::readText(fs::path(busy) / "document.txt"), "someone's work");
}

// The desktop offers a folder chooser on these refusals, with "adopt" only
// where the recorded folder could be tracked as it is.
TEST_F(ImportProjectTest, TheRefusalCarriesTheRecordedFolder) {
  // Makes the working folder hold files, so that recording it calls for a choice.
  test::writeFile(work / "a.txt", "one");
  const struct {
    std::string recorded;
    // An absolute folder that holds files can be tracked as it is. A relative path such as
    // work/app does not say which folder is meant, so there is nothing to adopt and another folder
    // has to be chosen.
    bool canAdopt;
  } cases[] = {{work.path().string(), true}, {"work/app", false}};
  for (const auto& c : cases) {
    try {
      // The id "p" can serve both cases because neither import gets through.
      importProject(repo, archiveRecording("p", c.recorded));
      ADD_FAILURE() << "expected " << c.recorded << " to be refused";
    } catch (const FolderChoiceNeededError& error) {
      EXPECT_EQ(error.folder(), c.recorded);
      EXPECT_EQ(error.canAdopt(), c.canAdopt);
    }
  }
}

TEST_F(ImportProjectTest, NoFolderIsTrackedTwice) {
  const ProjectModel tracked = createProject();  // the working folder is empty
  const std::string already = "Exception: A Kivo project already tracks this folder.";
  // The claim is checked for the folder the archive records and, on the next line, for one chosen
  // in its place. The folder is empty, so holding files cannot be the reason for either refusal.
  EXPECT_EQ(importText(archiveRecording("twin", work.path().string())), already);
  EXPECT_EQ(importText(archiveRecording("twin", "/elsewhere"), {.workingFolder = work.path()}), already);
  EXPECT_EQ(repo.readIndexIds(), std::vector<std::string>{tracked.id});
  EXPECT_THAT(test::importLeftovers(vaultRoot()), ::testing::IsEmpty());
}

TEST_F(ImportProjectTest, TheVaultNeverBecomesPartOfAProject) {
  // The refusals print the canonical path of the vault, so symbolic links in the test's path have
  // to be resolved here before the texts are compared.
  const std::string vault = fs::weakly_canonical(vaultRoot()).string();
  // Adoption is requested so that the files in the home folder cannot be the reason for the
  // refusal. This is the containing direction; the chosen folder below tests the opposite one, a
  // project inside the vault.
  EXPECT_EQ(importText(archiveRecording("home", home().string()), {.adoptExistingFolder = true}),
            "Exception: A project folder cannot contain the Kivo vault (" + vault + ").");
  EXPECT_EQ(importText(archiveRecording("inside", "/elsewhere"), {.workingFolder = vaultRoot() / "projects/x"}),
            "Exception: A project folder cannot lie inside the Kivo vault (" + vault + ").");
  EXPECT_TRUE(repo.readIndexIds().empty());
  EXPECT_THAT(test::importLeftovers(vaultRoot()), ::testing::IsEmpty());
}

#ifndef _WIN32  // fork()
TEST_F(ImportProjectTest, AKilledImportIsClearedByTheNextWriter) {
  const fs::path archive = archiveRecording("p", (outside / "p").string());
  // A separate process can die in the middle of an import without taking the test down with it.
  // What it staged stays on disk for the parent to find.
  const pid_t child = ::fork();
  if (child == 0) {
    // Staged and killed before publishing: no destructor runs.
    const StagedImport staged = ProjectToolsService(vault()).stageImport(archive);
    ::_exit(fs::exists(staged.root / "meta.json") ? 0 : 1);
  }
  // The child exits with 0 only if the project record had really been staged. Without that check
  // the leftovers counted below could come from an import that failed early.
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_THAT(test::importLeftovers(vaultRoot()), ::testing::SizeIs(2));  // the folder and its lock file

  // The next import of the same archive has to clear the dead child's folder and lock file and
  // still succeed. The id is free because the child never published its project.
  EXPECT_EQ(importProject(repo, archive), "p");
  EXPECT_THAT(test::importLeftovers(vaultRoot()), ::testing::IsEmpty());
}
#endif

// The record of version 1.0.0 naming `files` (path and the content whose
// digest it records).
std::string versionRecordText(const std::vector<std::pair<std::string, std::string>>& files) {
  VersionModel record;
  record.version = "1.0.0";
  record.message = "first";
  record.createdAt = LocalDateTime::fromParts(2024, 3, 12, 9, 0);
  // The digest comes from the content given here, not from the bytes in an archive, so a test can
  // make the two disagree by writing something else under the same path.
  for (const auto& [path, content] : files) record.fileHashes.insertOrAssign(path, sha256Text(content));
  // The count follows the list, so the record agrees with itself and a case shows only the fault
  // it was built for.
  record.fileCount = static_cast<std::int64_t>(files.size());
  return toPrettyJson(record.toJson());
}

TEST_F(ImportProjectTest, AnArchiveWhoseSnapshotsCannotVerifyIsRefusedAndLeavesNothing) {
  // This folder does not exist, which an import accepts, so the refusals below come from the
  // archive's contents.
  const std::string folder = (outside / "p").string();
  const std::string files = "p/versions/1.0.0/files/";
  // Names two files, so that a case can damage one and leave the other as recorded.
  const std::string goodRecord = versionRecordText({{"a.txt", "alpha"}, {"src/b.txt", "beta"}});
  struct Case {
    const char* label;
    std::vector<test::ZipEntry> snapshot;  // the entries below p/versions/
    std::string text;
    // The archive is written with X.txt and renamed afterwards, which yields two entries for
    // a.txt. Both names have five characters, so the rename leaves the lengths and offsets in the
    // archive valid.
    std::string forgeFrom{};  // renamed to "a.txt" in the raw archive
  };
  // Wraps a reason in the sentence shared by snapshots that fail verification. The symbolic link
  // and the duplicate entry have texts of their own, since there the archive's entries are refused
  // and not a mismatch with the record.
  const auto refused = [](const std::string& why) {
    return "Exception: The archive's snapshot 1.0.0 cannot be trusted: " + why + ". Nothing was imported.";
  };
  // ALPHA has the same length as alpha, so only the digest can tell the altered file from the
  // recorded one. The cases with unsafe keys hold no files at all: the record itself is refused,
  // before a missing file could be reported.
  const Case cases[] = {
      {"a file missing",
       {{"p/versions/1.0.0/meta.json", goodRecord}, {files + "a.txt", "alpha"}},
       refused("missing src/b.txt")},
      {"other bytes",
       {{"p/versions/1.0.0/meta.json", goodRecord}, {files + "a.txt", "ALPHA"}, {files + "src/b.txt", "beta"}},
       refused("hash mismatch a.txt")},
      {"a folder in a file's place",
       {{"p/versions/1.0.0/meta.json", goodRecord}, {files + "a.txt/"}, {files + "src/b.txt", "beta"}},
       refused("missing a.txt")},
      {"a symbolic link in a file's place",
       {{"p/versions/1.0.0/meta.json", goodRecord}, {files + "a.txt", "/etc/hostname", test::kUnixLink | 0777},
        {files + "src/b.txt", "beta"}},
       "Exception: The archive entry \"" + files + "a.txt\" is a symbolic link; a project archive holds none."},
      {"a second entry with other bytes",
       {{"p/versions/1.0.0/meta.json", goodRecord}, {files + "a.txt", "alpha"}, {files + "X.txt", "ALPHA"},
        {files + "src/b.txt", "beta"}},
       "Exception: The archive holds the entry \"" + files + "a.txt\" twice; the archive is damaged or forged.",
       "X.txt"},
      {"a \"../\" key",
       {{"p/versions/1.0.0/meta.json", versionRecordText({{"../../evil", "x"}})}},
       refused("its record is damaged (Unsafe file path in version record: ../../evil)")},
      {"an absolute key",
       {{"p/versions/1.0.0/meta.json", versionRecordText({{"/etc/passwd", "x"}})}},
       refused("its record is damaged (Unsafe file path in version record: /etc/passwd)")},
      {"no record", {{files + "a.txt", "alpha"}}, refused("it has no record")},
      {"a record of another version",
       {{"p/versions/1.0.0/meta.json", "{\"version\": \"2.0.0\", \"message\": \"m\", "
                                       "\"created_at\": \"2024-03-12T09:00:00.000\"}"}},
       refused("its record names version 2.0.0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case reuses this archive path and the id "p". That works only because the case before
    // left neither a project folder nor an index entry.
    const fs::path archive = outside / "hostile.zip";
    std::vector<test::ZipEntry> entries = {{"p/meta.json", test::projectRecordText("p", folder)},
                                           {"p/goals.json", "[]"}};
    entries.insert(entries.end(), c.snapshot.begin(), c.snapshot.end());
    test::writeZip(archive, entries);
    if (!c.forgeFrom.empty()) test::forgeEntryName(archive, files + c.forgeFrom, files + "a.txt");
    EXPECT_EQ(importText(archive), c.text);
    EXPECT_FALSE(fs::exists(projectDir("p")));
    EXPECT_TRUE(repo.readIndexIds().empty());
    EXPECT_THAT(test::importLeftovers(vaultRoot()), ::testing::IsEmpty());
  }
}

TEST_F(ImportProjectTest, ImportedCopiesAreStoredReadOnlyAndRestoreWithNormalModes) {
  const std::string files = "p/versions/1.0.0/files/";
  // The record names the empty working folder, so the import tracks it without adoption and the
  // restored files can be looked up there.
  test::writeZip(outside / "modes.zip",
                 {{"p/meta.json", test::projectRecordText("p", work.path().string())},
                  {"p/goals.json", "[]"},
                  {"p/versions/1.0.0/meta.json",
                   versionRecordText({{"open.sh", "#!/bin/sh"}, {"shared.txt", "s"}, {"private.key", "k"}})},
                  {files + "open.sh", "#!/bin/sh", test::kUnixFile | 0777},
                  {files + "shared.txt", "s", test::kUnixFile | 0666},
                  {files + "private.key", "k", test::kUnixFile | 0600}});
  ASSERT_EQ(importText(outside / "modes.zip"), work.path().string());
  // Brings the snapshot's files into the working folder, where their restored modes are checked
  // next to the stored ones.
  cleanWorkingTree(repo, versions, *repo.loadProject("p"));
  const struct {
    const char* path;
    // Storing drops every write bit and restoring gives it back to the owner alone. So 0777 is
    // stored as 0555 and restored as 0755, 0666 becomes 0444 and then 0644, and 0600 becomes 0400
    // and then 0600, which keeps the private file closed to others.
    unsigned stored, restored;
  } cases[] = {{"open.sh", 0555, 0755}, {"shared.txt", 0444, 0644}, {"private.key", 0400, 0600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(fs::status(projectDir("p") / "versions/1.0.0/files" / c.path).permissions(), fs::perms(c.stored));
    EXPECT_EQ(fs::status(work / c.path).permissions(), fs::perms(c.restored));
  }
}

// An import killed after it renamed the project into place and before it
// listed it: the retry finds the project there, unlisted.
TEST_F(ImportProjectTest, TheRetryOfAnImportKilledBeforeItsIndexEntrySaysTheFirstCompleted) {
  // With a file in it, the recorded folder is no longer empty, so the imports below have to ask
  // for adoption.
  write("a.txt", "alpha");
  const ProjectModel project = createProject();
  const fs::path archive = outside / "demo.kivo.zip";
  ProjectToolsService(vault()).exportVaultProject(project.id, archive);
  repo.deleteProject(project.id);
  ASSERT_EQ(importProject(repo, archive, {.adoptExistingFolder = true}), project.id);
  // Reproduces the state after the kill: the project folder is in place but the index does not
  // name it.
  repo.removeFromIndex(project.id);

  try {
    importProject(repo, archive, {.adoptExistingFolder = true});
    ADD_FAILURE() << "expected the earlier import to be named";
  } catch (const AlreadyImportedError& error) {
    EXPECT_EQ(error.id(), project.id);
    EXPECT_EQ(displayText(error), "Exception: This archive was imported already: the project \"Demo\" is in the "
                                  "vault, tracking " + work.path().string() + ". Nothing was changed.");
  }
  // Although the retry throws, the project is listed again afterwards, so the interrupted import
  // ends up complete.
  EXPECT_EQ(repo.readIndexIds(), std::vector<std::string>{project.id});
  EXPECT_THAT(test::importLeftovers(vaultRoot()), ::testing::IsEmpty());

  // Another project under that id is a clash, listed or not.
  repo.removeFromIndex(project.id);
  // One added file makes the project in the vault differ from the archive. It no longer passes for
  // the earlier import, so the plain id clash is reported.
  test::writeFile(projectDir(project.id) / "notes.md", "written since");
  EXPECT_EQ(importText(archive, {.adoptExistingFolder = true}), "Exception: A project with this id already exists.");
}

}  // namespace
}  // namespace kivo
