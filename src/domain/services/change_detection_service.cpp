/*
 * Gathers the ignore rules of the working folder and the place of its digest cache, and hands them
 * with the baseline to FileJobs::scanChanges, which walks and compares. The overload for a version
 * record calls the other.
 */
#include "domain/services/change_detection_service.h"

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/ignore_rules.h"
#include "core/vault/vault.h"
#include "domain/services/file_jobs.h"

namespace kivo {

ChangeSummary ChangeDetectionService::detectChanges(const std::optional<VersionModel>& baseline,
                                                    const std::filesystem::path& workingPath,
                                                    std::vector<ScannedFile>* files) const {
  // An absent version gives an empty record, in which no walked file is found, so none is read or
  // hashed.
  return detectChanges(baseline ? BaselineDigests(baseline->fileHashes) : BaselineDigests(), workingPath, files);
}

ChangeSummary ChangeDetectionService::detectChanges(const BaselineDigests& baseline,
                                                    const std::filesystem::path& workingPath,
                                                    std::vector<ScannedFile>* files) const {
  return FileJobs::scanChanges({workingPath, baseline, IgnoreRules::forDirectory(workingPath),
                                DigestCache::locationFor(vault_->paths(), workingPath), files},
                               *vault_);
}

}  // namespace kivo
