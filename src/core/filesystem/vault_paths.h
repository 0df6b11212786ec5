#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kivo {

// Every location in the open vault (Vault::current()). Getters only name a
// location and never touch the disk: whoever writes there creates the folders
// it needs (atomicWrite its file's folder, WorkFolder the projects folder,
// VaultLock the vault root, …). Project ids and version texts must be one plain path segment, otherwise
// the getter fails with GeneralError before touching the disk. File-system
// errors propagate as std::filesystem::filesystem_error. Thread-safe.
class VaultPaths {
 public:
  static std::filesystem::path getVaultRoot();
  static std::filesystem::path getProjectsDir();
  static std::filesystem::path getProjectDir(std::string_view projectId);
  static std::filesystem::path getVersionsDir(std::string_view projectId);
  static std::filesystem::path getVersionDir(std::string_view projectId, std::string_view version);
  static std::filesystem::path getVersionFilesDir(std::string_view projectId, std::string_view version);

  static std::filesystem::path getSettingsFile();
  static std::filesystem::path getIndexFile();
  static std::filesystem::path getProjectMeta(std::string_view projectId);
  static std::filesystem::path getGoalsFile(std::string_view projectId);
  static std::filesystem::path getHistoryFile(std::string_view projectId);
  static std::filesystem::path getNotesFile(std::string_view projectId);

  // Fails with GeneralError "A project folder cannot contain the Kivo vault
  // (<vault>)." or "A project folder cannot lie inside the Kivo vault
  // (<vault>)." when `folder` (links resolved) is the vault, one of its
  // ancestors, or below it: a snapshot would copy the vault into itself and a
  // restore would delete the vault's files as strays.
  static void requireOutsideVault(const std::filesystem::path& folder);

  // The hidden folder at the vault root that holds data kept outside every
  // project (never exported).
  static std::filesystem::path getCacheDir();

  // The digest cache of a working folder (see DigestCache):
  // ".cache/digests/<first 32 hexadecimal characters of the SHA-256 of the
  // folder's absolute, normalised path>.bin".
  static std::filesystem::path getDigestCacheFile(const std::filesystem::path& workingFolder);

  // The cache of a project's version records already read as valid:
  // ".cache/records/<project id>.bin".
  static std::filesystem::path getRecordCacheFile(std::string_view projectId);

  // The binary copy of the version record a project read last (see
  // readVersionRecordCopy): ".cache/records/<project id>.record.bin".
  static std::filesystem::path getVersionRecordCopyFile(std::string_view projectId);
};

}  // namespace kivo
