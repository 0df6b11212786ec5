#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/platform/file_handle.h"

namespace kivo {

// Writes a zip archive front to back, one entry at a time, holding only the
// entry being written: each file's bytes are streamed from its descriptor,
// and the central directory goes to an unnamed spill file beside the
// archive until finish() appends it. Memory does not grow with the number
// of entries.
//
// The bytes are those libzip writes for the same entries (zip_dir_add and
// zip_file_add with the default method, a modification time, Unix
// external attributes and an extended-timestamp field): a file is deflated
// at level 9, and one whose deflated form is shorter than 8 KiB yet not
// shorter than the file is stored instead; names are flagged as UTF-8 when
// they are not ASCII; local times are DOS times of the local time zone;
// zip64 fields appear only where a size or offset needs them. Use on one
// thread.
class ZipStreamWriter {
 public:
  // Creates `path`, which must not exist. Fails with
  // std::filesystem::filesystem_error.
  explicit ZipStreamWriter(const std::filesystem::path& path);
  ~ZipStreamWriter();
  ZipStreamWriter(const ZipStreamWriter&) = delete;
  ZipStreamWriter& operator=(const ZipStreamWriter&) = delete;

  // Adds a directory entry; `name` must end in "/".
  void addDirectory(std::string_view name, std::uint32_t mode, std::int64_t mtime);

  // Adds a file entry with the bytes read from `fd` (at its start) to its
  // end; `source` names it in errors. Returns the number of bytes archived.
  std::int64_t addFile(std::string_view name, NativeFile fd, const std::filesystem::path& source, std::uint32_t mode,
                       std::int64_t mtime);

  // Appends the central directory and the end records, then closes the
  // archive (reporting a failed close). Nothing may be added afterwards.
  void finish();

 private:
  struct Entry;
  struct Work;  // the deflater and the read buffer, reused by every file
  void appendCentral(const Entry& entry);
  void write(const void* data, std::size_t size);
  void flush();

  std::filesystem::path path_;
  UniqueFd out_;
  UniqueFd spill_;  // central directory records, unnamed
  std::unique_ptr<Work> work_;
  std::string buffer_;
  std::string central_;
  std::uint64_t offset_ = 0;  // archive bytes written or buffered
  std::uint64_t centralBytes_ = 0;
  std::uint64_t entries_ = 0;
  bool needsZip64_ = false;
};

}  // namespace kivo
