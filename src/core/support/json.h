#pragma once

// The full JSON library and the project's readers and writers of JSON text.
// Include it from .cpp files only; headers include "core/support/json_fwd.h".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/support/json_fwd.h"
#include "core/support/local_time.h"

namespace kivo {

// Two-space indented form used for records ("meta.json", "goals.json", …).
// Fails with GeneralError when a text is not valid UTF-8.
std::string toPrettyJson(const Json& value);
// One-line form without spaces ("index.json", history lines).
std::string toCompactJson(const Json& value);
// The deepest nesting of arrays and objects the reader accepts ("[]" is one
// level, "[[]]" two). Records nest at most four levels. A value nested much
// deeper would overflow the stack of the library's recursive copies,
// comparisons and dumps, so such a text is refused as damaged.
constexpr std::size_t kMaxJsonDepth = 128;

// Decodes JSON text; fails with FormatError naming the position on malformed
// input, and with FormatError on nesting deeper than kMaxJsonDepth. Reads
// iteratively whatever the text's depth. Thread-safe.
Json parseJson(std::string_view text);
// As parseJson, with every FormatError message starting with `source` and
// ": ", so that it names the file (or line) the text came from.
Json parseJson(std::string_view text, std::string_view source);

// Sees each member of a value parseJsonSkippingMember does not build: its
// key, and its text, or nullptr when the value is not text. Both refer to
// the parser's buffers and are valid during the call only.
using SkippedMemberVisitor = std::function<void(std::string_view key, const std::string* text)>;

// As parseJson(text, source), except that when the text is an object whose
// member `key` holds an object, that object is not built: the member decodes
// as an empty object, and `visit` sees each of its members in text order.
// Fails as parseJson(text, source) does, nesting inside the skipped object
// included. Reads at the library's pace, allocating nothing per skipped
// member.
Json parseJsonSkippingMember(std::string_view text, std::string_view source, std::string_view key,
                              const SkippedMemberVisitor& visit);

// Readers for record fields. Each fails with FormatError naming the key when
// a required key is missing or null, or when a present value has the wrong type.
namespace json_field {

const Json& requireObject(const Json& value, std::string_view what);
std::string requiredString(const Json& object, const char* key);
std::optional<std::string> optionalString(const Json& object, const char* key);
LocalDateTime requiredDate(const Json& object, const char* key);
std::optional<LocalDateTime> optionalDate(const Json& object, const char* key);
std::int64_t optionalInt(const Json& object, const char* key, std::int64_t fallback);
bool optionalBool(const Json& object, const char* key, bool fallback);
std::vector<std::string> optionalStringList(const Json& object, const char* key);

// A JSON null for an absent value, the value's text otherwise.
Json stringOrNull(const std::optional<std::string>& value);
Json dateOrNull(const std::optional<LocalDateTime>& value);

}  // namespace json_field
}  // namespace kivo
