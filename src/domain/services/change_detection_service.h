#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/filesystem/baseline_digests.h"
#include "data/models/version_model.h"
#include "domain/services/file_change.h"

namespace kivo {

struct ScannedFile;
class Vault;

// Compares a working folder with a version record, with the digest cache and
// the workers of `vault`. Holds only the vault; thread-safe.
class ChangeDetectionService {
 public:
  explicit ChangeDetectionService(Vault& vault) : vault_(&vault) {}

  // Loads the working folder's ignore rules and scans it against the digests
  // of `baseline` (every non-ignored file counts as added when there is no
  // baseline). Lists keep the scan's order. Fails with GeneralError "Working
  // directory does not exist: <path>" for a missing folder, and with
  // std::filesystem::filesystem_error when the ignore file or a file cannot
  // be read.
  // With `files`, it receives every walked file as the scan saw it (see
  // ChangeScanRequest::files).
  ChangeSummary detectChanges(const std::optional<VersionModel>& baseline, const std::filesystem::path& workingPath,
                              std::vector<ScannedFile>* files = nullptr) const;
  // The same against the digests of a record (empty for none).
  ChangeSummary detectChanges(const BaselineDigests& baseline, const std::filesystem::path& workingPath,
                              std::vector<ScannedFile>* files = nullptr) const;

 private:
  Vault* vault_;
};

}  // namespace kivo
