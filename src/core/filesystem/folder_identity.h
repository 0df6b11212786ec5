#pragma once

#include <filesystem>

namespace kivo {

// `folder` as an absolute path without "." or ".." parts or a trailing
// separator: "work/../docs/" from /home/me reads /home/me/docs. Does not
// touch the disk beyond reading the current directory.
std::filesystem::path normalFolderPath(const std::filesystem::path& folder);

// Whether `a` and `b` name the same folder: the same normal path, or, where
// both exist, the same folder once symbolic links are followed. Never throws.
bool isSameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kivo
