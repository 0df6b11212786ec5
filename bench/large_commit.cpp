// Times the snapshot of a working folder, the integrity check of that
// snapshot and a rescan of the folder against it, in the vault of $HOME (the
// bench script points HOME at a temporary directory).
//
// Usage: kivo_bench_large_commit <working folder>
// Exit status 0 when the snapshot verifies and the rescan finds no change.
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "core/support/errors.h"
#include "core/vault/vault.h"
#include "domain/services/change_detection_service.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/snapshot_writer.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <working folder>\n", argv[0]);
    return 2;
  }
  try {
    const std::unique_ptr<kivo::Vault> vault = kivo::Vault::open();  // the default one, of $HOME
    const kivo::SnapshotSettings service(*vault);
    const std::string project = "bench";

    auto start = std::chrono::steady_clock::now();
    const kivo::VersionModel record =
        kivo::SnapshotWriter(service).createSnapshot(project, argv[1], "1.0.0", "Large commit", {});
    const double snapshotSeconds = secondsSince(start);

    start = std::chrono::steady_clock::now();
    const kivo::IntegrityReport report = kivo::SnapshotIntegrity(service).verifyIntegrity(project);
    const double verifySeconds = secondsSince(start);

    start = std::chrono::steady_clock::now();
    const kivo::ChangeSummary changes = kivo::ChangeDetectionService(*vault).detectChanges(record, argv[1]);
    const double scanSeconds = secondsSince(start);

    const double mebibytes = static_cast<double>(record.totalSizeBytes) / (1024.0 * 1024.0);
    std::printf("files:    %lld\n", static_cast<long long>(record.fileCount));
    std::printf("size:     %.1f MiB\n", mebibytes);
    std::printf("snapshot: %.2f s (%.0f MiB/s)\n", snapshotSeconds, mebibytes / snapshotSeconds);
    std::printf("verify:   %.2f s (%.0f MiB/s), %zu problems\n", verifySeconds, mebibytes / verifySeconds,
                report.problems.size());
    std::printf("rescan:   %.2f s, %zu changes\n", scanSeconds, changes.totalChanged());
    return report.isValid() && !changes.hasChanges() ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "failed: %s\n", kivo::displayText(error).c_str());
    return 1;
  }
}
