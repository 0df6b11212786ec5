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

constexpr std::size_t kPieceSize = 1 << 20;

}  // namespace

void writeVersionRecordText(const VersionModel& record, const std::function<void(std::string_view)>& sink) {
  VersionModel head;
  head.version = record.version;
  head.message = record.message;
  head.createdAt = record.createdAt;
  head.completedGoalIds = record.completedGoalIds;
  head.tags = record.tags;
  head.authorNote = record.authorNote;
  head.fileCount = record.fileCount;
  head.totalSizeBytes = record.totalSizeBytes;
  std::string text = toPrettyJson(head.toJson());
  if (record.fileHashes.empty()) return sink(text);
  // The head ends with the empty digest object, "file_hashes": {}\n}, the
  // last key: the entries go in its place.
  text.resize(text.size() - std::string_view("{}\n}").size());
  text.reserve(kPieceSize + 4096);
  text += "{\n";
  bool first = true;
  for (const auto& [path, digest] : record.fileHashes) {
    text += first ? "    " : ",\n    ";
    first = false;
    appendJsonString(text, path);
    text += ": ";
    appendJsonString(text, digest);
    if (text.size() >= kPieceSize) {
      sink(text);
      text.clear();
    }
  }
  text += "\n  }\n}";
  sink(text);
}

std::string versionRecordText(const VersionModel& record) {
  std::string text;
  writeVersionRecordText(record, [&](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace kivo
