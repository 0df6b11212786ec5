#include "data/models/version_digests.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/support/json.h"
#include "data/models/version_summary.h"

namespace kivo {

namespace {

// The record as the full reader decodes it, its digests then viewed in place.
VersionDigests readFully(std::string_view text, std::string_view source) {
  VersionModel record = VersionModel::fromJson(parseJson(text, source));
  BaselineDigests digests(record.fileHashes);
  record.fileHashes = {};
  return {std::move(record), std::move(digests)};
}

// Whether "file_hashes" may be a key more than once: written plainly twice,
// or with a backslash-u escape (no other escape gives its letters). The full
// reader keeps the last such object, the skipping reader sees them all.
bool mayRepeatDigestsKey(std::string_view text) {
  const std::size_t first = text.find("file_hashes");
  return (first != std::string_view::npos && text.find("file_hashes", first + 1) != std::string_view::npos) ||
         text.find("\\u") != std::string_view::npos;
}

}  // namespace

VersionDigests readVersionDigests(std::string_view text, std::string_view source) {
  if (mayRepeatDigestsKey(text)) return readFully(text, source);
  // Where each digest lies in the block: the path, then 32 raw bytes or the text.
  struct Placed {
    std::size_t pathAt, pathSize, digestAt, digestSize;
    bool raw;
  };
  auto block = std::make_shared<std::string>();
  std::vector<Placed> placed;
  VersionModel head = readVersionSummary(text, source, [&](std::string_view path, std::string_view digest) {
    Placed at{block->size(), path.size(), 0, 0, false};
    block->append(path);
    at.digestAt = block->size();
    if (const std::optional<RawDigest> raw = digestBytes(digest)) {
      block->append(reinterpret_cast<const char*>(raw->data()), raw->size());
      at.raw = true;
    } else {
      block->append(digest);
    }
    at.digestSize = block->size() - at.digestAt;
    placed.push_back(at);
  });
  std::vector<BaselineDigests::Entry> entries;
  entries.reserve(placed.size());
  const char* base = block->data();
  for (const Placed& at : placed) {
    const std::string_view path(base + at.pathAt, at.pathSize);
    if (at.raw) {
      entries.push_back({path, reinterpret_cast<const unsigned char*>(base + at.digestAt)});
    } else {
      entries.push_back({path, nullptr, std::string_view(base + at.digestAt, at.digestSize)});
    }
  }
  BaselineDigests digests(std::move(block), std::move(entries));
  for (std::size_t i = 0; i < digests.size(); ++i) {
    if (digests.indexOf(digests.path(i)) != i) {
      // A path given twice (no record Kivo writes has one): the full reader settles it.
      return readFully(text, source);
    }
  }
  return {std::move(head), std::move(digests)};
}

}  // namespace kivo
