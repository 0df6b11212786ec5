/*
 * Reads whole files and writes them either by replacement or by appending. Both forms of
 * replacement go through atomicWriteStreamed, which fills a temporary file, flushes it and only
 * then renames it over the target. Appending works on the file in place, so it flushes that file
 * directly. Failures surface as exceptions, except that readFileIfExists turns a missing file into
 * an empty optional.
 */
#include "core/filesystem/file_io.h"

#include <cerrno>
#include <system_error>

#include "core/filesystem/durability.h"
#include "core/filesystem/temp_names.h"
#include "core/platform/directory_entries.h"
#include "core/platform/file_status.h"
#include "core/platform/file_sync.h"

namespace fs = std::filesystem;

namespace kivo {
void atomicWrite(const fs::path& file, std::string_view text, bool createParent) {
  atomicWriteStreamed(file, [text](const TextSink& sink) { sink(text); }, createParent);
}

void atomicWriteStreamed(const fs::path& file, const std::function<void(const TextSink&)>& produce, bool createParent) {
  if (createParent && file.has_parent_path()) createDirectoriesDurably(file.parent_path());
  const fs::path temp = uniqueTempPath(file);
  try {
    UniqueFd fd = openFile(temp, kOpenWrite | kOpenCreate | kOpenExclusive);
    if (!fd.ok()) throwErrno("cannot create file", temp);
    produce([&](std::string_view piece) { writeAll(fd.get(), piece.data(), piece.size(), temp); });
    if (!syncFileContents(fd.get())) throwErrno("cannot flush file", temp);
    // Closed before the rename, so this writer holds no handle on the file when it takes the
    // target's name.
    fd.close(temp);
    renameReplacing(temp, file);
  } catch (...) {
    // The error_code overload keeps a failed removal from replacing the exception being rethrown.
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw;
  }
  // Outside the try block: once the rename has succeeded, no temporary file is left to remove.
  syncDirectory(file.parent_path());
}

std::string readFile(const fs::path& file) {
  UniqueFd fd = openFile(file, kOpenRead);
  if (!fd.ok()) throwErrno("cannot open file", file);
  // Read straight into a string of the file's size, then on to the real end
  // (the file may change meanwhile, or report no size).
  EntryStatus info;
  std::string content;
  if (statusOf(fd.get(), info) && info.isRegular() && info.sizeBytes > 0) {
    content.resize(static_cast<std::size_t>(info.sizeBytes));
    // If 10 bytes were reported but only 7 could be read, this trims the string to 7. The loop
    // below appends whatever lies beyond the reported size and ends on a read of 0 bytes.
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
    // Other errors, such as a denied permission, still propagate, so an empty result is not
    // mistaken for an unreadable file.
    if (error.code() == std::errc::no_such_file_or_directory) return std::nullopt;
    throw;
  }
}

void requireWritableDirectory(const fs::path& dir) {
  const fs::path probe = uniqueTempPath(dir / "write-check");
  UniqueFd fd = openFile(probe, kOpenWrite | kOpenCreate | kOpenExclusive);
  if (!fd.ok()) throwErrno("cannot write to folder", dir);
  fd.close(probe);
  removePath(probe);
}

void appendAndSync(const fs::path& file, std::string_view text) {
  UniqueFd fd = openFile(file, kOpenWrite | kOpenAppend);
  // Opening without kOpenCreate first reveals whether the file was missing. If another process
  // creates it before the second open, that open still succeeds, as it is not exclusive, and the
  // only cost is an extra directory sync.
  const bool created = !fd.ok() && errno == ENOENT;
  if (created) fd = openFile(file, kOpenWrite | kOpenCreate | kOpenAppend);
  if (!fd.ok()) throwErrno("cannot open file", file);
  writeAll(fd.get(), text.data(), text.size(), file);
  if (!syncFileContents(fd.get())) throwErrno("cannot flush file", file);
  fd.close(file);
  // A new file is an entry of its directory, lost with it unless that is synced.
  if (created) syncDirectory(file.parent_path());
}

}  // namespace kivo
