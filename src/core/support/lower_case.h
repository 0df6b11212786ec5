#pragma once

#include <string>
#include <string_view>

namespace kivo {

// `text` (UTF-8) in lower case, for case-insensitive searching: ASCII, the
// Latin-1 and Latin Extended-A letters, Greek and Cyrillic capitals are
// lowered; every other character, and every byte that is not well-formed
// UTF-8, is kept as it is. Pure; thread-safe.
std::string lowerCase(std::string_view text);

}  // namespace kivo
