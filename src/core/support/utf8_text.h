#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kivo {

// How much of a byte string is well-formed UTF-8.
struct Utf8Check {
  // Length of the longest well-formed prefix.
  std::size_t validLength = 0;
  // True when the bytes after that prefix are only the beginning of a
  // well-formed sequence that the end of the data cut short.
  bool endsMidSequence = false;
};

// Checks `bytes` against the well-formed UTF-8 byte sequences (no overlong
// forms, no surrogates, nothing above U+10FFFF). Thread-safe.
Utf8Check checkUtf8(std::string_view bytes);

// True when all of `bytes` is well-formed UTF-8, as checkUtf8 reads it.
// Thread-safe.
bool isValidUtf8(std::string_view bytes);

// Decodes UTF-8 leniently: every maximal ill-formed subsequence becomes one
// U+FFFD REPLACEMENT CHARACTER; well-formed text is returned unchanged.
// For showing names that are not UTF-8 in messages, too. Thread-safe.
std::string decodeUtf8Lossy(std::string_view bytes);

}  // namespace kivo
