#include "domain/services/version_record_copy.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "core/filesystem/cache_file.h"
#include "core/filesystem/digest_cache.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/vault_paths.h"
#include "core/platform/file_status.h"
#include "core/support/sha256.h"
#include "domain/services/version_summary_bytes.h"

namespace kivo {
namespace {

// Layout: "KIVOVREC", u32 format version, u32 zero; the record file's status
// (size, mtime, ctime as i64, inode, device as u64), the i64 moment the
// copy was made and the 32-byte SHA-256 of the record file; then the record:
// version, message, created-at text, u8 note flag and note, goal ids and
// tags (u32 count, texts), file count and total size (i64), u64 digest count
// and per digest its path and either u8 0 + 32 raw bytes or u8 1 + text (a
// digest that is not lowercase hex).
// A text is a u32 length and its bytes.
constexpr std::string_view kMagic = "KIVOVREC";
constexpr std::uint32_t kFormatVersion = 2;

// Whether `file` holds bytes of SHA-256 `digest`.
bool holdsBytes(const std::filesystem::path& file, std::string_view digest) {
  const std::optional<RawDigest> read = digestBytes(sha256File(file));
  return read && digest.size() == read->size() && std::memcmp(read->data(), digest.data(), read->size()) == 0;
}

// The content of `copyFile` when it holds the record of `version` and
// stands for `recordFile`, with `record` given every field but the digests
// and `in` at the digest count; nullopt otherwise. Fails when the content is
// damaged or the record file cannot be read.
std::optional<std::pair<std::shared_ptr<const char[]>, std::string_view>> openCopy(
    const std::filesystem::path& copyFile, std::string_view version, const RecordFile& recordFile,
    VersionModel& record, std::optional<CacheCursor>& in, bool checkBytes = false) {
  auto content = readWholeCacheFile(copyFile);
  if (!content) return std::nullopt;
  const auto body = checkedCacheBody(std::string_view(content->first.get(), content->second));
  if (!body) return std::nullopt;
  in.emplace(*body);
  if (in->take(kMagic.size()) != kMagic || in->number<std::uint32_t>() != kFormatVersion) return std::nullopt;
  in->number<std::uint32_t>();
  FileStat recorded;
  recorded.sizeBytes = in->number<std::int64_t>();
  recorded.mtimeNs = in->number<std::int64_t>();
  recorded.ctimeNs = in->number<std::int64_t>();
  recorded.inode = in->number<std::uint64_t>();
  recorded.device = in->number<std::uint64_t>();
  const auto madeAtNs = in->number<std::int64_t>();
  const std::string_view recordDigest = in->take(kRawDigestSize);
  if (!DigestCache::sameStatus(recorded, recordFile.stat)) return std::nullopt;
  if ((checkBytes || !DigestCache::trusted(recorded, madeAtNs, recordFile.stat)) &&
      !holdsBytes(recordFile.path, recordDigest)) {
    return std::nullopt;
  }

  readVersionSummary(*in, record);
  if (record.version != version) return std::nullopt;
  return std::make_pair(std::move(content->first), *body);
}

// One digest of the copy: 32 raw bytes, or text.
struct CopiedDigest {
  std::string_view path;
  const unsigned char* raw = nullptr;
  std::string_view text{};
};

CopiedDigest nextDigest(CacheCursor& in) {
  CopiedDigest digest{in.text()};
  requireSafeRelativePath(digest.path, "version record");
  if (in.number<std::uint8_t>() == 0) {
    digest.raw = reinterpret_cast<const unsigned char*>(in.take(kRawDigestSize).data());
  } else {
    digest.text = in.text();
  }
  return digest;
}

// The content of a copy of `record` (without its checksum), handed to
// `sink` in pieces of about a mebibyte.
void writeCopyContent(const VersionModel& record, const FileStat& recordStat, const RawDigest& recordDigest,
                      std::int64_t madeAtNs, const std::function<void(std::string_view)>& sink) {
  constexpr std::size_t kPieceSize = 1 << 20;
  std::string out(kMagic);
  out.reserve(kPieceSize + 4096);
  putBinary(out, kFormatVersion);
  putBinary(out, std::uint32_t{0});
  for (std::int64_t value : {recordStat.sizeBytes, recordStat.mtimeNs, recordStat.ctimeNs}) putBinary(out, value);
  putBinary(out, recordStat.inode);
  putBinary(out, recordStat.device);
  putBinary(out, madeAtNs);
  out.append(reinterpret_cast<const char*>(recordDigest.data()), recordDigest.size());
  putVersionSummary(out, record);
  putBinary(out, static_cast<std::uint64_t>(record.fileHashes.size()));
  for (const auto& [path, digest] : record.fileHashes) {
    putCacheText(out, path);
    if (const auto raw = digestBytes(digest)) {
      putBinary(out, std::uint8_t{0});
      out.append(reinterpret_cast<const char*>(raw->data()), raw->size());
    } else {
      putBinary(out, std::uint8_t{1});
      putCacheText(out, digest);
    }
    if (out.size() >= kPieceSize) {
      sink(out);
      out.clear();
    }
  }
  sink(out);
}

}  // namespace

std::optional<VersionModel> readVersionRecordCopy(const std::filesystem::path& copyFile, std::string_view version,
                                                  const RecordFile& recordFile) {
  try {
    VersionModel record;
    std::optional<CacheCursor> in;
    const auto content = openCopy(copyFile, version, recordFile, record, in);
    if (!content) return std::nullopt;
    const auto count = in->number<std::uint64_t>();
    if (count > content->second.size()) return std::nullopt;
    record.fileHashes.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
      const CopiedDigest digest = nextDigest(*in);
      RawDigest raw;
      if (digest.raw != nullptr) std::copy(digest.raw, digest.raw + raw.size(), raw.begin());
      record.fileHashes.insertOrAssign(std::string(digest.path),
                                       digest.raw != nullptr ? digestHex(raw) : std::string(digest.text));
    }
    if (!in->atEnd()) return std::nullopt;
    return record;
  } catch (const std::exception&) {
    return std::nullopt;  // damaged or unreadable: the record file is read instead
  }
}

std::optional<BaselineDigests> readVersionRecordDigests(const std::filesystem::path& copyFile,
                                                        std::string_view version, const RecordFile& recordFile,
                                                        bool checkBytes) {
  try {
    VersionModel head;
    std::optional<CacheCursor> in;
    auto content = openCopy(copyFile, version, recordFile, head, in, checkBytes);
    if (!content) return std::nullopt;
    const auto count = in->number<std::uint64_t>();
    if (count > content->second.size()) return std::nullopt;
    std::vector<BaselineDigests::Entry> entries;
    entries.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
      const CopiedDigest digest = nextDigest(*in);
      entries.push_back({digest.path, digest.raw, digest.text});
    }
    if (!in->atEnd()) return std::nullopt;
    return BaselineDigests(std::move(content->first), std::move(entries));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void writeVersionRecordCopy(const std::filesystem::path& copyFile, const VersionModel& record,
                            const FileStat& recordStat, std::string_view recordText, std::int64_t madeAtNs) {
  writeVersionRecordCopyOfDigest(copyFile, record, recordStat, sha256Text(recordText), madeAtNs);
}

void writeVersionRecordCopyOfDigest(const std::filesystem::path& copyFile, const VersionModel& record,
                                    const FileStat& recordStat, std::string_view recordSha256,
                                    std::int64_t madeAtNs) {
  const std::optional<RawDigest> recordDigest = digestBytes(recordSha256);
  if (!recordDigest) return;
  replaceCacheFileStreamed(copyFile, [&](const std::function<void(std::string_view)>& sink) {
    writeCopyContent(record, recordStat, *recordDigest, madeAtNs, sink);
  });
}

std::optional<std::filesystem::path> versionRecordCopyLocation(const VaultPaths& paths, std::string_view projectId) {
  try {
    return paths.getVersionRecordCopyFile(projectId);
  } catch (const std::exception&) {
    return std::nullopt;  // no cache folder: readers decode the record file
  }
}

std::optional<FileStat> recordFileStat(const std::filesystem::path& file) {
  EntryStatus info;
  if (!statusAt(file, info) || !info.isRegular()) return std::nullopt;
  return fileStatOf(info);
}

}  // namespace kivo
