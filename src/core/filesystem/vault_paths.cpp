/*
 * Derives the vault's locations by appending fixed names to the root, with the getters building on
 * one another so that each folder name is written in one place. Ids and versions are checked
 * before they are joined, as a separator or ".." in one could lead out of its folder. Only
 * requireOutsideVault consults the disk, to resolve links.
 */
#include "core/filesystem/vault_paths.h"

#include "core/filesystem/path_rules.h"
#include "core/support/errors.h"
#include "core/support/path_text.h"
#include "core/support/sha256.h"

namespace fs = std::filesystem;

namespace kivo {

fs::path VaultPaths::getProjectsDir() const { return getVaultRoot() / "projects"; }

fs::path VaultPaths::getProjectDir(std::string_view projectId) const {
  requirePlainSegment(projectId, "project id");
  return getProjectsDir() / fs::path(projectId);
}

fs::path VaultPaths::getVersionsDir(std::string_view projectId) const {
  return getProjectDir(projectId) / "versions";
}

// The version is checked here and the project id further down, in getProjectDir.
fs::path VaultPaths::getVersionDir(std::string_view projectId, std::string_view version) const {
  requirePlainSegment(version, "version");
  return getVersionsDir(projectId) / fs::path(version);
}

fs::path VaultPaths::getVersionFilesDir(std::string_view projectId, std::string_view version) const {
  return getVersionDir(projectId, version) / "files";
}

fs::path VaultPaths::getSettingsFile() const { return getVaultRoot() / "settings.json"; }
fs::path VaultPaths::getIndexFile() const { return getVaultRoot() / "index.json"; }
fs::path VaultPaths::getProjectMeta(std::string_view id) const { return getProjectDir(id) / "meta.json"; }
fs::path VaultPaths::getGoalsFile(std::string_view id) const { return getProjectDir(id) / "goals.json"; }
fs::path VaultPaths::getHistoryFile(std::string_view id) const { return getProjectDir(id) / "history.jsonl"; }
fs::path VaultPaths::getNotesFile(std::string_view id) const { return getProjectDir(id) / "notes.md"; }
void VaultPaths::requireOutsideVault(const fs::path& folder) const {
  const fs::path vault = fs::weakly_canonical(getVaultRoot());
  // Made absolute first, since weakly_canonical can leave a path that does not exist relative, and
  // that cannot be compared with an absolute one.
  const fs::path candidate = fs::weakly_canonical(fs::absolute(folder));
  // True when inner equals outer or lies below it: "/v/projects" against "/v" gives "projects",
  // equal paths give ".", while "/a" against "/a/b" gives "..". Paths with different root names
  // give an empty result and count as apart.
  const auto within = [](const fs::path& inner, const fs::path& outer) {
    const fs::path relative = inner.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != "..";
  };
  if (within(vault, candidate)) {
    throw GeneralError("A project folder cannot contain the Kivo vault (" + pathText(vault) + ").");
  }
  if (within(candidate, vault)) {
    throw GeneralError("A project folder cannot lie inside the Kivo vault (" + pathText(vault) + ").");
  }
}

fs::path VaultPaths::getCacheDir() const { return getVaultRoot() / ".cache"; }

// Links are not resolved, so a folder reached through a link gets a cache file of its own. A
// relative path is taken from the current directory.
fs::path VaultPaths::getDigestCacheFile(const fs::path& workingFolder) const {
  fs::path folder = fs::absolute(workingFolder).lexically_normal();
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();  // "/a/b/" is "/a/b"
  return getCacheDir() / "digests" / (sha256Text(pathText(folder)).substr(0, 32) + ".bin");
}

// Checks the id itself, because this path does not pass through getProjectDir.
fs::path VaultPaths::getRecordCacheFile(std::string_view projectId) const {
  requirePlainSegment(projectId, "project id");
  return getCacheDir() / "records" / (std::string(projectId) + ".bin");
}

fs::path VaultPaths::getVersionRecordCopyFile(std::string_view projectId) const {
  requirePlainSegment(projectId, "project id");
  return getCacheDir() / "records" / (std::string(projectId) + ".record.bin");
}

}  // namespace kivo
