#pragma once

#include <zip.h>

#include <filesystem>
#include <memory>
#include <string>

namespace kivo {

// The libzip handles and failure reporting shared by export and import.

// Extended-timestamp extra field ("UT"): a flags byte (bit 0: modification
// time present) followed by the time as a little-endian signed 32-bit count of
// seconds since the epoch. The plain zip time is only exact to two seconds.
inline constexpr zip_uint16_t kExtendedTimestampId = 0x5455;

struct ZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
// An open archive; dropped unwritten unless zip_close succeeded and the
// handle was released.
using Archive = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
// One entry opened for reading.
using ArchiveFile = std::unique_ptr<zip_file_t, ZipFileClose>;

// Throws `error` as what it is: a missing file or an operating-system failure
// as std::filesystem::filesystem_error (so it displays as the platform's
// text), anything else as FormatError "<action> <path>: <libzip's text>".
[[noreturn]] void throwZipError(zip_error_t* error, const std::string& action, const std::filesystem::path& path);

// Opens `path` with libzip's `flags`. Fails as throwZipError.
Archive openArchive(const std::filesystem::path& path, int flags, const std::string& action);

}  // namespace kivo
