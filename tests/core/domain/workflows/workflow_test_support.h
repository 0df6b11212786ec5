#pragma once

#include <string>
#include <vector>

#include "data/repositories/project_repository.h"
#include "domain/services/version_catalogue.h"
#include "domain/workflows/create_project.h"
#include "test_support.h"

namespace kivo::test {

// A vault in a temporary home, a working folder, the repository and a version
// service whose clock the test sets.
class WorkflowTest : public VaultTest {
 protected:
  void write(const std::string& relative, const std::string& content) const { writeFile(work / relative, content); }
  std::string read(const std::string& relative) const { return readText(work / relative); }

  // A project over the working folder with its initial snapshot.
  ProjectModel createProject(const std::string& version = "1.0.0") const {
    return kivo::createProject(repo, versions, {.name = "Demo", .location = work.path().string(),
                                                .initialVersion = version});
  }

  std::vector<std::string> listed(const std::string& projectId) const {
    std::vector<std::string> texts;
    for (const auto& record : VersionCatalogue(versions).listVersions(projectId)) texts.push_back(record.version);
    return texts;
  }

  std::filesystem::path projectDir(const std::string& projectId) const { return vaultRoot() / "projects" / projectId; }

  TempDir work;
  ProjectRepository repo{vault()};
  LocalDateTime clock = LocalDateTime::fromParts(2024, 3, 12, 15, 30);
  SnapshotSettings versions{vault(), [this] { return clock; }};
};

}  // namespace kivo::test
