#pragma once

#include <string_view>

namespace kivo {

// Whether the relative path `path` ("/"-separated) matches the glob
// `pattern`: "*" matches any run of characters within one folder name, "?"
// one such character, "**" any run of characters across folders (as a whole
// segment, "**/" also matches nothing), "[abc]", "[a-z]" and "[!a]" one
// character of a set; everything else matches itself, letter case included.
// A pattern without "/" is matched against the file's name in any folder
// ("*.md" finds "docs/a.md"). Pure.
bool matchesGlob(std::string_view pattern, std::string_view path);

}  // namespace kivo
