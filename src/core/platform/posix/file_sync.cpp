#include "core/platform/file_sync.h"

#include <fcntl.h>
#include <unistd.h>

namespace kivo {

bool syncFileContents(int fd) { return ::fsync(fd) == 0; }

bool syncDirectoryEntries(int fd) { return ::fsync(fd) == 0; }

bool syncWholeFileSystem(int fd) {
  // Since Linux 5.8 syncfs reports a write-back error of the file system
  // that no one else has seen; before, it always succeeds.
  return ::syncfs(fd) == 0;
}

bool startWriteBack(int fd) { return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0; }

}  // namespace kivo
