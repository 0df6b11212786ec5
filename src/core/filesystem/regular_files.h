#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "core/filesystem/posix_file.h"

namespace kivo {

// Opening, reading and copying regular files by name in an open directory,
// never following a symbolic link in the last component (pass AT_FDCWD and a
// path to name a file directly). Errors are std::filesystem::filesystem_error
// naming the path given for messages. Thread-safe.

// An open regular file and its status.
using OpenFile = std::pair<UniqueFd, struct stat>;

// Opens the regular file `name` in the directory open as `dirFd`, without
// blocking on a special file swapped in for it. Fails when it is missing, is
// not a regular file, or cannot be opened.
OpenFile openRegular(int dirFd, const char* name, const std::filesystem::path& path);

// As openRegular, but nothing when there is no regular file of that name
// (missing, a link, another kind of entry, or a file where a directory
// should be).
std::optional<OpenFile> openRegularIfThere(int dirFd, const char* name, const std::filesystem::path& path);

// The status of `name` in the directory open as `dirFd` (a link is not
// followed); nothing when it is not there.
std::optional<struct stat> statIfThere(int dirFd, const char* name, const std::filesystem::path& path);

// What was streamed: the SHA-256 digest of the bytes and their number.
struct Streamed {
  std::string digest;
  std::int64_t bytes = 0;
};

// Reads `source` from where it is to its end in chunks, hashing every chunk
// and, when `target` is open, writing the same chunk there.
Streamed stream(int source, const std::filesystem::path& sourcePath, int target = -1,
                const std::filesystem::path& targetPath = {});

// Moves an open file back to its start.
void rewind(const OpenFile& file, const std::filesystem::path& path);

// Copies an open regular file, from its start, to a new file `name` in the
// directory open as `dirFd` in one pass and returns the digest and length of
// the bytes written. Where the file system can, the copy is a clone sharing
// the source's blocks (see cloneInto) and the digest is read from it. An entry already there is unlinked, never written
// into: it may be a stored file shared with other snapshots. The copy gets
// `mode` and the source's modification time; with `flush` its bytes are on
// the disk when this returns, without it their write-back has started (the
// caller makes them durable with the rest of its tree, see durability.h). `targetPath` names the copy in errors; on
// failure the copy may be left partly written.
Streamed writeCopy(const OpenFile& source, const std::filesystem::path& sourcePath, int dirFd,
                   const std::string& name, const std::filesystem::path& targetPath, mode_t mode,
                   bool flush = false);

}  // namespace kivo
