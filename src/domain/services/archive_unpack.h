#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/support/work_progress.h"

namespace kivo {

// The bounds an archive is held to before any of its entries is written.
// The defaults suit project archives; every field may be replaced.
struct UnpackLimits {
  // Bytes that must stay free on the destination's file system once every
  // entry is written, so that the vault and the rest of the system keep
  // working. Default 64 MiB.
  std::uint64_t reserveBytes = std::uint64_t{64} << 20;

  // Once the entries declare more than `expansionFloorBytes` in total, that
  // total may be at most `maxExpansion` times the archive file's size.
  // Deflate, the method export writes, expands at most about 1032 times, and
  // only on a long run of one byte; project archives expand a few times
  // (source text about 4:1, version records about 2:1, media not at all). An
  // archive that declares more than 1000 times its size holds a run of one
  // byte, a stronger method than export writes, or entries sharing their
  // compressed data: the marks of a zip bomb. Below the floor (default
  // 16 MiB) nothing harmful can be written, whatever the ratio.
  std::uint64_t maxExpansion = 1000;
  std::uint64_t expansionFloorBytes = std::uint64_t{16} << 20;

  // The bytes an unprivileged writer may still fill on the file system that
  // holds a folder (statvfs through std::filesystem::space by default).
  // Fails with std::filesystem::filesystem_error.
  std::function<std::uint64_t(const std::filesystem::path&)> availableSpace =
      [](const std::filesystem::path& folder) { return std::filesystem::space(folder).available; };
};

// Unpacks the zip archive `archive` into the existing folder `destination`,
// streaming each entry in chunks. Thread-safe for distinct destinations.
//
// Nothing is written outside `destination`: entries with an absolute name,
// "." or ".." segments, a drive prefix, a backslash or an empty segment are
// skipped. An archive with a symbolic-link entry (GeneralError "The archive
// entry "<name>" is a symbolic link; a project archive holds none.") or with
// two entries of one name (GeneralError "The archive holds the entry "<name>"
// twice; the archive is damaged or forged.") or with a name too long to
// open below `destination` (GeneralError "The archive entry "<name>" cannot
// be unpacked: <why>.") is refused before anything is written. An entry's permission bits are applied as arrivedMode makes them:
// writable by the owner alone (0777 gives 0755), never with set-id or sticky
// bits; modification times are kept (the exact extended timestamp when the
// entry has one).
//
// Before anything is written, the sizes that the entries to be written
// declare are added up and checked against `limits`: the expansion bound
// (GeneralError "The archive declares <size> of content in <size>, <n> times
// its own size; archives that expand more than <max> times are refused as
// zip bombs.") and the free space of `destination`'s file system (GeneralError
// "The archive unpacks to <size>, but only <size> of disk space is free and
// <reserve> of it must stay free."). The declared sizes are not trusted
// beyond that: an entry that yields more bytes than it declared stops the
// unpacking at once, before the surplus is written (GeneralError "The
// archive entry "<name>" holds more than the <size> it declares; the archive
// is damaged or forged.").
//
// Other failures: FormatError for an archive that is not a readable zip,
// std::filesystem::filesystem_error for file-system failures. What was
// written before a failure stays in `destination`; its owner removes it.
// Progress ("Unpacking the archive": file entries and their declared sizes)
// goes to `control`, which may stop the unpacking between files with
// OperationCancelled.
void unpackArchive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                   const UnpackLimits& limits = {}, const WorkControl& control = {});

// One name of the archive as unpackArchive would write it.
struct ArchiveName {
  std::string name;  // a safe relative path, without the trailing "/" of a directory
  bool directory;
};

// The names unpackArchive would write, in archive order (unsafe names
// skipped), read from the archive's directory alone: nothing is unpacked.
// Fails with FormatError for an archive that is not a readable zip.
std::vector<ArchiveName> listArchiveNames(const std::filesystem::path& archive);

// The content of the file entry `name` (as listArchiveNames gives it), read
// without unpacking anything else. Fails with GeneralError "The archive entry
// "<name>" is larger than <size>." when it declares or yields more than
// `maxBytes`, and with FormatError when the archive or the entry cannot be read.
std::string readArchiveEntry(const std::filesystem::path& archive, const std::string& name, std::uint64_t maxBytes);

}  // namespace kivo
