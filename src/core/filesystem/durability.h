#pragma once

#include <filesystem>
#include <future>

#include "core/platform/file_handle.h"

namespace kivo {

// The one order in which every writer makes what it publishes survive a
// power cut, not only a killed process:
//
//  1. What a step publishes (file contents, hard links, new folders) is
//     durable before the rename, link or record that makes it reachable.
//     A staging tree is made durable by one syncfs(2) of the file system
//     holding it (publishTree), far cheaper than an fsync per file and per
//     folder: a snapshot is thousands of new folders full of links. A single
//     file is fsynced before its rename (atomicWrite).
//  2. The directory a rename or link lands in is fsynced after it, before
//     the caller goes on: until then the rename may be undone by a power cut.
//  3. A record names only what is already durable: it is written after 1 and
//     2, itself by atomicWrite.
//
// Hard links and new folders are entries of their directory: their
// directories are synced, never their files. A file system that refuses to
// fsync a directory (EINVAL) is taken at its word; every other failure of a
// sync is an I/O error and propagates as std::filesystem::filesystem_error,
// since what it should have made durable may not be. On Windows, which can
// sync neither a directory nor a file system without administrator rights,
// each file of a tree is flushed as it is written instead, and NTFS journals
// the directory changes (see core/platform/file_sync.h).

// fsyncs the directory `dir` ("" is the current directory).
void syncDirectory(const std::filesystem::path& dir);
// fsyncs the directory open as `fd`; `dir` names it in errors.
void syncDirectory(NativeFile fd, const std::filesystem::path& dir);

// fsyncs the file `file` (its contents and size).
void syncFile(const std::filesystem::path& file);

// Makes everything written on the file system holding `path` durable: the
// contents, links and folders of a tree built below it, and the files written
// or removed in a working folder.
void syncFileSystemOf(const std::filesystem::path& path);

// syncFileSystemOf on a thread of its own: a writer goes on with what the
// sync need not cover (a record it makes durable itself) and waits for the
// result, which carries the sync's failure, before it publishes.
std::future<void> startSyncingFileSystemOf(const std::filesystem::path& path);

// std::filesystem::rename, and on Windows also over a read-only file and
// tried again for a moment while another program holds one of them open.
void renameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` to `to` and fsyncs the directory it lands in (and the one it
// left, when that is another). What `from` holds must be durable already.
void renameDurably(const std::filesystem::path& from, const std::filesystem::path& to);

// Publishes the staging tree `staging` under the name `target`: its contents
// durable first, then the rename, then the directory it lands in.
void publishTree(const std::filesystem::path& staging, const std::filesystem::path& target);

// std::filesystem::create_directories, then fsyncs the directory holding
// each folder it created, so that a record naming something inside them
// never outlives the folders.
void createDirectoriesDurably(const std::filesystem::path& dir);

}  // namespace kivo
