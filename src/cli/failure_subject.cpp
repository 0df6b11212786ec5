#include "cli/failure_subject.h"

#include <filesystem>
#include <system_error>

#include "core/support/path_text.h"

namespace kivo::cli {

namespace {

std::string absolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(pathFromText(path), error).lexically_normal();
  if (error) return path;
  // "/home/me/." is "/home/me/" once normal; name it without the separator.
  return pathText(absolute.has_filename() || !absolute.has_relative_path() ? absolute : absolute.parent_path());
}

// Whether `text` names `subject` as a whole: "/a/b" is in "The folder /a/b
// lies …" but not in "(/a/b/.kivo)".
bool names(std::string_view text, std::string_view subject) {
  for (std::size_t at = text.find(subject); at != std::string_view::npos; at = text.find(subject, at + 1)) {
    const std::size_t end = at + subject.size();
    if (end == text.size() || text[end] != '/') return true;
  }
  return false;
}

}  // namespace

std::string failureSubject(const Invocation& call) {
  if (call.command == nullptr || call.command->arguments.empty() || call.arguments.empty()) return "";
  const std::string_view kind = call.command->arguments.front();
  const std::string& given = call.arguments.front();
  if (kind == "<folder>" || kind == "<archive.zip>") return absolutePath(given);
  if (kind == "<project>" || kind == "[project]") {
    return given == kCurrentFolderProject ? absolutePath(given) : given;
  }
  return "";
}

std::string subjectPrefix(const Invocation& call, std::string_view text) {
  const std::string subject = failureSubject(call);
  if (subject.empty() || names(text, subject)) return "";
  return subject + ": ";
}

}  // namespace kivo::cli
