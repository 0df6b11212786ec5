#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// `text` without leading and trailing white space (space, tab, line breaks,
// vertical tab, form feed). Thread-safe.
std::string trimmed(std::string_view text);

// The items of a comma-separated field (tags, version lists): every piece
// trimmed, empty pieces dropped, order and duplicates kept (" ui, ,desktop,ui "
// gives ui, desktop, ui). Thread-safe.
std::vector<std::string> splitCommaList(std::string_view text);

// The whole number a number field holds: its text without surrounding white
// space, an optional "+" or "-" and decimal digits ("12", " -3 ", "+7").
// Nothing for any other text ("", "abc", "1.5", "1e3", "0x10") and for numbers
// outside the 64-bit range. Thread-safe.
std::optional<std::int64_t> parseWholeNumber(std::string_view text);

}  // namespace kivo
