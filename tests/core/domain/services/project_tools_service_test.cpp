/*
 * Tests the export of a project to a zip archive and the staging of such an archive for import.
 * The main test exports a project folder, stages the archive in a second vault and compares the
 * two trees through readTree. Staging unpacks into a work folder and hands back a StagedImport;
 * once that object is gone, or staging has failed, importLeftovers must find nothing. Cancelling,
 * empty projects, unwritable destinations, flat archives and refused ones have tests of their own.
 */
#include "domain/services/project_tools_service.h"

#include <zip.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "core/platform/file_status.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "test_support.h"
#include "zip_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::ZipEntry;

// Returns the entry names in archive order. A failed open is recorded and yields an empty list,
// since GoogleTest's ASSERT macros cannot be used in a function that returns a value. The names
// are copied because libzip owns the returned pointers; zip_discard then closes the archive
// without writing to it.
std::vector<std::string> entryNames(const fs::path& file) {
  int code = 0;
  zip_t* archive = zip_open(pathText(file).c_str(), ZIP_RDONLY, &code);
  EXPECT_NE(archive, nullptr);
  std::vector<std::string> names;
  if (archive == nullptr) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) names.push_back(zip_get_name(archive, i, 0));
  zip_discard(archive);
  return names;
}

// Everything observable about a tree: per relative path its kind, content,
// permission bits and modification time in seconds.
struct Node {
  char kind;  // 'd', 'f' or 'l'
  std::string content;
  unsigned permissions;
  long long mtime;
  bool operator==(const Node&) const = default;
};
// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison.
// Permissions come out in octal, so 0755 shows as 755, and the switch back to decimal keeps the
// mtime readable.
void PrintTo(const Node& node, std::ostream* out) {
  *out << node.kind << " " << std::oct << node.permissions << std::dec << " mtime " << node.mtime << " "
       << ::testing::PrintToString(node.content);
}
using Tree = std::map<std::string, Node>;

// Leaves out root itself. Directories and links get empty content, and an unreadable status is
// recorded as a failure without stopping the walk.
Tree readTree(const fs::path& root) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    EntryStatus status;
    EXPECT_TRUE(statusAt(entry.path(), status)) << entry.path();
    const char kind = status.isDirectory() ? 'd' : status.isLink() ? 'l' : 'f';
    tree[genericPathText(entry.path().lexically_relative(root))] =
        Node{kind, kind == 'f' ? test::readText(entry.path()) : "", unsigned(status.mode & 0777),
             static_cast<long long>(status.modifiedNs / 1'000'000'000)};
  }
  return tree;
}

void setMtime(const fs::path& path, long long seconds) { test::setModifiedTime(path, seconds * 1'000'000'000); }

class ProjectToolsServiceTest : public test::VaultTest {
 protected:
  fs::path projectsDir() const { return vaultRoot() / "projects"; }

  // "staged", or the display text of the failure.
  std::string stageText(const fs::path& archive) {
    // On success the returned StagedImport is dropped at the end of the statement, so callers can
    // check for leftovers straight away in either case.
    try {
      service.stageImport(archive);
    } catch (const std::exception& error) {
      return displayText(error);
    }
    return "staged";
  }

  ProjectToolsService service{vault()};
  test::TempDir outside;
};

TEST_F(ProjectToolsServiceTest, ExportThenStagingOnAFreshVaultRestoresTheSameTree) {
  const std::string id = "5d0c6c1e-3f2a-4b7e-9a41-0c2f1e7d9b10";
  const fs::path project = projectsDir() / id;
  test::writeFile(project / "meta.json", test::projectRecordText(id, "/work/demo"));
  test::writeFile(project / "notes.md", "");
  test::writeFile(project / "history.jsonl", "{\"a\":1}\n");
  test::writeFile(project / "versions/1.0.0/meta.json", "{}");
  test::writeFile(project / "versions/1.0.0/files/run.sh", "#!/bin/sh\n");
  // The explicit length 3 keeps the leading zero byte; without it the string would end there.
  test::writeFile(project / "versions/1.0.0/files/private.key", std::string("\0\x01\xFF", 3));
  // Holds nothing, so an entry of its own is the one way it can reach the archive.
  fs::create_directories(project / "versions/1.0.0/files/empty");
  // Stored files are read-only in the vault.
  fs::permissions(project / "versions/1.0.0/files/run.sh", fs::perms(0555));
  fs::permissions(project / "versions/1.0.0/files/private.key", fs::perms(0400));
  fs::permissions(project / "versions/1.0.0/files/empty", fs::perms(0750));
  fs::create_symlink("/etc/hostname", project / "versions/1.0.0/files/link");
  // A later version sharing a stored file: it travels as a file of its own.
  test::writeFile(project / "versions/1.1.0/meta.json", "{}");
  fs::create_directories(project / "versions/1.1.0/files");
  // Both names share one inode, so the 0555 set above and a later mtime apply to either path.
  fs::create_hard_link(project / "versions/1.0.0/files/run.sh", project / "versions/1.1.0/files/run.sh");
  test::writeFile(project / "versions/1.1.0/files/.env", "A hidden file of the project travels");
  // "a-b.txt" sorts between the folder "a" and its content "a/c.txt".
  test::writeFile(project / "versions/1.1.0/files/a-b.txt", "beside a");
  test::writeFile(project / "versions/1.1.0/files/a/c.txt", "in a");
  long long mtime = 1'600'000'001;  // odd seconds: the plain zip time would round them
  // Runs after the writes above, because adding an entry changes its folder's mtime. The first
  // entry gets 1'600'000'008 and the next 1'600'000'015, so even and odd seconds alternate.
  for (const auto& entry : fs::recursive_directory_iterator(project)) setMtime(entry.path(), mtime += 7);
  // Snapshots and backups on their way in or out do not.
  const std::vector<std::string> passing = {"versions/.1.2.0.0b1e.tmp", "versions/.trash-1.0.5-0123456789abcdef",
                                            "backups/.backup-x.tmp"};
  for (const std::string& entry : passing) test::writeFile(project / entry / "files/a.txt", "on its way");

  // Read after the passing entries were written: making them created backups/ and changed the
  // mtime of versions/, and both folders are still expected in the archive.
  Tree expected = readTree(project);
  for (const std::string& entry : passing) {
    std::erase_if(expected, [&](const auto& node) { return node.first.starts_with(entry); });
  }
  expected.erase("versions/1.0.0/files/link");  // links do not travel
  // Files travel with normal permissions: their owner may write them.
  for (const char* path : {"versions/1.0.0/files/run.sh", "versions/1.1.0/files/run.sh"}) {
    // The owner's write bit is added to the stored mode: 0555 becomes 0755, and 0400 becomes 0600
    // below.
    expected[path].permissions = 0755;
  }
  expected["versions/1.0.0/files/private.key"].permissions = 0600;

  const fs::path archive = outside / "demo.kivo.zip";
  test::writeFile(archive, "an older file at the destination");
  EXPECT_EQ(service.exportVaultProject(id, archive), archive);

  const std::vector<std::string> names = entryNames(archive);
  EXPECT_EQ(names.size(), expected.size());
  EXPECT_THAT(names, ::testing::Contains(id + "/versions/1.0.0/files/empty/"));
  EXPECT_THAT(names, ::testing::Each(::testing::StartsWith(id + "/")));
  // The project folder itself has no entry, which is why the count above equals the number of
  // nodes below it.
  EXPECT_THAT(names, ::testing::Not(::testing::Contains(id + "/")));
  // In the order of their paths, every directory before its content.
  std::vector<std::string> paths;
  // Folder names lose their slash before the order is checked. With it, "a/" would sort after
  // "a-b.txt", because '-' comes before '/'; without it the order is "a", "a-b.txt", "a/c.txt".
  for (const std::string& name : names) paths.push_back(name.ends_with('/') ? name.substr(0, name.size() - 1) : name);
  EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end())) << ::testing::PrintToString(paths);

  test::TempDir freshHome;
  const fs::path freshVault = freshHome / "vault";
  const auto opened = Vault::open(VaultOptions::at(freshVault));
  {
    // The service here is a temporary that ends with this statement, so the staged import has to
    // stand without it. The inner block ends the import's life before leftovers are looked for.
    const StagedImport staged = ProjectToolsService(*opened).stageImport(archive);
    EXPECT_EQ(staged.root.parent_path(), staged.work.path());
    EXPECT_TRUE(staged.work.path().filename().string().starts_with(".import_")) << staged.work.path();
    EXPECT_EQ(staged.record.id, id);
    EXPECT_EQ(staged.record.path, "/work/demo");
    EXPECT_EQ(readTree(staged.root), expected);
  }
  // Dropped unpublished, the staging goes with its lock.
  EXPECT_THAT(test::importLeftovers(freshVault), ::testing::IsEmpty());
}

TEST_F(ProjectToolsServiceTest, ACancelledExportLeavesNothingBehind) {
  const std::string id = "p1";
  test::writeFile(projectsDir() / id / "meta.json", test::projectRecordText(id, "/work/demo"));
  for (int i = 0; i < 20; ++i) {
    test::writeFile(projectsDir() / id / "versions/1.0.0/files" / ("f" + std::to_string(i)), std::string(200000, 'a' + i));
  }
  CancellationFlag flag;
  // The flag is raised from inside a progress report, so the export is stopped while it is running
  // rather than before it starts.
  const WorkControl control{[&](const WorkProgress& progress) {
                              EXPECT_EQ(progress.phase, "Writing the archive");
                              flag.cancel();
                            },
                            flag};
  EXPECT_THROW(service.exportVaultProject(id, outside / "p.kivo.zip", control), OperationCancelled);
  EXPECT_TRUE(fs::is_empty(outside.path()));  // neither the archive nor libzip's temporary file

  std::vector<WorkProgress> seen;
  service.exportVaultProject(id, outside / "p.kivo.zip", {[&](const WorkProgress& p) { seen.push_back(p); }});
  ASSERT_FALSE(seen.empty());
  // 20 version files plus meta.json.
  EXPECT_EQ(seen.back().filesDone, 21);
  EXPECT_EQ(seen.back().bytesDone, seen.back().bytesTotal);
}

TEST_F(ProjectToolsServiceTest, ExportOfAnEmptyProjectWritesAnEmptyArchive) {
  const fs::path archive = outside / "empty.zip";
  test::writeFile(archive, "an older file at the destination");
  // No such project folder exists, yet the export succeeds and replaces the older file with an
  // archive that has no entries.
  service.exportVaultProject("missing", archive);
  EXPECT_THAT(entryNames(archive), ::testing::IsEmpty());
  EXPECT_EQ(stageText(archive), "Exception: The archive does not contain a valid Kivo project.");
}

TEST_F(ProjectToolsServiceTest, ExportToAnUnwritablePlaceFailsWithThePlatformsError) {
  test::writeFile(projectsDir() / "p/meta.json", R"({"id":"p"})");
  // p has a record and empty has no folder at all, so both the filled and the entryless export
  // must report the missing directory.
  for (const char* id : {"p", "empty"}) {
    SCOPED_TRACE(id);
    EXPECT_THROW(service.exportVaultProject(id, outside / "missing-dir/p.zip"), fs::filesystem_error);
  }
}

TEST_F(ProjectToolsServiceTest, StagesAFlatArchiveWithTheWorkFolderAsItsRoot) {
  const fs::path archive = outside / "flat.ZIP";
  test::writeZip(archive, {{"meta.json", test::projectRecordText("flat", "/work/flat")}, {"goals.json", "[]"},
                     {"versions/"}, {"versions/1.0.0/meta.json", "{}"}});
  const StagedImport staged = service.stageImport(archive);
  // meta.json sits at the top level, so there is no folder to step into.
  EXPECT_EQ(staged.root, staged.work.path());
  EXPECT_EQ(staged.record.id, "flat");
  EXPECT_EQ(test::readText(staged.root / "versions/1.0.0/meta.json"), "{}");
}

TEST_F(ProjectToolsServiceTest, RefusesArchivesWithoutAUsableProjectAndLeavesNothingBehind) {
  struct Case {
    const char* label;
    std::vector<ZipEntry> entries;
    std::string expected;
  };
  const std::string invalid = "Exception: The archive does not contain a valid Kivo project.";
  const std::string noId = "Exception: Project archive has no project id.";
  const std::string damaged = "Exception: The archive's project record is damaged: ";
  const std::string record = test::projectRecordText("p", "/work/p");
  Json noName = parseJson(record);
  noName.erase("name");
  Json badDate = parseJson(record);
  badDate["created_at"] = "yesterday";
  // The cases show the order of the checks. Two top-level folders fail on layout although both
  // have an id; a record without id is refused for that before its other fields matter; a missing
  // name or bad date is reported once the id has passed. The deeply nested record has to come back
  // as an ordinary error.
  const Case cases[] = {
      {"two top-level directories", {{"a/meta.json", R"({"id":"a"})"}, {"b/meta.json", R"({"id":"b"})"}}, invalid},
      {"no meta.json", {{"a/goals.json", "[]"}}, invalid},
      {"empty id", {{"p/meta.json", R"({"id":""})"}}, noId},
      {"no id", {{"p/meta.json", R"({"name":"x"})"}}, noId},
      {"id not text", {{"p/meta.json", R"({"id":7})"}}, noId},
      {"id climbs out", {{"p/meta.json", R"({"id":".."})"}}, noId},
      {"id with a separator", {{"p/meta.json", R"({"id":"a/b"})"}}, noId},
      {"id with a drive", {{"p/meta.json", R"({"id":"C:x"})"}}, noId},
      {"meta.json not JSON", {{"p/meta.json", "{"}}, damaged},
      {"record without a name", {{"p/meta.json", toPrettyJson(noName)}}, damaged + "missing required key \"name\""},
      {"record with a bad date",
       {{"p/meta.json", toPrettyJson(badDate)}},
       damaged + "\"created_at\" is not a valid date-time: yesterday"},
      {"meta.json nested 100,000 deep",
       {{"p/meta.json", R"({"id":"p","name":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}"}},
       damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path archive = outside / "case.zip";
    test::writeZip(archive, c.entries);
    EXPECT_THAT(stageText(archive), ::testing::StartsWith(c.expected));
    EXPECT_THAT(test::importLeftovers(vaultRoot()), ::testing::IsEmpty());
  }

  // An entry that lies about its size fails the unpacking part-way.
  const fs::path archive = outside / "forged.zip";
  test::writeZip(archive, {{"p/meta.json", record}, {"p/big", std::string(1024 * 1024, 'a')}});
  // The entry holds 1,048,576 bytes but now declares 10.
  test::forgeDeclaredSize(archive, "p/big", 10);
  EXPECT_THAT(stageText(archive), ::testing::HasSubstr("holds more than the 10.0 B it declares"));
  EXPECT_THAT(test::importLeftovers(vaultRoot()), ::testing::IsEmpty());
  // None of the refused archives may have put a folder among the projects.
  EXPECT_TRUE(fs::is_empty(projectsDir()));
}

TEST_F(ProjectToolsServiceTest, RefusesWhatIsNotAZipArchive) {
  test::writeFile(outside / "garbage.zip", "not a zip");
  EXPECT_THAT(stageText(outside / "garbage.zip"), ::testing::StartsWith("FormatException: "));
  EXPECT_THAT(stageText(outside / "missing.zip"), ::testing::HasSubstr("No such file"));

  // A complete project archive under another extension: the name alone is enough to refuse it.
  test::writeZip(outside / "project.tar", {{"p/meta.json", test::projectRecordText("p", "/work/p")}});
  EXPECT_EQ(stageText(outside / "project.tar"), "Exception: Only zip archives (.zip) can be imported: project.tar");
  EXPECT_THAT(test::importLeftovers(vaultRoot()), ::testing::IsEmpty());
}

}  // namespace
}  // namespace kivo
