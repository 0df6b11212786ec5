/*
 * Checks that the folder for a version's files is worked out from the project and version names
 * without creating anything on disk, and that names which would step out of their place throw.
 */
#include "core/filesystem/snapshot_files_dir.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

class SnapshotFilesDirTest : public test::VaultTest {};

TEST_F(SnapshotFilesDirTest, LocatesWithoutCreatingAndRefusesUnsafeNames) {
  EXPECT_EQ(snapshotFilesDir(vault().paths(), "p1", "1.0.0"), vaultRoot() / "projects/p1/versions/1.0.0/files");
  EXPECT_FALSE(fs::exists(vaultRoot() / "projects/p1"));
  EXPECT_THROW(snapshotFilesDir(vault().paths(), "..", "1.0.0"), GeneralError);
  EXPECT_THROW(snapshotFilesDir(vault().paths(), "p1", "../../x"), GeneralError);
}

}  // namespace
}  // namespace kivo
