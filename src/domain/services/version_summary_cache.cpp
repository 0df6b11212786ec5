#include "domain/services/version_summary_cache.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/sha256.h"
#include "domain/services/version_summary_bytes.h"

namespace kivo {
namespace {

// Layout: "KIVOVSUM", u32 format version, u32 entry count; per entry the
// directory name, the record file's status (size, mtime, ctime as i64,
// inode, device as u64), the i64 moment its reading began, the 32-byte
// SHA-256 of the record file, then the summary: version, message,
// created-at text, u8 note flag and note, goal ids and tags (u32 count,
// texts), file count and total size (i64). A text is a u32 length and its
// bytes.
constexpr std::string_view kMagic = "KIVOVSUM";
constexpr std::uint32_t kFormatVersion = 1;

}  // namespace

VersionSummaryCache VersionSummaryCache::load(const std::filesystem::path& file) {
  VersionSummaryCache cache;
  try {
    const auto content = readWholeCacheFile(file);
    if (!content) return cache;
    const auto body = checkedCacheBody(std::string_view(content->first.get(), content->second));
    if (!body) return cache;
    CacheCursor in(*body);
    if (in.take(kMagic.size()) != kMagic || in.number<std::uint32_t>() != kFormatVersion) return cache;
    const auto count = in.number<std::uint32_t>();
    for (std::uint32_t i = 0; i < count; ++i) {
      std::string name(in.text());
      Entry entry;
      entry.stat.sizeBytes = in.number<std::int64_t>();
      entry.stat.mtimeNs = in.number<std::int64_t>();
      entry.stat.ctimeNs = in.number<std::int64_t>();
      entry.stat.inode = in.number<std::uint64_t>();
      entry.stat.device = in.number<std::uint64_t>();
      entry.madeAtNs = in.number<std::int64_t>();
      std::memcpy(entry.recordDigest.data(), in.take(kRawDigestSize).data(), kRawDigestSize);
      readVersionSummary(in, entry.summary);
      cache.entries_.insert_or_assign(std::move(name), std::move(entry));
    }
    if (!in.atEnd()) cache.entries_.clear();
  } catch (const std::exception&) {
    cache.entries_.clear();  // damaged: every record is read again
  }
  return cache;
}

std::optional<std::filesystem::path> VersionSummaryCache::locationFor(const VaultPaths& paths,
                                                                   std::string_view projectId) {
  try {
    return paths.getRecordCacheFile(projectId).replace_extension(".summaries.bin");
  } catch (const std::exception&) {
    return std::nullopt;  // no cache folder: every record is read
  }
}

const VersionSummaryCache::Entry* VersionSummaryCache::find(const std::string& name, const RecordFile& recordFile,
                                                            bool& bytesChecked) const {
  bytesChecked = false;
  const auto it = entries_.find(name);
  if (it == entries_.end()) return nullptr;
  const Entry& entry = it->second;
  if (!DigestCache::sameStatus(entry.stat, recordFile.stat)) return nullptr;
  if (DigestCache::trusted(entry.stat, entry.madeAtNs, recordFile.stat)) return &entry;
  try {
    const std::optional<RawDigest> read = digestBytes(sha256File(recordFile.path));
    bytesChecked = read && *read == entry.recordDigest;
    return bytesChecked ? &entry : nullptr;
  } catch (const std::exception&) {
    return nullptr;  // unreadable now: the listing reads it and reports why
  }
}

void VersionSummaryCache::put(const std::string& name, Entry entry) {
  entries_.insert_or_assign(name, std::move(entry));
}

bool VersionSummaryCache::sameEntriesAs(const VersionSummaryCache& other) const {
  if (entries_.size() != other.entries_.size()) return false;
  for (const auto& [name, entry] : entries_) {
    const auto it = other.entries_.find(name);
    if (it == other.entries_.end() || it->second.madeAtNs != entry.madeAtNs ||
        it->second.recordDigest != entry.recordDigest || !DigestCache::sameStatus(it->second.stat, entry.stat)) {
      return false;
    }
  }
  return true;
}

void VersionSummaryCache::remember(const VaultPaths& paths, const std::string& projectId, const VersionModel& record,
                                   std::int64_t nowNs) {
  try {
    const std::optional<std::filesystem::path> file = locationFor(paths, projectId);
    if (!file) return;
    const std::filesystem::path recordFile = paths.getVersionsDir(projectId) / record.version / "meta.json";
    const std::optional<FileStat> stat = recordFileStat(recordFile);
    const std::optional<RawDigest> digest = digestBytes(sha256File(recordFile));
    if (!stat || !digest) return;
    VersionSummaryCache cache = load(*file);
    VersionModel summary{record.version,          record.message, record.createdAt,
                         record.completedGoalIds, record.tags,    record.authorNote,
                         record.fileCount,        record.totalSizeBytes, {}};
    cache.put(record.version, Entry{*stat, nowNs, *digest, std::move(summary)});
    cache.save(*file);
  } catch (const std::exception&) {
    // the next listing reads the record
  }
}

void VersionSummaryCache::save(const std::filesystem::path& file) const {
  std::string out(kMagic);
  putBinary(out, kFormatVersion);
  putBinary(out, static_cast<std::uint32_t>(entries_.size()));
  for (const auto& [name, entry] : entries_) {
    putCacheText(out, name);
    for (std::int64_t value : {entry.stat.sizeBytes, entry.stat.mtimeNs, entry.stat.ctimeNs}) putBinary(out, value);
    putBinary(out, entry.stat.inode);
    putBinary(out, entry.stat.device);
    putBinary(out, entry.madeAtNs);
    out.append(reinterpret_cast<const char*>(entry.recordDigest.data()), entry.recordDigest.size());
    putVersionSummary(out, entry.summary);
  }
  replaceCacheFile(file, {out});
}

}  // namespace kivo
