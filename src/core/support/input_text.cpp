/*
 * Turns text typed into fields into clean values. trimmed strips white space for both the list
 * splitter and the number parser, while typedRelativePath leaves white space alone and tidies only
 * the form of a path.
 */
#include "core/support/input_text.h"

#include <charconv>
#include <filesystem>

#include "core/support/path_text.h"

namespace kivo {

namespace {
constexpr std::string_view kWhiteSpace = " \t\n\r\v\f";
}  // namespace

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> splitCommaList(std::string_view text) {
  std::vector<std::string> tags;
  while (true) {
    const std::size_t comma = text.find(',');
    // Without a comma left, substr takes all the remaining text, so the last piece is handled
    // before the return below.
    std::string tag = trimmed(text.substr(0, comma));
    if (!tag.empty()) tags.push_back(std::move(tag));
    if (comma == std::string_view::npos) return tags;
    text.remove_prefix(comma + 1);
  }
}

std::optional<std::int64_t> parseWholeNumber(std::string_view text) {
  std::string digits = trimmed(text);
  // from_chars reads a leading "-" but not a "+".
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.erase(0, 1);
  std::int64_t number = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, number);
  // The stop test refuses trailing text: for "1.5" from_chars reads 1 and stops at the point.
  if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

std::string typedRelativePath(std::string_view text) {
  std::string path = genericPathText(pathFromText(text).lexically_normal());
  while (path.starts_with("./")) path.erase(0, 2);
  while (path.ends_with('/')) path.pop_back();
  // Normalizing "a/.." leaves ".", which is returned as empty text.
  return path == "." ? "" : path;
}

}  // namespace kivo
