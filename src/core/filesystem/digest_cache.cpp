/*
 * Reads a folder's stored digests into one buffer, answers lookups from it and builds the
 * generation that save() writes. load() checks the bytes, notes where each entry starts and hashes
 * the paths into table_; the entries stay in the buffer, so views of loaded_ live as long as
 * loadedBytes_. record() and keep() merely advance nextCount_ while the new generation repeats the
 * loaded one from its start, and the first difference makes diverge() switch to pieces in next_.
 * save() belongs after the walk, since a loaded entry that neither call confirmed is left out.
 */
#include "core/filesystem/digest_cache.h"

#include <array>
#include <bit>
#include <cstring>
#include <ctime>
#include <functional>
#include <system_error>

#include "core/filesystem/cache_file.h"
#include "core/filesystem/vault_paths.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// File layout, integers in the machine's byte order (a file from a machine of
// the other order fails its checksum or its sizes, and is rebuilt):
//   header   "KIVODIGC", u32 format version, u32 zero, u64 entry count
//   entries  u32 path length, path bytes, then the fixed part below
//   trailer  SHA-256 of header and entries, 64 hexadecimal characters
constexpr std::string_view kMagic = "KIVODIGC";
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kTrailerSize = kCacheChecksumSize;
constexpr std::size_t kDigestSize = kRawDigestSize;

// size, mtime, ctime, inode, device, recorded at: six 8-byte integers, then
// the raw digest.
struct Fixed {
  std::int64_t sizeBytes;
  std::int64_t mtimeNs;
  std::int64_t ctimeNs;
  std::uint64_t inode;
  std::uint64_t device;
  std::int64_t recordedAtNs;
  RawDigest digest;
};
// With a 32-byte digest this is 80 bytes, so an entry for the 7-byte path "a/b.txt" takes 4 + 7 +
// 80 = 91.
constexpr std::size_t kFixedSize = 6 * 8 + kDigestSize;

// Reads field by field at fixed offsets, in the order record() writes them; a change to one needs
// the same change in the other.
Fixed decodeFixed(const char* at) {
  Fixed fixed{getBinary<std::int64_t>(at),      getBinary<std::int64_t>(at + 8),  getBinary<std::int64_t>(at + 16),
              getBinary<std::uint64_t>(at + 24), getBinary<std::uint64_t>(at + 32), getBinary<std::int64_t>(at + 40), {}};
  std::memcpy(fixed.digest.data(), at + 48, kDigestSize);
  return fixed;
}

// The part of a file's status that an entry records.
FileStat statusOf(const Fixed& fixed) {
  return {.sizeBytes = fixed.sizeBytes,
          .mtimeNs = fixed.mtimeNs,
          .inode = fixed.inode,
          .device = fixed.device,
          .ctimeNs = fixed.ctimeNs};
}

// The mask replaces a modulo and works only for a table size that is a power of two, which load()
// ensures with bit_ceil.
std::size_t slotOf(std::string_view path, std::size_t tableSize) {
  return std::hash<std::string_view>{}(path) & (tableSize - 1);
}

// Yields 8 + 4 + 4 + 8 = 24 bytes, which must stay equal to kHeaderSize; load() reads the version
// at offset 8 and the count at 16.
std::string header(std::size_t count) {
  std::string bytes(kMagic);
  putBinary(bytes, DigestCache::kFormatVersion);
  putBinary(bytes, std::uint32_t{0});
  putBinary(bytes, static_cast<std::uint64_t>(count));
  return bytes;
}

}  // namespace

DigestCache DigestCache::load(const fs::path& file) {
  DigestCache cache;
  try {
    auto content = readWholeCacheFile(file);
    if (!content || content->second < kHeaderSize + kTrailerSize) return cache;
    const std::string_view text(content->first.get(), content->second);
    const std::optional<std::string_view> checked = checkedCacheBody(text);
    if (!checked || !checked->starts_with(kMagic) || getBinary<std::uint32_t>(checked->data() + 8) != kFormatVersion) {
      return cache;
    }
    const std::string_view body = *checked;
    const auto count = getBinary<std::uint64_t>(body.data() + 16);
    // Bounds the count by the smallest possible entry, one with an empty path, before reserve()
    // allocates for it.
    if (count > body.size() / (4 + kFixedSize)) return cache;
    std::vector<std::uint32_t> offsets;
    offsets.reserve(count);
    std::size_t at = kHeaderSize;
    for (std::uint64_t i = 0; i < count; ++i) {
      if (body.size() - at < 4) return cache;
      const auto length = getBinary<std::uint32_t>(body.data() + at);
      // Widening the length to size_t keeps the sum from wrapping at 32 bits. Together with the
      // check before it, this keeps `at` within the body, so the subtractions cannot go below
      // zero.
      if (body.size() - at - 4 < std::size_t{length} + kFixedSize) return cache;
      offsets.push_back(static_cast<std::uint32_t>(at));
      at += 4 + length + kFixedSize;
    }
    if (at != body.size()) return cache;

    // The members are filled only after the whole body has been walked, so each earlier return
    // yields an empty cache. Moving the owner leaves the buffer in place, and `text` still points
    // into it.
    cache.loadedBytes_ = std::move(content->first);
    cache.loaded_ = text;
    cache.loadedOffsets_ = std::move(offsets);
    // More than twice as many slots as entries: 3 entries give bit_ceil(7) = 8 slots, none gives
    // 1. A free slot therefore always exists, which is what ends the probing here and in
    // findLoaded().
    cache.table_.assign(std::bit_ceil(2 * cache.loadedOffsets_.size() + 1), 0);
    for (std::size_t i = 0; i < cache.loadedOffsets_.size(); ++i) {
      const std::string_view path = cache.pathOf(i);
      std::size_t slot = slotOf(path, cache.table_.size());
      while (cache.table_[slot] != 0) slot = (slot + 1) & (cache.table_.size() - 1);
      cache.table_[slot] = static_cast<std::uint32_t>(i + 1);
    }
  } catch (const std::exception&) {
    // A new object rather than `cache`, which may be half filled if building the table threw.
    return DigestCache();  // unreadable: work without it
  }
  return cache;
}

std::optional<fs::path> DigestCache::locationFor(const VaultPaths& paths, const fs::path& workingFolder) {
  try {
    return paths.getDigestCacheFile(workingFolder);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool DigestCache::sameStatus(const FileStat& a, const FileStat& b) {
  return a.sizeBytes == b.sizeBytes && a.mtimeNs == b.mtimeNs && a.ctimeNs == b.ctimeNs && a.inode == b.inode &&
         a.device == b.device;
}

bool DigestCache::trusted(const FileStat& recorded, std::int64_t recordedAtNs, const FileStat& current) {
  // Young entries may hide a same-size rewrite within one timestamp tick.
  const std::int64_t safeBefore = recordedAtNs - kRacyMarginNs;
  // Strictly less: for an entry recorded at 10 s the limit is 8 s, so a file last changed at 7.9 s
  // passes and one changed at exactly 8 s does not.
  return sameStatus(recorded, current) && recorded.mtimeNs < safeBefore && recorded.ctimeNs < safeBefore;
}

std::int64_t DigestCache::nowNs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::string_view DigestCache::entryBytes(std::size_t index) const {
  const std::uint32_t at = loadedOffsets_[index];
  return loaded_.substr(at, 4 + getBinary<std::uint32_t>(loaded_.data() + at) + kFixedSize);
}

std::string_view DigestCache::pathOf(std::size_t index) const {
  const std::uint32_t at = loadedOffsets_[index];
  return loaded_.substr(at + 4, getBinary<std::uint32_t>(loaded_.data() + at));
}

// Tries `next`, then probes the table from the path's slot until a free one. A hit moves `next`
// behind the entry found, and a miss leaves it alone, so one new file does not spoil the hint for
// the files after it.
std::optional<std::size_t> DigestCache::findLoaded(std::string_view path, std::size_t& next) const {
  // A cache that loaded nothing has no slots, and masking with size - 1 would index outside the
  // table.
  if (table_.empty()) return std::nullopt;
  if (next < loadedOffsets_.size() && pathOf(next) == path) return next++;
  for (std::size_t slot = slotOf(path, table_.size()); table_[slot] != 0; slot = (slot + 1) & (table_.size() - 1)) {
    const std::size_t index = table_[slot] - 1;
    if (pathOf(index) == path) {
      next = index + 1;
      return index;
    }
  }
  return std::nullopt;
}

std::optional<std::string> DigestCache::find(std::string_view path, const FileStat& stat) const {
  const std::optional<RawDigest> digest = findRaw(path, stat);
  if (!digest) return std::nullopt;
  return digestHex(*digest);
}

std::optional<RawDigest> DigestCache::findRaw(std::string_view path, const FileStat& stat) const {
  // nextFound_ is changed even though the method is const, so threads sharing a cache need the
  // overload with their own hint.
  return findRaw(path, stat, nextFound_);
}

std::optional<RawDigest> DigestCache::findRaw(std::string_view path, const FileStat& stat, std::size_t& hint) const {
  const std::optional<std::size_t> index = findLoaded(path, hint);
  if (!index) return std::nullopt;
  // The path matched, so its length is also the entry's path length, and the fixed part starts
  // right behind it.
  const Fixed fixed = decodeFixed(entryBytes(*index).data() + 4 + path.size());
  if (!trusted(statusOf(fixed), fixed.recordedAtNs, stat)) return std::nullopt;
  return fixed.digest;
}

std::optional<std::string> DigestCache::findRecorded(std::string_view path, const FileStat& stat) const {
  const std::optional<std::size_t> index = findLoaded(path, nextFound_);
  if (!index) return std::nullopt;
  const Fixed fixed = decodeFixed(entryBytes(*index).data() + 4 + path.size());
  if (!sameStatus(statusOf(fixed), stat)) return std::nullopt;
  return digestHex(fixed.digest);
}

void DigestCache::record(std::string_view path, const FileStat& stat, std::string_view hexDigest,
                         std::int64_t recordedAtNs) {
  const auto digest = digestBytes(hexDigest);
  if (!digest || path.size() > UINT32_MAX) return;
  // Comparing `stat` with itself always matches, which leaves only the age test.
  if (!trusted(stat, recordedAtNs, stat)) {
    // Recorded too young to be trusted later, this entry is worth no more
    // than a loaded one of the same status and digest: keeping that one
    // spares rewriting the cache on every scan of a freshly edited folder.
    std::size_t hint = nextKept_;
    // Searches with a copy of nextKept_, so that keep() repeats the lookup from the same position
    // and a mismatch leaves the member unmoved.
    if (const std::optional<std::size_t> index = findLoaded(path, hint)) {
      const Fixed loaded = decodeFixed(entryBytes(*index).data() + 4 + path.size());
      if (sameStatus(statusOf(loaded), stat) && loaded.digest == *digest) {
        keep(path, stat);
        return;
      }
    }
  }
  std::string bytes;
  bytes.reserve(4 + path.size() + kFixedSize);
  putBinary(bytes, static_cast<std::uint32_t>(path.size()));
  bytes.append(path);
  for (std::int64_t value : {stat.sizeBytes, stat.mtimeNs, stat.ctimeNs}) putBinary(bytes, value);
  putBinary(bytes, stat.inode);
  putBinary(bytes, stat.device);
  putBinary(bytes, recordedAtNs);
  bytes.append(reinterpret_cast<const char*>(digest->data()), digest->size());
  // The recording time is among the bytes compared, so the same digest recorded at another moment
  // counts as a difference.
  if (!diverged_ && nextCount_ < loadedOffsets_.size() && entryBytes(nextCount_) == bytes) {
    ++nextCount_;
    return;
  }
  appendNew(bytes);
}

void DigestCache::keep(std::string_view path, const FileStat& stat) {
  const std::optional<std::size_t> index = findLoaded(path, nextKept_);
  if (!index) return;
  const std::string_view bytes = entryBytes(*index);
  if (!sameStatus(statusOf(decodeFixed(bytes.data() + 4 + path.size())), stat)) return;
  // With a, b, c loaded, keeping a only raises the count to 1. Keeping c next finds index 2
  // instead of 1, so the generation diverges into the piece a followed by c.
  if (!diverged_ && *index == nextCount_) {
    ++nextCount_;  // the loaded entry in its loaded place
    return;
  }
  appendLoaded(*index);
}

void DigestCache::diverge() {
  if (diverged_) return;
  diverged_ = true;
  if (nextCount_ > 0) next_.push_back({loadedPrefix(nextCount_)});
}

std::string_view DigestCache::loadedPrefix(std::size_t count) const {
  // Also covers a cache without a file, where loaded_ is empty and substr() from kHeaderSize would
  // throw.
  if (count == 0) return {};
  const std::size_t end = count < loadedOffsets_.size() ? loadedOffsets_[count] : loaded_.size() - kTrailerSize;
  return loaded_.substr(kHeaderSize, end - kHeaderSize);
}

void DigestCache::appendLoaded(std::size_t index) {
  diverge();
  const std::string_view bytes = entryBytes(index);
  Piece* last = next_.empty() ? nullptr : &next_.back();
  // Both views point into the same buffer, so touching ends mean neighbouring entries: keeping
  // entries 4, 5 and 6 in a row makes one piece, not three.
  if (last != nullptr && last->bytes.empty() && last->loaded.data() + last->loaded.size() == bytes.data()) {
    last->loaded = std::string_view(last->loaded.data(), last->loaded.size() + bytes.size());
  } else {
    next_.push_back({bytes});
  }
  ++nextCount_;
}

void DigestCache::appendNew(std::string_view bytes) {
  diverge();
  // New bytes join the last piece only if it already holds new bytes; after a loaded run a fresh
  // piece starts, which preserves the order of entries.
  if (next_.empty() || next_.back().bytes.empty()) next_.emplace_back();
  next_.back().bytes.append(bytes);
  ++nextCount_;
}

void DigestCache::save(const fs::path& file) const {
  if (!diverged_ && nextCount_ == loadedOffsets_.size()) return;
  const std::string head = header(nextCount_);
  // Not diverged but shorter: with 5 entries loaded and the first 3 confirmed, the file is
  // rewritten with just those 3.
  if (!diverged_) {
    replaceCacheFile(file, {head, loadedPrefix(nextCount_)});
    return;
  }
  // Short pieces are gathered, so that a generation of many of them is still
  // written a mebibyte at a time.
  constexpr std::size_t kGathered = 1 << 20;
  replaceCacheFileStreamed(file, [&](const std::function<void(std::string_view)>& sink) {
    std::string gathered = head;
    for (const Piece& piece : next_) {
      const std::string_view bytes = piece.bytes.empty() ? piece.loaded : std::string_view(piece.bytes);
      if (gathered.size() + bytes.size() > kGathered) {
        sink(gathered);
        gathered.clear();
      }
      // A piece this large has either flushed the gathered bytes just above or met an empty
      // buffer, so passing it straight on keeps the order.
      if (bytes.size() >= kGathered) {
        sink(bytes);
      } else {
        gathered.append(bytes);
      }
    }
    // May pass an empty view, when the last piece went straight to the sink.
    sink(gathered);
  });
}

}  // namespace kivo
