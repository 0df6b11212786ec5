#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace kivo {

// Every location in one vault, named from its root (see Vault::paths()). A
// value: copying one costs a path. Getters only name a
// location and never touch the disk: whoever writes there creates the folders
// it needs (atomicWrite its file's folder, WorkFolder the projects folder,
// VaultLock the vault root, …). Project ids and version texts must be one plain path segment, otherwise
// the getter fails with GeneralError before touching the disk. File-system
// errors propagate as std::filesystem::filesystem_error. Thread-safe.
class VaultPaths {
 public:
  explicit VaultPaths(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& getVaultRoot() const { return root_; }
  std::filesystem::path getProjectsDir() const;
  std::filesystem::path getProjectDir(std::string_view projectId) const;
  std::filesystem::path getVersionsDir(std::string_view projectId) const;
  std::filesystem::path getVersionDir(std::string_view projectId, std::string_view version) const;
  std::filesystem::path getVersionFilesDir(std::string_view projectId, std::string_view version) const;

  std::filesystem::path getSettingsFile() const;
  std::filesystem::path getIndexFile() const;
  std::filesystem::path getProjectMeta(std::string_view projectId) const;
  std::filesystem::path getGoalsFile(std::string_view projectId) const;
  std::filesystem::path getHistoryFile(std::string_view projectId) const;
  std::filesystem::path getNotesFile(std::string_view projectId) const;

  // Fails with GeneralError "A project folder cannot contain the Kivo vault
  // (<vault>)." or "A project folder cannot lie inside the Kivo vault
  // (<vault>)." when `folder` (links resolved) is the vault, one of its
  // ancestors, or below it: a snapshot would copy the vault into itself and a
  // restore would delete the vault's files as strays.
  void requireOutsideVault(const std::filesystem::path& folder) const;

  // The hidden folder at the vault root that holds data kept outside every
  // project (never exported).
  std::filesystem::path getCacheDir() const;

  // The digest cache of a working folder (see DigestCache):
  // ".cache/digests/<first 32 hexadecimal characters of the SHA-256 of the
  // folder's absolute, normalised path>.bin".
  std::filesystem::path getDigestCacheFile(const std::filesystem::path& workingFolder) const;

  // The cache of a project's version records already read as valid:
  // ".cache/records/<project id>.bin".
  std::filesystem::path getRecordCacheFile(std::string_view projectId) const;

  // The binary copy of the version record a project read last (see
  // readVersionRecordCopy): ".cache/records/<project id>.record.bin".
  std::filesystem::path getVersionRecordCopyFile(std::string_view projectId) const;

 private:
  std::filesystem::path root_;
};

}  // namespace kivo
