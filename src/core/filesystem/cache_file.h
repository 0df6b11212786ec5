#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

// The pieces shared by the vault's binary cache files (file digests, version
// records). A cache file is its body followed by the SHA-256 of the body in
// 64 hexadecimal characters; integers are in the machine's byte order (a file
// from a machine of the other order fails its checks and is rebuilt). Cache
// files only save work: a missing or damaged one is never trusted.

template <class T>
void putBinary(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
T getBinary(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// A text as cache files hold it: a u32 length and its bytes; a list of texts
// is a u32 count and the texts.
inline void putCacheText(std::string& out, std::string_view text) {
  putBinary(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}
inline void putCacheTexts(std::string& out, const std::vector<std::string>& texts) {
  putBinary(out, static_cast<std::uint32_t>(texts.size()));
  for (const std::string& text : texts) putCacheText(out, text);
}

// Reads a cache file's layout front to back; a read past the end throws
// std::out_of_range.
class CacheCursor {
 public:
  explicit CacheCursor(std::string_view bytes) : bytes_(bytes) {}

  template <class T>
  T number() {
    return getBinary<T>(take(sizeof(T)).data());
  }
  std::string_view text() { return take(number<std::uint32_t>()); }
  std::vector<std::string> texts() {
    const auto count = number<std::uint32_t>();
    std::vector<std::string> list;
    for (std::uint32_t i = 0; i < count; ++i) list.emplace_back(text());
    return list;
  }
  std::string_view take(std::size_t size) {
    if (bytes_.size() - at_ < size) throw std::out_of_range("cache file");
    const std::string_view part = bytes_.substr(at_, size);
    at_ += size;
    return part;
  }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

inline constexpr std::size_t kCacheChecksumSize = 64;
inline constexpr std::size_t kRawDigestSize = 32;
using RawDigest = std::array<unsigned char, kRawDigestSize>;

// The 32 bytes of a digest in 64 lowercase hexadecimal characters, or nullopt
// for any other text; and back.
std::optional<RawDigest> digestBytes(std::string_view hex);
std::string digestHex(const RawDigest& bytes);

// The whole content of the regular file `file`, or nullopt when it cannot be
// read whole. The file is mapped into memory rather than copied.
std::optional<std::pair<std::shared_ptr<const char[]>, std::size_t>> readWholeCacheFile(
    const std::filesystem::path& file);

// The body of a cache file's content when its checksum matches, else nullopt.
std::optional<std::string_view> checkedCacheBody(std::string_view content);

// Replaces `file` (creating its directory) with the parts and their checksum.
// Writes a uniquely named temporary file beside it and renames it over the
// target, so a reader sees the old or the new file whole and of two
// concurrent writers the last one wins; it is not flushed, since a file torn
// by a crash fails its checksum. Failures are ignored.
void replaceCacheFile(const std::filesystem::path& file, std::initializer_list<std::string_view> parts);
// The same with the parts `produce` hands its sink in order, so that a large
// cache file is never held whole. A failure of `produce` is ignored too.
void replaceCacheFileStreamed(const std::filesystem::path& file,
                              const std::function<void(const std::function<void(std::string_view)>&)>& produce);

}  // namespace kivo
