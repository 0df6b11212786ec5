#include "domain/services/project_tools_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "core/support/errors.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// One archive entry written by the tests: a name ending in "/" is a directory;
// `mode` (with its file type bits) goes into the Unix external attributes.
struct ZipEntry {
  std::string name;
  std::string content;
  mode_t mode = 0;
};

void writeZip(const fs::path& file, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  for (const ZipEntry& entry : entries) {
    zip_int64_t index;
    if (entry.name.ends_with('/')) {
      index = zip_dir_add(archive, entry.name.c_str(), 0);
    } else {
      zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
      index = zip_file_add(archive, entry.name.c_str(), source, 0);
    }
    ASSERT_GE(index, 0) << entry.name;
    if (entry.mode != 0) zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, entry.mode << 16);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

std::vector<std::string> entryNames(const fs::path& file) {
  int code = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &code);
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
void PrintTo(const Node& node, std::ostream* out) {
  *out << node.kind << " " << std::oct << node.permissions << std::dec << " mtime " << node.mtime << " "
       << ::testing::PrintToString(node.content);
}
using Tree = std::map<std::string, Node>;

Tree readTree(const fs::path& root) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat status;
    ::lstat(entry.path().c_str(), &status);
    const char kind = S_ISDIR(status.st_mode) ? 'd' : S_ISLNK(status.st_mode) ? 'l' : 'f';
    tree[entry.path().lexically_relative(root).generic_string()] =
        Node{kind, kind == 'f' ? test::readText(entry.path()) : "", unsigned(status.st_mode & 0777),
             static_cast<long long>(status.st_mtime)};
  }
  return tree;
}

void setMtime(const fs::path& path, long long seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Paths below the projects directory whose name starts with ".import_".
std::vector<std::string> stagingDirs(const fs::path& projectsDir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(projectsDir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".import_")) names.push_back(name);
  }
  return names;
}

class ProjectToolsServiceTest : public test::VaultTest {
 protected:
  fs::path projectsDir() const { return vaultRoot() / "projects"; }

  std::string importText(const fs::path& archive) {
    try {
      service.importVaultProject(archive);
    } catch (const std::exception& error) {
      return displayText(error);
    }
    return "imported";
  }

  ProjectToolsService service;
  test::TempDir outside;
};

TEST_F(ProjectToolsServiceTest, ExportThenImportOnAFreshVaultRestoresTheSameTree) {
  const std::string id = "5d0c6c1e-3f2a-4b7e-9a41-0c2f1e7d9b10";
  const fs::path project = projectsDir() / id;
  test::writeFile(project / "meta.json", R"({"id": ")" + id + R"(", "name": "Demo"})");
  test::writeFile(project / "notes.md", "");
  test::writeFile(project / "history.jsonl", "{\"a\":1}\n");
  test::writeFile(project / "versions/1.0.0/meta.json", "{}");
  test::writeFile(project / "versions/1.0.0/files/run.sh", "#!/bin/sh\n");
  test::writeFile(project / "versions/1.0.0/files/private.key", std::string("\0\x01\xFF", 3));
  fs::create_directories(project / "versions/1.0.0/files/empty");
  fs::permissions(project / "versions/1.0.0/files/run.sh", fs::perms(0755));
  fs::permissions(project / "versions/1.0.0/files/private.key", fs::perms(0600));
  fs::permissions(project / "versions/1.0.0/files/empty", fs::perms(0750));
  fs::create_symlink("/etc/hostname", project / "versions/1.0.0/files/link");
  // A later version sharing a stored file: it travels as a file of its own.
  test::writeFile(project / "versions/1.1.0/meta.json", "{}");
  fs::create_directories(project / "versions/1.1.0/files");
  fs::create_hard_link(project / "versions/1.0.0/files/run.sh", project / "versions/1.1.0/files/run.sh");
  long long mtime = 1'600'000'001;  // odd seconds: the plain zip time would round them
  for (const auto& entry : fs::recursive_directory_iterator(project)) setMtime(entry.path(), mtime += 7);

  Tree expected = readTree(project);
  expected.erase("versions/1.0.0/files/link");  // links do not travel

  const fs::path archive = outside / "demo.kivo.zip";
  test::writeFile(archive, "an older file at the destination");
  EXPECT_EQ(service.exportVaultProject(id, archive), archive);

  const std::vector<std::string> names = entryNames(archive);
  EXPECT_EQ(names.size(), expected.size());
  EXPECT_THAT(names, ::testing::Contains(id + "/versions/1.0.0/files/empty/"));
  EXPECT_THAT(names, ::testing::Each(::testing::StartsWith(id + "/")));
  EXPECT_THAT(names, ::testing::Not(::testing::Contains(id + "/")));

  test::TempDir freshHome;
  test::ScopedEnv home("HOME", freshHome.path().string());
  const fs::path freshProjects = freshHome / ".kivo/ProjectVault/projects";
  EXPECT_EQ(service.importVaultProject(archive), id);
  EXPECT_EQ(readTree(freshProjects / id), expected);
  EXPECT_THAT(stagingDirs(freshProjects), ::testing::IsEmpty());

  EXPECT_EQ(importText(archive), "Exception: A project with this id already exists.");
  EXPECT_EQ(readTree(freshProjects / id), expected);
}

TEST_F(ProjectToolsServiceTest, ExportOfAnEmptyProjectWritesAnEmptyArchive) {
  const fs::path archive = outside / "empty.zip";
  test::writeFile(archive, "an older file at the destination");
  service.exportVaultProject("missing", archive);
  EXPECT_THAT(entryNames(archive), ::testing::IsEmpty());
  EXPECT_EQ(importText(archive), "Exception: The archive does not contain a valid Kivo project.");
}

TEST_F(ProjectToolsServiceTest, ExportToAnUnwritablePlaceFailsWithThePlatformsError) {
  test::writeFile(projectsDir() / "p/meta.json", R"({"id":"p"})");
  for (const char* id : {"p", "empty"}) {
    SCOPED_TRACE(id);
    EXPECT_THROW(service.exportVaultProject(id, outside / "missing-dir/p.zip"), fs::filesystem_error);
  }
}

TEST_F(ProjectToolsServiceTest, ImportsAFlatArchiveAndRemovesTheStagingDirectory) {
  const fs::path archive = outside / "flat.ZIP";
  writeZip(archive, {{"meta.json", R"({"id":"flat"})"}, {"goals.json", "[]"}, {"versions/"},
                     {"versions/1.0.0/meta.json", "{}"}});
  EXPECT_EQ(service.importVaultProject(archive), "flat");
  EXPECT_EQ(test::readText(projectsDir() / "flat/versions/1.0.0/meta.json"), "{}");
  EXPECT_THAT(stagingDirs(projectsDir()), ::testing::IsEmpty());
}

TEST_F(ProjectToolsServiceTest, RefusesArchivesWithoutAUsableProject) {
  struct Case {
    const char* label;
    std::vector<ZipEntry> entries;
    std::string expected;  // the display text, or its start for decoder errors
  };
  const std::string invalid = "Exception: The archive does not contain a valid Kivo project.";
  const std::string noId = "Exception: Project archive has no project id.";
  const Case cases[] = {
      {"two top-level directories", {{"a/meta.json", R"({"id":"a"})"}, {"b/meta.json", R"({"id":"b"})"}}, invalid},
      {"no meta.json", {{"a/goals.json", "[]"}}, invalid},
      {"empty id", {{"p/meta.json", R"({"id":""})"}}, noId},
      {"no id", {{"p/meta.json", R"({"name":"x"})"}}, noId},
      {"id not text", {{"p/meta.json", R"({"id":7})"}}, noId},
      {"id climbs out", {{"p/meta.json", R"({"id":".."})"}}, noId},
      {"id with a separator", {{"p/meta.json", R"({"id":"a/b"})"}}, noId},
      {"id with a drive", {{"p/meta.json", R"({"id":"C:x"})"}}, noId},
      {"meta.json not JSON", {{"p/meta.json", "{"}}, "FormatException: "},
      {"meta.json nested 100,000 deep",
       {{"p/meta.json", R"({"id":"p","name":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}"}},
       "FormatException: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path archive = outside / "case.zip";
    writeZip(archive, c.entries);
    EXPECT_THAT(importText(archive), ::testing::StartsWith(c.expected));
  }
  // Failed imports leave their staging directories and create no project.
  for (const auto& entry : fs::directory_iterator(projectsDir())) {
    EXPECT_TRUE(entry.path().filename().string().starts_with(".import_")) << entry.path();
  }
}

TEST_F(ProjectToolsServiceTest, RefusesWhatIsNotAZipArchive) {
  test::writeFile(outside / "garbage.zip", "not a zip");
  EXPECT_THAT(importText(outside / "garbage.zip"), ::testing::StartsWith("FormatException: "));
  EXPECT_THAT(importText(outside / "missing.zip"), ::testing::HasSubstr("No such file"));

  writeZip(outside / "project.tar", {{"p/meta.json", R"({"id":"p"})"}});
  EXPECT_EQ(importText(outside / "project.tar"), "Exception: Only zip archives (.zip) can be imported: project.tar");
  EXPECT_THAT(stagingDirs(projectsDir()), ::testing::SizeIs(2));  // the two zip attempts only
}

TEST_F(ProjectToolsServiceTest, ImportWritesNothingOutsideItsStagingDirectory) {
  const fs::path archive = outside / "evil.zip";
  writeZip(archive, {
                        {"p/meta.json", R"({"id":"p"})"},
                        {"p/ok.txt", "fine"},
                        {"../evil", "x"},
                        {"../../../../evil", "x"},
                        {"/abs/evil", "x"},
                        {"p/../../evil", "x"},
                        {"p/../../../../../evil", "x"},
                        {"p\\..\\..\\evil", "x"},
                        {"C:/evil", "x"},
                        {"p//evil", "x"},
                        {"./p/evil", "x"},
                        {"p/link", "../../../../../etc", S_IFLNK | 0777},
                        {"p/run.sh", "#!/bin/sh\n", S_IFREG | 04755},
                    });
  EXPECT_EQ(service.importVaultProject(archive), "p");

  // Home holds the vault and the project's two files, nothing else.
  const std::string project = ".kivo/ProjectVault/projects/p";
  std::vector<std::string> paths;
  for (const auto& [path, node] : readTree(home())) paths.push_back(path);
  EXPECT_EQ(paths, (std::vector<std::string>{".kivo", ".kivo/ProjectVault", ".kivo/ProjectVault/projects", project,
                                             project + "/meta.json", project + "/ok.txt", project + "/run.sh"}));
  EXPECT_EQ(fs::status(home() / project / "run.sh").permissions(), fs::perms(0755));  // no set-id bit
  EXPECT_THAT(readTree(outside.path()), ::testing::SizeIs(1));  // the archive
}

}  // namespace
}  // namespace kivo
