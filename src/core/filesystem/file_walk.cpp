#include "core/filesystem/file_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "core/filesystem/ignore_rules.h"
#include "core/support/ordered_pipeline.h"
#include "core/support/thread_pool.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
  throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// An open directory stream; closed on every way out. Shared by the listing
// and the status reads of its files, which may still run after the listing
// moved on.
class Directory {
 public:
  explicit Directory(DIR* dir) : dir_(dir) {}
  ~Directory() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  DIR* get() const { return dir_; }
  int fd() const { return ::dirfd(dir_); }

 private:
  DIR* dir_;
};

// Files of one directory, listed in order, whose status is read on the pool.
struct FileBatch {
  std::shared_ptr<const Directory> dir;
  std::string prefix;              // relative path of the directory, "" or ending in "/"
  std::vector<std::string> names{};  // read by the work
  std::vector<WalkedFile> files{};   // the regular, not ignored ones, in order
  std::exception_ptr error{};        // a failed status read; the files before it still count
};

constexpr std::size_t kBatchSize = 64;

// Lists directories depth first on the calling thread and reads the status
// of their files on a thread pool, a batch of names at a time; the files
// reach `visit` on the calling thread in listing order, as if read one by one.
class Walker {
 public:
  Walker(const fs::path& root, const std::function<void(const WalkedFile&)>& visit, const IgnoreRules* rules)
      : root_(root), visit_(visit), rules_(rules),
        batches_(pool_, [this](FileBatch& batch) { readStatus(batch); },
                 [this](FileBatch& batch) { deliver(batch); }) {}

  void run() {
    const int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail("cannot open directory", root_, errno);
    batches_.run([&] { walk(fd, ""); });
  }

 private:
  // Lists the directory open as `fd` (taking ownership) whose relative path is
  // `prefix` ("" for the root, else ending in "/").
  void walk(int fd, const std::string& prefix) {
    auto dir = std::make_shared<const Directory>(::fdopendir(fd));
    if (dir->get() == nullptr) {
      const int error = errno;
      ::close(fd);
      fail("cannot list directory", root_ / prefix, error);
    }
    FileBatch batch{dir, prefix};
    const auto flush = [&] {
      if (batch.names.empty()) return;
      batches_.add(std::exchange(batch, FileBatch{dir, prefix}), true);
    };
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(dir->get());
      if (entry == nullptr) {
        if (errno != 0) {
          const int error = errno;
          flush();
          fail("cannot list directory", root_ / prefix, error);
        }
        flush();
        return;
      }
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (entry->d_type == DT_REG) {
        batch.names.emplace_back(name);
        if (batch.names.size() == kBatchSize) flush();
        continue;
      }
      if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_DIR) continue;
      flush();  // what comes before a directory is delivered before its content
      visitEntry(dir->fd(), entry->d_name, prefix + entry->d_name, entry->d_type);
    }
  }

  // A directory, or an entry of unknown type, at `name` in the directory open
  // as `parentFd`.
  void visitEntry(int parentFd, const char* name, std::string relative, unsigned char type) {
    if (type == DT_DIR) {
      enterDirectory(parentFd, std::move(relative), name);
      return;
    }
    struct stat info {};
    if (::fstatat(parentFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return;
      fail("cannot read file status", root_ / relative, errno);
    }
    if (S_ISDIR(info.st_mode)) {
      enterDirectory(parentFd, std::move(relative), name);
      return;
    }
    if (!S_ISREG(info.st_mode)) return;
    FileBatch single;
    if (rules_ == nullptr || !rules_->isIgnored(relative)) single.files.push_back({std::move(relative), fileStatOf(info)});
    batches_.add(std::move(single), false);
  }

  void enterDirectory(int parentFd, std::string relative, const char* name) {
    if (rules_ != nullptr && rules_->isDirectoryIgnoredWholly(relative)) return;
    // O_NOFOLLOW: a directory swapped for a link after listing is not entered.
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return;
      fail("cannot open directory", root_ / relative, errno);
    }
    walk(fd, relative + "/");
  }

  // On the pool. A file that vanished, or turned into something else, since
  // it was listed is skipped.
  void readStatus(FileBatch& batch) const {
    batch.files.reserve(batch.names.size());
    for (const std::string& name : batch.names) {
      struct stat info {};
      if (::fstatat(batch.dir->fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) continue;
        try {
          fail("cannot read file status", root_ / (batch.prefix + name), errno);
        } catch (...) {
          batch.error = std::current_exception();
          return;
        }
      }
      if (!S_ISREG(info.st_mode)) continue;
      std::string relative = batch.prefix + name;
      if (rules_ != nullptr && rules_->isIgnored(relative)) continue;
      batch.files.push_back({std::move(relative), fileStatOf(info)});
    }
  }

  void deliver(FileBatch& batch) {
    for (const WalkedFile& file : batch.files) visit_(file);
    if (batch.error) std::rethrow_exception(batch.error);
  }

  const fs::path& root_;
  const std::function<void(const WalkedFile&)>& visit_;
  const IgnoreRules* rules_;
  ThreadPool pool_;
  OrderedPipeline<FileBatch> batches_;
};

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t sequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

FileStat fileStatOf(const struct stat& info) {
  return FileStat{static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim),
                  static_cast<std::uint64_t>(info.st_ino), static_cast<std::uint64_t>(info.st_dev),
                  nanoseconds(info.st_ctim), static_cast<std::uint32_t>(info.st_mode),
                  static_cast<std::uint64_t>(info.st_nlink)};
}

void walkFiles(const fs::path& root, const std::function<void(const WalkedFile&)>& visit, const IgnoreRules* rules) {
  Walker(root, visit, rules).run();
}

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = sequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string printableUtf8(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = sequenceLength(text);
    if (length == 0) {
      printable += "\xEF\xBF\xBD";
      text.remove_prefix(1);
    } else {
      printable.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return printable;
}

}  // namespace kivo
