/*
 * Opens zip files through libzip and turns its error records into exceptions, with throwZipError
 * as the one place that picks their type.
 */
#include "domain/services/zip_archive.h"

#include <system_error>

#include "core/support/errors.h"
#include "core/support/path_text.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

struct ZipErrorFini {
  void operator()(zip_error_t* error) const { zip_error_fini(error); }
};

}  // namespace

void throwZipError(zip_error_t* error, const std::string& action, const fs::path& path) {
  if (zip_error_code_zip(error) == ZIP_ER_NOENT) {
    throw fs::filesystem_error(action, path, std::make_error_code(std::errc::no_such_file_or_directory));
  }
  // The system code counts only when libzip marks it as an errno. Zero would make an exception
  // that says success, so it falls through to FormatError.
  if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0) {
    throw fs::filesystem_error(action, path,
                               std::error_code(zip_error_code_system(error), std::generic_category()));
  }
  throw FormatError(action + " " + pathText(path) + ": " + zip_error_strerror(error));
}

Archive openArchive(const fs::path& path, int flags, const std::string& action) {
  int code = 0;
  zip_t* archive = zip_open(pathText(path).c_str(), flags, &code);
  if (archive == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // throwZipError leaves by exception, so unwinding has to release the record.
    std::unique_ptr<zip_error_t, ZipErrorFini> cleanup(&error);
    throwZipError(&error, action, path);
  }
  return Archive(archive);
}

}  // namespace kivo
