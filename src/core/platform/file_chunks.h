#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

namespace kivo::platform {

// Reads `file` from start to end into `buffer` (`size` bytes) and hands each
// filled part to `consume` with its length; only the last part may be short.
// Fails with std::filesystem::filesystem_error ("cannot open file", or the
// read's error).
void readFileInChunks(const std::filesystem::path& file, char* buffer, std::size_t size,
                      const std::function<void(std::size_t)>& consume);

}  // namespace kivo::platform
