#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kivo {

struct EntryStatus;

class IgnoreRules;
class Vault;
struct IgnoredTally;

// What a walk reports about a regular file, from its lstat: enough to notice a
// change without reading the file.
struct FileStat {
  std::int64_t sizeBytes = 0;
  std::int64_t mtimeNs = 0;  // modification time, nanoseconds since the epoch
  std::uint64_t inode = 0;
  std::uint64_t device = 0;
  std::int64_t ctimeNs = 0;  // status change time, nanoseconds since the epoch
  std::uint32_t mode = 0;    // file type and permission bits (st_mode)
  std::uint64_t linkCount = 0;  // names of the file (st_nlink)

  bool operator==(const FileStat&) const = default;
};

// The FileStat of a file's status.
FileStat fileStatOf(const EntryStatus& info);

struct WalkedFile {
  // Names from the root down joined by "/". The bytes are the names exactly as
  // the file system holds them, so they need not be valid UTF-8.
  std::string relativePath;
  FileStat stat;
};

// Calls `visit` for every regular file below `root`, depth first, each
// directory in the file system's listing order. Symbolic links are never
// followed (below the root) and never reported; directories, links and special
// files are skipped. With `rules`, ignored files are not reported and wholly
// ignored directories (IgnoreRules::isDirectoryIgnoredWholly) are not entered.
// The root directory of `vault` is never entered, whatever the rules say.
// Entries that vanish while being walked are skipped. Fails with
// std::filesystem::filesystem_error when the root or a directory below it
// cannot be listed; an exception thrown by `visit` ends the walk and
// propagates. Every directory handle is closed on return. Thread-safe.
//
// Any depth is walked, beyond PATH_MAX too: directories are reached by
// handles, never by their full paths, the walk keeps its own stack, and it
// holds a bounded number of directory handles (a few dozen, and one for each
// batch of status reads in flight) by closing the far ancestors of a deep
// directory and opening them again on the way back up. The status reads run
// on the vault's pool; the walk itself and `visit` run on the calling thread.
void walkFiles(const std::filesystem::path& root, const std::function<void(const WalkedFile&)>& visit,
               const IgnoreRules* rules, Vault& vault);

// Whether a walk reads the status of the files it reports.
enum class FileStatusRead {
  walk,    // read on the walk's workers, as walkFiles describes
  caller,  // not read where the listing says an entry is a regular file: its
           // WalkedFile::stat is all zero (mode 0), and the caller, which
           // reads it itself, decides what a file that vanished or turned
           // into something else means
};

// walkFiles with `rules` that also counts into `ignored` (reset first) what
// they leave out, at no cost in system calls: the ignored regular files listed
// (whose status is not read when the listing gives their type) and each
// wholly ignored directory as one folder, not entered.
void walkFiles(const std::filesystem::path& root, const std::function<void(const WalkedFile&)>& visit,
               const IgnoreRules& rules, IgnoredTally& ignored, Vault& vault,
               FileStatusRead statusRead = FileStatusRead::walk);

}  // namespace kivo
