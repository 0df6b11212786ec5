#pragma once

#include <filesystem>

#include "core/filesystem/regular_files.h"

namespace kivo {

// Copies that share blocks where the file system can (btrfs, XFS, bcachefs,
// and others that support reflinks): a clone costs no space until one side
// is written, and then only the extents written. (Windows: never, see
// core/platform/file_clone.h.)

// Makes the empty file open for writing as `target` a clone of `source`,
// sharing its blocks. False where that cannot be done: another file system
// or mount (EXDEV), a file system without shared blocks (EOPNOTSUPP, ENOTTY),
// or one that refuses these files (EINVAL, ETXTBSY); the caller copies the
// bytes instead. Fails with filesystem_error on any other error.
bool cloneInto(NativeFile source, NativeFile target, const std::filesystem::path& targetPath);

// Fills the empty file `target` with all of `source`:
// a clone where possible, else an in-kernel copy (copy_file_range), else a
// read and write through this process. Offsets are left where they end.
void copyContents(const OpenFile& source, const std::filesystem::path& sourcePath, const UniqueFd& target,
                  const std::filesystem::path& targetPath);

}  // namespace kivo
