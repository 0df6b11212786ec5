/*
 * Converts between filesystem paths and UTF-8 strings, with the platform's branch chosen at
 * compile time: through char8_t strings on Windows, by copying bytes elsewhere.
 */
#include "core/support/path_text.h"

#include <algorithm>

namespace kivo {

namespace {

[[maybe_unused]] std::string fromU8(const std::u8string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::string pathText(const std::filesystem::path& path) {
#ifdef _WIN32
  return fromU8(path.u8string());
#else
  return path.native();
#endif
}

std::string genericPathText(const std::filesystem::path& path) {
#ifdef _WIN32
  // Not generic_u8string(): libstdc++ collapses repeated separators there,
  // which turns the share \\server\share into /server/share.
  std::string text = fromU8(path.u8string());
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
#else
  return path.generic_string();
#endif
}

std::filesystem::path pathFromText(std::string_view text) {
#ifdef _WIN32
  // The char8_t string tells path that the bytes are UTF-8; plain char would be read in the
  // system's code page.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
  return std::filesystem::path(std::string(text));
#endif
}

}  // namespace kivo
