#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "core/platform/directory_entries.h"
#include "core/platform/file_handle.h"
#include "core/platform/file_status.h"

namespace kivo {

// Opening, reading and copying regular files by name in an open directory,
// never following a symbolic link in the last component (or by a path, the
// same way). Errors are std::filesystem::filesystem_error naming the path
// given for messages. Thread-safe.

// An open regular file and its status.
using OpenFile = std::pair<UniqueFd, EntryStatus>;

// Opens the regular file `name` in the directory `dir`, without blocking on a
// special file swapped in for it. Fails when it is missing, is not a regular
// file, or cannot be opened.
OpenFile openRegular(const UniqueFd& dir, const char* name, const std::filesystem::path& path);
// The same for the file at `path`.
OpenFile openRegular(const std::filesystem::path& path);

// As openRegular, but nothing when there is no regular file of that name
// (missing, a link, another kind of entry, or a file where a directory
// should be).
std::optional<OpenFile> openRegularIfThere(const UniqueFd& dir, const char* name, const std::filesystem::path& path);

// The status of `name` in the directory `dir` (a link is not followed);
// nothing when it is not there.
std::optional<EntryStatus> statIfThere(const UniqueFd& dir, const char* name, const std::filesystem::path& path);

// What was streamed: the SHA-256 digest of the bytes and their number.
struct Streamed {
  std::string digest;
  std::int64_t bytes = 0;
};

// Reads `source` from where it is to its end in chunks, hashing every chunk
// and, when `target` is given, writing the same chunk there.
Streamed stream(NativeFile source, const std::filesystem::path& sourcePath, const UniqueFd* target = nullptr,
                const std::filesystem::path& targetPath = {});

// Moves an open file back to its start.
void rewind(const OpenFile& file, const std::filesystem::path& path);

// Copies an open regular file, from its start, to a new file `name` in the
// directory `dir` in one pass and returns the digest and length of
// the bytes written. Where the file system can, the copy is a clone sharing
// the source's blocks (see cloneInto) and the digest is read from it. An entry already there is unlinked, never written
// into: it may be a stored file shared with other snapshots. The copy gets
// `mode` and the source's modification time; with `flush` its bytes are on
// the disk when this returns, without it their write-back has started (the
// caller makes them durable with the rest of its tree, see durability.h). `targetPath` names the copy in errors; on
// failure the copy may be left partly written.
Streamed writeCopy(const OpenFile& source, const std::filesystem::path& sourcePath, const UniqueFd& dir,
                   const std::string& name, const std::filesystem::path& targetPath, std::uint32_t mode,
                   bool flush = false);
// The same with the copy at the path `target`.
Streamed writeCopy(const OpenFile& source, const std::filesystem::path& sourcePath,
                   const std::filesystem::path& target, std::uint32_t mode, bool flush = false);

}  // namespace kivo
