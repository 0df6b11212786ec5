#pragma once

#include "core/platform/file_handle.h"

namespace kivo {

// The system's calls that make written data durable (see
// core/filesystem/durability.h for the order in which the engine uses them).
// Each returns false with errno set on failure.

// Makes the contents and size of the open file `fd` durable (fsync,
// FlushFileBuffers).
bool syncFileContents(NativeFile fd);

// Makes the entries of the open directory `fd` durable (fsync). EINVAL: the
// file system keeps no directory metadata of its own to flush. Windows has
// no such call (NTFS journals its directory changes, and FlushFileBuffers
// refuses a directory opened for reading): there it does nothing.
bool syncDirectoryEntries(NativeFile fd);

// Makes everything written on the file system holding the open directory
// `fd` durable (syncfs). Windows flushes a whole volume only for an
// administrator; there the files a tree is built from are flushed one by one
// as they are written instead (startWriteBack), and this does nothing.
bool syncWholeFileSystem(NativeFile fd);

// Starts writing back what was written to `fd`, without waiting, ahead of a
// later syncWholeFileSystem (sync_file_range). On Windows, where that later
// sync does nothing, the file is flushed now (FlushFileBuffers).
bool startWriteBack(NativeFile fd);

}  // namespace kivo
