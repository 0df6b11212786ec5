/*
 * Decodes a version record while its digests are checked but not stored. The parser hands each
 * "file_hashes" entry to a local callback, which passes good ones to the caller's visitor and
 * keeps the first failure. The other members then go through VersionModel::fromJson.
 */
#include "data/models/version_summary.h"

#include <exception>
#include <string>

#include "core/filesystem/path_rules.h"
#include "core/support/errors.h"
#include "core/support/json.h"

namespace kivo {

VersionModel readVersionSummary(std::string_view text, std::string_view source) {
  return readVersionSummary(text, source, [](std::string_view, std::string_view) {});
}

VersionModel readVersionSummary(std::string_view text, std::string_view source, const RecordedDigestVisitor& digest) {
  // The first bad digest is kept and reported after the other fields, in
  // the order VersionModel::fromJson checks them.
  std::exception_ptr badDigest;
  const auto check = [&](std::string_view path, const std::string* value) {
    if (badDigest) return;
    if (value == nullptr) {
      badDigest = std::make_exception_ptr(
          FormatError("\"file_hashes\" value of \"" + std::string(path) + "\" must be text"));
    } else if (!isSafeRelativePath(path)) {
      try {
        requireSafeRelativePath(path, "version record");
      } catch (...) {
        badDigest = std::current_exception();
      }
    } else {
      digest(path, *value);
    }
  };
  Json json = parseJsonSkippingMember(text, source, "file_hashes", check);
  VersionModel summary = VersionModel::fromJson(std::move(json));
  // If "message" is missing and a path is unsafe, fromJson above throws first and this line is not
  // reached. The visitor may have received earlier digests by then, so a caller must drop them on
  // failure.
  if (badDigest) std::rethrow_exception(badDigest);
  return summary;
}

}  // namespace kivo
