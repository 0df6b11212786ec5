#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kivo {

// `folder` as an absolute path without "." or ".." parts or a trailing
// separator: "work/../docs/" from /home/me reads /home/me/docs. Does not
// touch the disk beyond reading the current directory.
std::filesystem::path normalFolderPath(const std::filesystem::path& folder);

// Whether `a` and `b` name the same folder: the same normal path, or, where
// both exist, the same folder once symbolic links are followed. Never throws.
bool isSameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether `inner` lies below `outer` (not the same folder): compared once
// symbolic links are followed as far as the paths exist, so a link does not
// hide that one folder holds the other. Never throws.
bool isInsideFolder(const std::filesystem::path& inner, const std::filesystem::path& outer);

// Which directory a path leads to: its file system and inode. A folder moved
// away and replaced by another one (or by a link to another one) at the same
// path has another identity.
struct FolderIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FolderIdentity&) const = default;
};

// What is at `folder` itself (the last segment is not followed).
enum class FolderEntry { missing, directory, symbolicLink, other };
FolderEntry folderEntryAt(const std::filesystem::path& folder);

// The identity of the directory `folder` leads to (links followed), or
// nullopt when it leads to no directory. Never throws.
std::optional<FolderIdentity> folderIdentityOf(const std::filesystem::path& folder);

}  // namespace kivo
