#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// Names of the temporary files and folders a writer keeps beside what it is
// about to publish by renaming. Each name is unique to its writer, so two
// writers never share one, and carries the writer's process id, so that a
// name left behind by a process that no longer runs can be told apart from
// one still being written.

// "<name>.<pid>-<16 random hexadecimal digits>.tmp" beside `target`.
std::filesystem::path uniqueTempPath(const std::filesystem::path& target);

// True for names ending in ".tmp" (every temporary name of the vault).
bool isTempName(std::string_view name);

// False only when `name` is a unique temporary name whose writing process no
// longer runs (or names a process id this process cannot have seen as a
// writer); true for every other name, so callers remove only what is
// certainly abandoned.
bool mayBeInUse(std::string_view name);

// 16 random hexadecimal digits.
std::string randomSuffix();

// "." + `prefix` + "-" + 16 random hexadecimal digits: the hidden name an
// entry is renamed to before it is removed, so that a half-removed entry is
// never seen under its real name. Readers skip hidden names.
std::string trashName(std::string_view prefix);

// True for names made by trashName.
bool isTrashName(std::string_view name);

// Renames `entry` to a trash name in its own folder and returns the new path;
// nothing when `entry` does not exist. The rename is atomic: from then on the
// entry is gone under its real name, durably (the folder is synced). Fails
// with filesystem_error.
std::optional<std::filesystem::path> moveToTrash(const std::filesystem::path& entry);

// Removes `entry` with everything below it, never following a link, and
// tolerating entries that vanish meanwhile: an abandoned tree (trash, a
// killed writer's staging) may be removed by two processes at once. Failures
// to remove are ignored; what is left is tried again by the next recovery.
void removeAbandonedTree(const std::filesystem::path& entry);

// moveToTrash, then removeAbandonedTree of the trash: `entry` disappears
// under its real name at once, whatever happens to the removal.
void discardTree(const std::filesystem::path& entry);

}  // namespace kivo
