#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/filesystem/file_walk.h"

namespace kivo {

class VaultPaths;

// The digests of a working folder's files, remembered with the file status
// they were computed for, so that a file whose status has not changed is not
// read again.
//
// An entry is trusted for a file only when the file's size, modification
// time, status-change time, inode and device all equal the recorded ones, and
// both times lie more than kRacyMarginNs before the moment the entry was
// recorded. The margin covers the file system's timestamp granularity: a file
// written again in the same tick as the recorded status could keep that status
// with other bytes, so an entry that young is checked by reading the file.
//
// On disk (one file per working folder, see locationFor): a magic text, the
// format version, the entry count, the entries, and the SHA-256 of everything
// before it. A missing, unreadable, foreign-version or damaged file loads as an
// empty cache: nothing of it is trusted, and the next save replaces it.
//
// An object holds the generation it loaded and the next one, which the job
// that uses it fills in its walk order through record() and keep(); save()
// writes the next generation. Not thread-safe: one job, one thread.
class DigestCache {
 public:
  static constexpr std::int64_t kRacyMarginNs = 2'000'000'000;
  static constexpr std::uint32_t kFormatVersion = 1;

  // An empty cache.
  DigestCache() = default;

  // The cache stored in `file`, or an empty cache when the file is missing,
  // unreadable or not a complete, intact file of this format version. Never
  // fails.
  static DigestCache load(const std::filesystem::path& file);

  // Where the vault of `paths` keeps the cache of `workingFolder` (see
  // VaultPaths::getDigestCacheFile), or nullopt when the vault cannot hold one
  // (then jobs run without a cache). Never fails.
  static std::optional<std::filesystem::path> locationFor(const VaultPaths& paths,
                                                         const std::filesystem::path& workingFolder);

  // The current real time in nanoseconds since the epoch, from the clock that
  // file timestamps come from. A job takes it once before its walk and records
  // its fresh digests with it.
  static std::int64_t nowNs();

  // Whether two statuses name the same unchanged file: size, both times,
  // inode and device all equal.
  static bool sameStatus(const FileStat& a, const FileStat& b);

  // The trust rule above: whether what was recorded at `recordedAtNs` for a
  // file of status `recorded` stands for the file now of status `current`.
  // Compares size, both times, inode and device. Pure.
  static bool trusted(const FileStat& recorded, std::int64_t recordedAtNs, const FileStat& current);

  // The loaded digest of `path` (64 lowercase hexadecimal characters) when
  // its entry is trusted for `stat`, nullopt otherwise.
  std::optional<std::string> find(std::string_view path, const FileStat& stat) const;
  // The same digest as its 32 bytes.
  std::optional<std::array<unsigned char, 32>> findRaw(std::string_view path, const FileStat& stat) const;
  // The same with a lookup hint of the caller's own (start it at 0; each
  // lookup leaves it after the entry found), so that several threads may
  // look up in one cache while its owner fills the next generation.
  std::optional<std::array<unsigned char, 32>> findRaw(std::string_view path, const FileStat& stat,
                                                       std::size_t& hint) const;
  // The loaded digest of `path` when its entry was recorded for `stat`,
  // however young: one that find() declines is only good for comparing with
  // a digest of the file's bytes read now.
  std::optional<std::string> findRecorded(std::string_view path, const FileStat& stat) const;

  // Adds to the next generation a digest just computed from the file's bytes,
  // which were read after `stat` was taken, with `recordedAtNs` taken before
  // `stat` was.
  void record(std::string_view path, const FileStat& stat, std::string_view hexDigest, std::int64_t recordedAtNs);

  // Adds to the next generation the loaded entry of `path` when its status
  // equals `stat` (trusted or not yet); does nothing otherwise.
  void keep(std::string_view path, const FileStat& stat);

  // Number of entries loaded and in the next generation.
  std::size_t loadedSize() const { return loadedOffsets_.size(); }
  std::size_t nextSize() const { return nextCount_; }

  // Replaces `file` (creating its directory) with the next generation, unless
  // that equals the loaded one. Writes a uniquely named temporary file beside
  // it and renames it over the target, so a reader sees the old or the new
  // file whole and of two concurrent writers the last one wins; it is not
  // flushed, since a file torn by a crash fails its checksum and is rebuilt.
  // Failures are ignored: the cache only saves work.
  void save(const std::filesystem::path& file) const;

 private:
  // The bytes of loaded entry `index`, and its path.
  std::string_view entryBytes(std::size_t index) const;
  std::string_view pathOf(std::size_t index) const;
  // The loaded entry of `path`; `next`, the position after the previous
  // lookup, is tried first, since files come in walk order.
  std::optional<std::size_t> findLoaded(std::string_view path, std::size_t& next) const;
  // The bytes of the first `count` loaded entries.
  std::string_view loadedPrefix(std::size_t count) const;
  // Adds loaded entry `index` to the next generation.
  void appendLoaded(std::size_t index);
  // Adds a new entry's bytes to the next generation.
  void appendNew(std::string_view bytes);
  // Where the next generation leaves the loaded one: the loaded entries so
  // far become its first piece.
  void diverge();

  std::string_view loaded_;                   // the whole file as read, in loadedBytes_
  std::shared_ptr<const char[]> loadedBytes_;
  std::vector<std::uint32_t> loadedOffsets_;  // where each entry starts in loaded_
  std::vector<std::uint32_t> table_;          // open addressing: entry index + 1, 0 for a free slot
  mutable std::size_t nextFound_ = 0;         // lookup hints of find() and keep()
  std::size_t nextKept_ = 0;

  // The next generation: while it repeats the loaded entries one for one it
  // is only counted; from the first difference on it is kept as pieces, each
  // either a run of consecutive loaded entries (a view of loaded_) or new
  // entries' bytes, so that a generation that keeps most entries of a large
  // cache holds little beyond the loaded file.
  struct Piece {
    std::string_view loaded{};  // when `bytes` is empty
    std::string bytes{};
  };
  std::vector<Piece> next_;
  std::size_t nextCount_ = 0;
  bool diverged_ = false;
};

}  // namespace kivo
