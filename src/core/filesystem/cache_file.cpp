/*
 * Reads, checks and replaces files that end in a checksum of their own body, and converts digests
 * between raw bytes and hexadecimal text. A reader maps the file with readWholeCacheFile(), then
 * passes the content to checkedCacheBody() to get the body without its trailer. Both writers end
 * in replaceCacheFileStreamed(), which hashes the parts as it writes them. Failures surface as
 * nullopt when reading and are swallowed when writing.
 */
#include "core/filesystem/cache_file.h"

#include <cstdint>

#include "core/filesystem/durability.h"
#include "core/filesystem/temp_names.h"
#include "core/platform/file_mapping.h"
#include "core/platform/file_status.h"
#include "core/support/sha256.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<RawDigest> digestBytes(std::string_view hex) {
  if (hex.size() != 2 * kRawDigestSize) return std::nullopt;
  RawDigest bytes{};
  for (std::size_t i = 0; i < kRawDigestSize; ++i) {
    const int high = hexValue(hex[2 * i]);
    const int low = hexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The first character is the high half: "a7" gives 10 << 4 | 7 = 167.
    bytes[i] = static_cast<unsigned char>(high << 4 | low);
  }
  return bytes;
}

std::string digestHex(const RawDigest& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(2 * kRawDigestSize, '0');
  for (std::size_t i = 0; i < kRawDigestSize; ++i) {
    hex[2 * i] = kHex[bytes[i] >> 4];
    hex[2 * i + 1] = kHex[bytes[i] & 0xF];
  }
  return hex;
}

std::optional<std::pair<std::shared_ptr<const char[]>, std::size_t>> readWholeCacheFile(const fs::path& file) {
  try {
    UniqueFd fd = openFile(file, kOpenRead);
    EntryStatus info;
    if (!fd.ok() || !statusOf(fd.get(), info) || !info.isRegular() || info.sizeBytes > UINT32_MAX) {
      return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(info.sizeBytes);
    // An empty file gets a one-byte buffer instead of a mapping, so the pointer is not null while
    // the size is 0.
    if (size == 0) return std::make_pair(std::shared_ptr<const char[]>(new char[1]), size);
    // Mapped, not copied: the pages come straight from the page cache, all
    // at once. Cache files are only ever replaced by a rename, never written
    // in place, so the mapped file stays as it was while it is read.
    const std::shared_ptr<const char[]> bytes = mapReadOnly(fd.get(), size);
    if (!bytes) return std::nullopt;
    return std::make_pair(bytes, size);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string_view> checkedCacheBody(std::string_view content) {
  if (content.size() < kCacheChecksumSize) return std::nullopt;
  // The body is a view into `content`, so the bytes behind it must outlive the result. Content of
  // 100 bytes splits into a 36-byte body and the 64-character trailer.
  const std::string_view body = content.substr(0, content.size() - kCacheChecksumSize);
  if (sha256Text(body) != content.substr(body.size())) return std::nullopt;
  return body;
}

void replaceCacheFile(const fs::path& file, std::initializer_list<std::string_view> parts) {
  // Capturing `parts` copies only a reference to the caller's array; that is enough because
  // `produce` runs before this call returns.
  replaceCacheFileStreamed(file, [parts](const std::function<void(std::string_view)>& sink) {
    for (std::string_view part : parts) sink(part);
  });
}

void replaceCacheFileStreamed(const fs::path& file,
                              const std::function<void(const std::function<void(std::string_view)>&)>& produce) {
  const fs::path temp = uniqueTempPath(file);
  try {
    fs::create_directories(file.parent_path());
    UniqueFd fd = openFile(temp, kOpenWrite | kOpenCreate | kOpenExclusive, 0600);
    if (!fd.ok()) throwErrno("cannot create file", temp);
    Sha256 checksum;
    produce([&](std::string_view part) {
      checksum.update(part.data(), part.size());
      writeAll(fd.get(), part.data(), part.size(), temp);
    });
    const std::string trailer = checksum.hexDigest();
    writeAll(fd.get(), trailer.data(), trailer.size(), temp);
    fd.close(temp);
    // Comes last, once the trailer is written and the file closed, so an earlier failure leaves
    // the old target untouched.
    renameReplacing(temp, file);
  } catch (const std::exception&) {
    std::error_code ignored;
    fs::remove(temp, ignored);
  }
}

}  // namespace kivo
