#include "core/platform/directory_inodes.h"

namespace kivo {

std::optional<DirectoryInodes::Found> DirectoryInodes::find(std::string_view) const { return std::nullopt; }

// The system's listing gives no inode numbers: callers take each entry's status.
std::optional<DirectoryInodes> listDirectoryInodes(const UniqueFd&, const std::filesystem::path&) { return std::nullopt; }

}  // namespace kivo
