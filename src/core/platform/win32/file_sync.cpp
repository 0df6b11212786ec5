/*
 * Only file contents are flushed here; the directory and whole-file-system calls report success
 * without touching their handle.
 */
#include "core/platform/file_sync.h"

#include "core/platform/win32/win32_files.h"

namespace kivo {

bool syncFileContents(NativeFile fd) { return FlushFileBuffers(fd) || win32::fail(); }

bool syncDirectoryEntries(NativeFile) { return true; }

bool syncWholeFileSystem(NativeFile) { return true; }

bool startWriteBack(NativeFile fd) { return syncFileContents(fd); }

}  // namespace kivo
