#pragma once

#include <filesystem>
#include <optional>

#include "core/support/json_fwd.h"

namespace kivo {

// The JSON value held by a record file, read whole and decoded by parseJson.
// Fails with FormatError naming the file ("<path>: <problem>") when the text is
// malformed or nested too deep, and with std::filesystem::filesystem_error when
// the file cannot be read. Thread-safe.
Json readJsonFile(const std::filesystem::path& file);

// As readJsonFile, but nothing when the file does not exist.
std::optional<Json> readJsonFileIfExists(const std::filesystem::path& file);

}  // namespace kivo
