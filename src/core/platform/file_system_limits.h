#pragma once

#include <cstddef>
#include <filesystem>

namespace kivo {

// How long a path, and one name in it, may be on the file system holding the
// existing entry `existing`, in bytes of the engine's text with the
// terminating zero counted in the path's. POSIX asks pathconf (PATH_MAX and
// NAME_MAX where it says nothing); on Windows, with long paths, a path has up
// to 32767 UTF-16 units and a name 255, counted here as bytes (exact for
// ASCII names, generous for others).
std::size_t maxPathBytes(const std::filesystem::path& existing);
std::size_t maxNameBytes(const std::filesystem::path& existing);

}  // namespace kivo
