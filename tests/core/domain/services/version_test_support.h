#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/filesystem/digest_cache.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/snapshot_restore.h"
#include "domain/services/snapshot_writer.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/version_pruning.h"
#include "test_support.h"

namespace kivo::test {

// A vault in a temporary home, one project "p1" tracking a temporary working
// folder, and a SnapshotSettings whose clocks the test sets.
class SnapshotServicesTest : public VaultTest {
 protected:
  static constexpr const char* kProject = "p1";

  void write(const std::string& relative, const std::string& content) const { writeFile(work / relative, content); }

  VersionModel snapshot(const std::string& version, const SnapshotOptions& options = {}) const {
    return writer.createSnapshot(kProject, work.path(), version, "commit " + version, {}, options);
  }

  // Snapshots `versions` in order, changing one file before each.
  void snapshots(const std::vector<std::string>& versions) const {
    for (const auto& version : versions) {
      write("counter.txt", version);
      snapshot(version);
    }
  }

  std::filesystem::path projectDir() const { return vaultRoot() / "projects" / kProject; }
  std::filesystem::path versionsDir() const { return projectDir() / "versions"; }
  std::filesystem::path filesDir(const std::string& version) const { return versionsDir() / version / "files"; }

  std::vector<std::string> listed() const {
    std::vector<std::string> versions;
    for (const auto& record : catalogue.listVersions(kProject)) versions.push_back(record.version);
    return versions;
  }

  LocalDateTime now = LocalDateTime::fromParts(2026, 12, 15, 9, 30, 12, 123456);
  // How far the service's file clock runs ahead of the real one: a test moves
  // it on instead of waiting for record files to age.
  std::int64_t fileClockAheadNs = 0;
  SnapshotSettings settings{vault(), [this] { return now; }, [this] { return DigestCache::nowNs() + fileClockAheadNs; }};
  VersionCatalogue catalogue{settings};
  SnapshotWriter writer{settings};
  SnapshotRestore restore{settings};
  VersionPruning pruning{settings};
  SnapshotIntegrity integrity{settings};
  TempDir work;
};

// The names directly inside `dir`, sorted.
inline std::vector<std::string> entryNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every regular file below `root` (links not followed) with its content.
inline std::map<std::string, std::string> fileTree(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && !entry.is_symlink()) {
      files[std::filesystem::relative(entry.path(), root).generic_string()] = readText(entry.path());
    }
  }
  return files;
}

}  // namespace kivo::test
