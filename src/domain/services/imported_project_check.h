#pragma once

#include <filesystem>

#include "core/support/work_progress.h"

namespace kivo {

class Vault;

// The checks an unpacked project archive passes before it is published.

// Fails with GeneralError "The archive's snapshot <name> cannot be trusted:
// <problem>. Nothing was imported." unless every snapshot folder in the
// project directory `root`'s "versions" (hidden names aside) has a record
// naming its own version and only safe relative paths, and every recorded
// file is a regular file holding its recorded digest (a missing file, a
// directory or a link in its place, other bytes: the first problem in record
// order is named). Then gives every recorded file its stored mode
// (storedMode: read-only), as a commit stores it. Reports progress and may be
// cancelled through `control`; fails with std::filesystem::filesystem_error
// when a file cannot be read.
void verifyImportedSnapshots(Vault& vault, const std::filesystem::path& root, const WorkControl& control = {});

// True when the project directories `a` and `b` hold the same project: the
// same entries of the same kinds and sizes, the same bytes in every file
// outside the snapshots' "files" trees (whose bytes their records' digests
// vouch for), and the same project record but for the working folder it
// tracks and that folder's identity. Never throws: false when either cannot
// be read.
bool holdSameProject(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kivo
