#pragma once

#include <sys/types.h>

namespace kivo {

// The one permission rule of stored files: snapshot copies, the files of
// backups, and repaired copies.
//
// A stored file is read-only. It keeps the read and execute bits of the file
// it was copied from and loses every write bit, so that an editor opened on a
// vault file cannot change it, nor through it every snapshot that shares it
// by hard link. Kivo keeps a file's bytes and its read and execute bits; the
// write bits of a working file are the user's and are not kept:
// - a working mode and a stored mode have the same permission bits when they
//   agree on everything but the write bits. A restore leaves a working file
//   alone when it holds the stored bytes with the same permission bits; a
//   commit shares a stored copy with the same bytes when its mode is exactly
//   what a copy made now would get (so a copy stored writable by an older
//   Kivo is copied once more, read-only, instead of being shared);
// - a restored file gets normal permissions: the stored bits plus the
//   owner's write bit. A snapshot stored writable by an older Kivo therefore
//   restores exactly as it was stored, while a working file that was
//   read-only when committed comes back writable by its owner.
// Set-user-id, set-group-id and sticky bits are never stored or restored.

inline constexpr mode_t kPermissionBits = 0777;
inline constexpr mode_t kWriteBits = 0222;
inline constexpr mode_t kOwnerWriteBit = 0200;

// The mode of a stored copy of a file of mode `sourceMode`.
constexpr mode_t storedMode(mode_t sourceMode) { return sourceMode & kPermissionBits & ~kWriteBits; }

// True when no one may write a file of mode `mode`.
constexpr bool isReadOnly(mode_t mode) { return (mode & kWriteBits) == 0; }

// True when a working file of mode `workingMode` and a stored file of mode
// `storedFileMode` have the same permission bits: all but the write bits.
constexpr bool samePermissionBits(mode_t workingMode, mode_t storedFileMode) {
  return storedMode(workingMode) == storedMode(storedFileMode);
}

// True when a working file of mode `workingMode` may be stored as a hard link
// to a stored copy of mode `storedFileMode` holding the same bytes: the copy
// is read-only with the same permission bits.
constexpr bool canShareStoredCopy(mode_t workingMode, mode_t storedFileMode) {
  return (storedFileMode & kPermissionBits) == storedMode(workingMode);
}

// The mode of a file or directory of mode `mode` that arrives from
// elsewhere (an archive being imported): no one but the owner may write it,
// the owner may read it (and enter a directory), and nothing beyond the
// permission bits is kept. 0777 gives 0755, 0600 stays 0600.
constexpr mode_t arrivedMode(mode_t mode, bool directory) {
  return (mode & kPermissionBits & ~(kWriteBits & ~kOwnerWriteBit)) | (directory ? 0700 : 0600);
}

// The mode of a working file restored from a stored file of mode
// `storedFileMode` (the mode an export gives it too).
constexpr mode_t restoredMode(mode_t storedFileMode) { return (storedFileMode & kPermissionBits) | kOwnerWriteBit; }

}  // namespace kivo
