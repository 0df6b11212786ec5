/*
 * Reads a whole file as text and hands it to parseJson along with the path's text, which parseJson
 * can name when it reports malformed input.
 */
#include "core/filesystem/json_file.h"

#include <string>

#include "core/filesystem/file_io.h"
#include "core/support/json.h"
#include "core/support/path_text.h"

namespace kivo {

Json readJsonFile(const std::filesystem::path& file) { return parseJson(readFile(file), pathText(file)); }

std::optional<Json> readJsonFileIfExists(const std::filesystem::path& file) {
  const std::optional<std::string> text = readFileIfExists(file);
  // Only absence ends here; an existing file that is empty still goes to parseJson.
  if (!text) return std::nullopt;
  return parseJson(*text, pathText(file));
}

}  // namespace kivo
