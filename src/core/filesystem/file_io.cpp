#include "core/filesystem/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/filesystem/durability.h"
#include "core/filesystem/posix_file.h"
#include "core/filesystem/temp_names.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

UniqueFd openFile(const fs::path& file, int flags, mode_t mode = 0644) {
  return UniqueFd(::open(file.c_str(), flags | O_CLOEXEC, mode));
}

}  // namespace

void atomicWrite(const fs::path& file, std::string_view text, bool createParent) {
  atomicWriteStreamed(file, [text](const TextSink& sink) { sink(text); }, createParent);
}

void atomicWriteStreamed(const fs::path& file, const std::function<void(const TextSink&)>& produce, bool createParent) {
  if (createParent && file.has_parent_path()) createDirectoriesDurably(file.parent_path());
  const fs::path temp = uniqueTempPath(file);
  try {
    UniqueFd fd = openFile(temp, O_WRONLY | O_CREAT | O_EXCL);
    if (!fd.ok()) throwErrno("cannot create file", temp);
    produce([&](std::string_view piece) { writeAll(fd.get(), piece.data(), piece.size(), temp); });
    if (::fsync(fd.get()) != 0) throwErrno("cannot flush file", temp);
    fd.close(temp);
    fs::rename(temp, file);
  } catch (...) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw;
  }
  syncDirectory(file.parent_path());
}

std::string readFile(const fs::path& file) {
  UniqueFd fd = openFile(file, O_RDONLY);
  if (!fd.ok()) throwErrno("cannot open file", file);
  // Read straight into a string of the file's size, then on to the real end
  // (the file may change meanwhile, or report no size).
  struct stat info {};
  std::string content;
  if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    content.resize(static_cast<std::size_t>(info.st_size));
    content.resize(readUpTo(fd.get(), content.data(), content.size(), file));
  }
  char buffer[64 * 1024];
  while (const std::size_t n = readUpTo(fd.get(), buffer, sizeof buffer, file)) content.append(buffer, n);
  return content;
}

std::optional<std::string> readFileIfExists(const fs::path& file) {
  try {
    return readFile(file);
  } catch (const fs::filesystem_error& error) {
    if (error.code() == std::errc::no_such_file_or_directory) return std::nullopt;
    throw;
  }
}

void requireWritableDirectory(const fs::path& dir) {
  const fs::path probe = uniqueTempPath(dir / "write-check");
  UniqueFd fd = openFile(probe, O_WRONLY | O_CREAT | O_EXCL);
  if (!fd.ok()) throwErrno("cannot write to folder", dir);
  fd.close(probe);
  ::unlink(probe.c_str());
}

void appendAndSync(const fs::path& file, std::string_view text) {
  UniqueFd fd = openFile(file, O_WRONLY | O_APPEND);
  const bool created = !fd.ok() && errno == ENOENT;
  if (created) fd = openFile(file, O_WRONLY | O_CREAT | O_APPEND);
  if (!fd.ok()) throwErrno("cannot open file", file);
  writeAll(fd.get(), text.data(), text.size(), file);
  if (::fsync(fd.get()) != 0) throwErrno("cannot flush file", file);
  fd.close(file);
  // A new file is an entry of its directory, lost with it unless that is synced.
  if (created) syncDirectory(file.parent_path());
}

}  // namespace kivo
