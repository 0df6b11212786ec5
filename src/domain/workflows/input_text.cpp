/*
 * Cleans typed text: strips white space from both ends, and cuts a comma-separated line into
 * trimmed pieces, dropping the empty ones.
 */
#include "domain/workflows/input_text.h"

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
    // Without a further comma, npos makes substr take the whole rest, so the last piece needs no
    // case of its own. "a, ,b" gives "a" and "b".
    std::string tag = trimmed(text.substr(0, comma));
    if (!tag.empty()) tags.push_back(std::move(tag));
    if (comma == std::string_view::npos) return tags;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace kivo
