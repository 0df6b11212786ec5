#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/filesystem/file_hashes.h"

namespace kivo {

// Checks that an operation on stored or working files can go to its end,
// made before it changes anything, so that it never stops half-way on a
// path the system cannot open or a folder it cannot write.

// Fails with GeneralError "Cannot store <path>: <why> (the file system's
// limit on paths or names). Shorten its path, or leave it out of the
// commit." when a file of `files`, stored in the snapshot `finalDir` of a
// project (or in a backup of it), would have a path longer than the vault's
// file system can open, counted with the longest folder a stored copy lives
// in (a snapshot or a backup being built), or a name longer than it allows.
void requireStorablePaths(const std::filesystem::path& finalDir, const FileHashes& files);

// Fails with GeneralError, before a restore writes its first file, when it
// could not finish: "Cannot restore <path>: <why>." for a stored copy or a
// working path too long to open, a folder where the file goes, or a folder
// the restore cannot write; "The restore
// needs <size> more disk space in <folder>, but only <size> is free." when
// the copies outgrow what they replace by more than is free. `paths` are the
// files to be copied from `sourceDir` into `workingPath`.
void requireRestoreCanComplete(const std::filesystem::path& sourceDir, const std::filesystem::path& workingPath,
                               const std::vector<std::string>& paths);

// The same for the files of `hashes` at the given record indexes (the first
// of each pair; the second is the stored copy's size).
void requireRestoreCanComplete(const std::filesystem::path& sourceDir, const std::filesystem::path& workingPath,
                               const FileHashes& hashes,
                               const std::vector<std::pair<std::size_t, std::int64_t>>& indexes);

}  // namespace kivo
