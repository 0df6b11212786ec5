#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// Standard base64 (RFC 4648, with padding), for bytes carried inside JSON.
std::string base64Encode(std::string_view bytes);
// The bytes, or nothing when `text` is not whole, padded base64.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace kivo
