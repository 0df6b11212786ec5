#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace kivo {

// Removes `path` and, when it is a directory, everything below it, as
// std::filesystem::remove_all does, but at any depth: the tree is taken apart
// iteratively through directory handles rather than paths, so that nesting
// beyond PATH_MAX is removed too, and no more than three handles are open at
// once whatever the depth.
//
// Symbolic links are never followed: a link, at `path` or below, is removed
// itself and its target left alone. Entries that vanish meanwhile are not
// errors (two removers may take apart the same abandoned tree at once); a
// directory moved out of the tree during the removal is left where it went.
//
// Returns the number of entries removed, 0 when `path` does not exist. Fails
// with std::filesystem::filesystem_error naming the entry that could not be
// listed or removed; what was removed before stays removed. Thread-safe.
std::uintmax_t removeTree(const std::filesystem::path& path);

// As above, but a failure sets `error` and returns
// static_cast<std::uintmax_t>(-1); `error` is cleared on success.
std::uintmax_t removeTree(const std::filesystem::path& path, std::error_code& error);

}  // namespace kivo
