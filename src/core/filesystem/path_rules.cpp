/*
 * Checks names and relative paths as text, without touching the file system. isPlainSegment is the
 * basic rule; isSafeRelativePath applies it between slashes, and the require functions turn a
 * false answer into a GeneralError. refusedNameProblem asks the platform layer about names and
 * expects a path already found safe.
 */
#include "core/filesystem/path_rules.h"

#include <algorithm>
#include <string>

#include "core/platform/file_names.h"
#include "core/support/errors.h"

namespace kivo {

bool isPlainSegment(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length 3 is given because the set itself holds a NUL, at which a plain C string would end.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // drive prefix
  return true;
}

void requirePlainSegment(std::string_view name, std::string_view what) {
  if (!isPlainSegment(name)) {
    throw GeneralError("Invalid " + std::string(what) + ": " + std::string(name));
  }
}

bool isSafeRelativePath(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find('/', start);
    // "a//b", "/a" and "a/" each yield an empty segment here, which isPlainSegment refuses.
    const auto segment = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!isPlainSegment(segment)) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

void requireSafeRelativePath(std::string_view path, std::string_view what) {
  if (!isSafeRelativePath(path)) {
    throw GeneralError("Unsafe file path in " + std::string(what) + ": " + std::string(path));
  }
}

std::optional<std::string> refusedNameProblem(std::string_view path) {
  for (std::size_t start = 0; start <= path.size();) {
    // find gives npos after the last slash, and min turns that into the end of the path.
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (auto problem = systemNameProblem(path.substr(start, end - start))) return problem;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace kivo
