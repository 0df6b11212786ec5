// An LD_PRELOAD library that writes, in the order they return, the calls by
// which a process makes files reachable or durable, to the file named by
// KIVO_SYNC_TRACE: one line per successful call, "<call>\t<path>[\t<path>]",
// every path absolute (resolved through the directory handle it was given).
// Calls traced: rename, link, mkdir, unlink and remove (what changes a
// directory's entries), open of a directory or for writing (a file whose
// bytes may change), open of any other file for reading ("openr"), fsync,
// fdatasync, syncfs, sync_file_range and flock. The sync-order test reads
// the trace.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The function-local static opens the trace once, on the first traced call, even when several
// threads arrive together. Without the variable it stays -1 and every wrapper only forwards.
// O_APPEND puts each write at the end of the file, so processes that inherit the variable can
// share it.
int traceFd() {
  static const int fd = [] {
    const char* file = std::getenv("KIVO_SYNC_TRACE");
    if (file == nullptr) return -1;
    // A raw system call, because open() here would enter this library's own wrapper, which traces
    // and so comes back to traceFd while its static is still being initialised.
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
  }();
  return fd;
}

// Asks the kernel for the descriptor's current name. A file opened as x.tmp and renamed to x
// before its fsync is reported as x, the name under which the sync-order check then tracks it.
std::string pathOfFd(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string("?");
}

// Joins text only: "..", "." and symbolic links stay as the caller wrote them. With dirFd open on
// /v/projects, "a.json" becomes "/v/projects/a.json"; an absolute path ignores dirFd, as the
// kernel does.
std::string resolve(int dirFd, const char* path) {
  if (path == nullptr) return "?";
  if (path[0] == '/') return path;
  std::string base;
  // AT_FDCWD is a marker, not an open descriptor, so it has no entry under /proc/self/fd.
  if (dirFd == AT_FDCWD) {
    char cwd[4096];
    base = ::getcwd(cwd, sizeof cwd) ? cwd : "?";
  } else {
    base = pathOfFd(dirFd);
  }
  return base + "/" + path;
}

// Calls with one path leave the third field out: "mkdir\t/v/a", but "rename\t/v/a.tmp\t/v/a". The
// check splits the line at the tabs.
void trace(const char* call, const std::string& first, const std::string& second = {}) {
  const int fd = traceFd();
  if (fd < 0) return;
  std::string line = std::string(call) + "\t" + first;
  if (!second.empty()) line += "\t" + second;
  line += "\n";
  ::syscall(SYS_write, fd, line.data(), line.size());  // one write per line: lines of threads never mix
}

// Finds the next definition of the symbol after this library, normally the C library's. Calling
// the function by its own name would re-enter the wrapper. F must match the real signature, since
// the cast checks nothing.
template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Keeps errno as the traced call left it.
struct SavedErrno {
  // Read at construction, so the object has to be declared before the first call that may change
  // errno.
  int value = errno;
  ~SavedErrno() { errno = value; }
};

// A failed open leaves no line. The kind is taken from fstat because a directory can be opened for
// reading without O_DIRECTORY in the flags.
void traceOpen(int fd, int dirFd, const char* path, int flags) {
  if (fd < 0) return;
  SavedErrno saved;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    trace("opendir", resolve(dirFd, path));
  } else if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT) != 0) {
    // "create" follows from the flag, whether or not the file existed. The check then counts the
    // parent directory's entries as not yet durable too, which it doesn't do for "openw".
    trace((flags & O_CREAT) != 0 ? "create" : "openw", resolve(dirFd, path));
  } else {
    trace("openr", resolve(dirFd, path));
  }
}

mode_t modeArgument(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

// The macro's argument is both the exported function and the symbol looked up, so open and open64
// each forward to their own counterpart and keep their own cached pointer.
#define KIVO_TRACE_OPEN(name)                                                         \
  int name(const char* path, int flags, ...) {                                        \
    va_list args;                                                                     \
    va_start(args, flags);                                                            \
    const mode_t mode = modeArgument(flags, args);                                    \
    va_end(args);                                                                     \
    static auto real = next<int (*)(const char*, int, ...)>(#name);                   \
    const int fd = real(path, flags, mode);                                           \
    traceOpen(fd, AT_FDCWD, path, flags);                                             \
    return fd;                                                                        \
  }
// Same as above, but dirFd also reaches traceOpen so that a relative path is resolved against it.
#define KIVO_TRACE_OPENAT(name)                                                       \
  int name(int dirFd, const char* path, int flags, ...) {                             \
    va_list args;                                                                     \
    va_start(args, flags);                                                            \
    const mode_t mode = modeArgument(flags, args);                                    \
    va_end(args);                                                                     \
    static auto real = next<int (*)(int, const char*, int, ...)>(#name);              \
    const int fd = real(dirFd, path, flags, mode);                                    \
    traceOpen(fd, dirFd, path, flags);                                                \
    return fd;                                                                        \
  }
KIVO_TRACE_OPEN(open)
KIVO_TRACE_OPEN(open64)
KIVO_TRACE_OPENAT(openat)
KIVO_TRACE_OPENAT(openat64)

int __open_2(const char* path, int flags) { return open(path, flags); }
// Fortified builds call these _2 entry points for opens without a mode argument. Going through the
// wrappers above gives one line per open.
int __open64_2(const char* path, int flags) { return open64(path, flags); }
int __openat_2(int dirFd, const char* path, int flags) { return openat(dirFd, path, flags); }
int __openat64_2(int dirFd, const char* path, int flags) { return openat64(dirFd, path, flags); }

// Forwards to the wrapper instead of the real creat, so the call is traced there, as "create".
int creat(const char* path, mode_t mode) { return open(path, O_WRONLY | O_CREAT | O_TRUNC, mode); }

int rename(const char* from, const char* to) {
  static auto real = next<int (*)(const char*, const char*)>("rename");
  const int result = real(from, to);
  if (result == 0) trace("rename", resolve(AT_FDCWD, from), resolve(AT_FDCWD, to));
  return result;
}

// Each name is resolved against its own directory handle, as the two may differ.
int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
  const int result = real(fromDir, from, toDir, to);
  if (result == 0) trace("rename", resolve(fromDir, from), resolve(toDir, to));
  return result;
}

// The flags go to the real call only; the line has the same form as for the other renames.
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  static auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  const int result = real(fromDir, from, toDir, to, flags);
  if (result == 0) trace("rename", resolve(fromDir, from), resolve(toDir, to));
  return result;
}

// The new name is the second field, as with rename, so the check treats the second path as the one
// published.
int link(const char* from, const char* to) {
  static auto real = next<int (*)(const char*, const char*)>("link");
  const int result = real(from, to);
  if (result == 0) trace("link", resolve(AT_FDCWD, from), resolve(AT_FDCWD, to));
  return result;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  static auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
  const int result = real(fromDir, from, toDir, to, flags);
  if (result == 0) trace("link", resolve(fromDir, from), resolve(toDir, to));
  return result;
}

// An mkdir that fails because the directory exists writes nothing, so the check doesn't expect a
// sync of the parent for it.
int mkdir(const char* path, mode_t mode) {
  static auto real = next<int (*)(const char*, mode_t)>("mkdir");
  const int result = real(path, mode);
  if (result == 0) trace("mkdir", resolve(AT_FDCWD, path));
  return result;
}

int mkdirat(int dirFd, const char* path, mode_t mode) {
  static auto real = next<int (*)(int, const char*, mode_t)>("mkdirat");
  const int result = real(dirFd, path, mode);
  if (result == 0) trace("mkdir", resolve(dirFd, path));
  return result;
}

int unlink(const char* path) {
  static auto real = next<int (*)(const char*)>("unlink");
  const std::string resolved = resolve(AT_FDCWD, path);
  const int result = real(path);
  if (result == 0) trace("unlink", resolved);
  return result;
}

// With AT_REMOVEDIR this removes a directory; the line is the same, since either way the parent
// loses an entry.
int unlinkat(int dirFd, const char* path, int flags) {
  static auto real = next<int (*)(int, const char*, int)>("unlinkat");
  const std::string resolved = resolve(dirFd, path);
  const int result = real(dirFd, path, flags);
  if (result == 0) trace("unlink", resolved);
  return result;
}

// The path is resolved before the call: if the directory removed is the current one, getcwd fails
// afterwards.
int rmdir(const char* path) {
  static auto real = next<int (*)(const char*)>("rmdir");
  const std::string resolved = resolve(AT_FDCWD, path);
  const int result = real(path);
  if (result == 0) trace("unlink", resolved);
  return result;
}

// Needs its own wrapper because the C library's remove doesn't pass through the unlink and rmdir
// defined here.
int remove(const char* path) {
  static auto real = next<int (*)(const char*)>("remove");
  const std::string resolved = resolve(AT_FDCWD, path);
  const int result = real(path);
  if (result == 0) trace("unlink", resolved);
  return result;
}

int fsync(int fd) {
  static auto real = next<int (*)(int)>("fsync");
  const int result = real(fd);
  if (result == 0) trace("fsync", pathOfFd(fd));
  return result;
}

// Traced as "fsync": it flushes the data and the metadata needed to read it back, which is what
// the check asks of a file.
int fdatasync(int fd) {
  static auto real = next<int (*)(int)>("fdatasync");
  const int result = real(fd);
  if (result == 0) trace("fsync", pathOfFd(fd));
  return result;
}

int syncfs(int fd) {
  static auto real = next<int (*)(int)>("syncfs");
  const int result = real(fd);
  if (result == 0) trace("syncfs", pathOfFd(fd));
  return result;
}

// Has no descriptor and no result, so it is always traced. The check clears its whole state on
// "syncfs" and ignores the path.
void sync() {
  static auto real = next<void (*)()>("sync");
  real();
  trace("syncfs", "/");
}

// The check has no case for this call, so a file synced only this way still counts as not durable.
int sync_file_range(int fd, off64_t offset, off64_t bytes, unsigned int flags) {
  static auto real = next<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
  const int result = real(fd, offset, bytes, flags);
  // Only a range written and waited for is durable data (never metadata):
  // traced as such, so that a check can tell it from an fsync.
  if (result == 0) trace("sync_file_range", pathOfFd(fd));
  return result;
}

// Lock acquisitions, for the count of locks an operation takes.
int flock(int fd, int operation) {
  static auto real = next<int (*)(int, int)>("flock");
  const int result = real(fd, operation);
  // Unlocking writes no line, and a LOCK_NB attempt that finds the lock held fails and is not
  // counted.
  if (result == 0 && (operation & (LOCK_SH | LOCK_EX)) != 0) {
    SavedErrno saved;
    trace("flock", pathOfFd(fd));
  }
  return result;
}

}  // extern "C"
