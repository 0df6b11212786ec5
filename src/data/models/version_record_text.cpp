#include "data/models/version_record_text.h"

#include <algorithm>
#include <string_view>

#include "core/support/utf8_text.h"
#include "core/support/json.h"

namespace kivo {
namespace {

// `text` as a JSON string. Text that needs no escape is copied as it is; any
// other goes through the JSON library, so that escapes and the refusal of
// text that is not UTF-8 are the library's own.
void appendJsonString(std::string& out, const std::string& text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && c != '"' && c != '\\';
  });
  if (plain && isValidUtf8(text)) {
    out += '"';
    out += text;
    out += '"';
  } else {
    out += toCompactJson(Json(text));
  }
}

}  // namespace

std::string versionRecordText(const VersionModel& record) {
  VersionModel head = record;
  head.fileHashes = {};
  std::string text = toPrettyJson(head.toJson());
  if (record.fileHashes.empty()) return text;
  // The head ends with the empty digest object, "file_hashes": {}\n}, the
  // last key: the entries go in its place.
  text.resize(text.size() - std::string_view("{}\n}").size());
  text.reserve(text.size() + record.fileHashes.size() * (record.fileHashes.begin()->first.size() + 80));
  text += "{\n";
  bool first = true;
  for (const auto& [path, digest] : record.fileHashes) {
    text += first ? "    " : ",\n    ";
    first = false;
    appendJsonString(text, path);
    text += ": ";
    appendJsonString(text, digest);
  }
  text += "\n  }\n}";
  return text;
}

}  // namespace kivo
