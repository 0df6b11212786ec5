#pragma once

#include <filesystem>
#include <string>

namespace kivo {

// Writing stored files (snapshot or backup copies) into a working folder
// without ever writing through a link to somewhere outside it.

// Makes every directory on the way to `relative` below `root` a real one:
// creates the missing ones and replaces a symbolic link there (the link,
// never what it points to). A file in the way fails with the platform's
// error.
void makeRealParents(const std::filesystem::path& root, const std::string& relative);

// Copies the stored file `source` to `target`, whose directories are real
// ones, with normal permissions (restoredMode: the owner may write it):
// whatever entry holds the name (a file, a link, a hard link shared with a
// file elsewhere) is unlinked first instead of being written through. A
// directory in the way fails with the platform's error. On the vault's file
// system the copy is a clone sharing the stored copy's blocks where that file
// system can (see copyContents). The copy is a new
// file: its modification time is now, so build tools see it as changed.
void replaceWithStoredCopy(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace kivo
