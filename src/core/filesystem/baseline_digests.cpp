/*
 * Looks up and compares file digests by position or by path over two kinds of storage: a
 * FileHashes, or entries pointing into bytes that owner_ keeps alive. entry() brings both to one
 * form, with the digest either raw or as text, and the digest methods branch on that. For viewed
 * entries, indexed() builds a hash table once, which indexOf() then probes; a FileHashes answers
 * path lookups itself.
 */
#include "core/filesystem/baseline_digests.h"

#include <bit>
#include <cstring>
#include <functional>

namespace kivo {
namespace {

std::size_t slotOf(std::string_view path, std::size_t tableSize) {
  return std::hash<std::string_view>{}(path) & (tableSize - 1);
}

}  // namespace

BaselineDigests::BaselineDigests(const FileHashes& hashes) : hashes_(hashes) {}

BaselineDigests::BaselineDigests(std::shared_ptr<const void> owner, std::vector<Entry> entries)
    : owner_(std::move(owner)), view_(indexed(std::move(entries))) {}

std::shared_ptr<const BaselineDigests::View> BaselineDigests::indexed(std::vector<Entry> entries) {
  auto view = std::make_shared<View>();
  view->entries = std::move(entries);
  if (view->entries.empty()) return view;
  std::vector<std::uint32_t>& buckets = view->buckets;
  // At least twice as many slots as entries, rounded up to a power of two: 3 entries give 8 slots.
  // The power of two lets a mask do the wrapping, and the free slots end the probe for an absent
  // path.
  buckets.assign(std::bit_ceil(2 * view->entries.size()), 0);
  for (std::size_t i = 0; i < view->entries.size(); ++i) {
    std::size_t slot = slotOf(view->entries[i].path, buckets.size());
    while (buckets[slot] != 0) slot = (slot + 1) & (buckets.size() - 1);
    buckets[slot] = static_cast<std::uint32_t>(i + 1);
  }
  return view;
}

BaselineDigests::Entry BaselineDigests::entry(std::size_t index) const {
  if (!hashes_) return view_->entries[index];
  const auto& [path, digest] = hashes_->entries()[index];
  return {path, nullptr, digest};
}

std::string BaselineDigests::digestHex(std::size_t index) const {
  const Entry found = entry(index);
  if (found.raw == nullptr) return std::string(found.text);
  RawDigest raw;
  std::memcpy(raw.data(), found.raw, raw.size());
  return kivo::digestHex(raw);
}

bool BaselineDigests::holds(std::size_t index, const RawDigest& digest) const {
  const Entry found = entry(index);
  if (found.raw != nullptr) return std::memcmp(found.raw, digest.data(), digest.size()) == 0;
  // Text that is not a 64-character lowercase digest gives nullopt here, so it matches no raw
  // digest.
  const std::optional<RawDigest> raw = digestBytes(found.text);
  return raw && *raw == digest;
}

bool BaselineDigests::holds(std::size_t index, std::string_view hexDigest) const {
  const Entry found = entry(index);
  if (found.raw == nullptr) return found.text == hexDigest;
  const std::optional<RawDigest> raw = digestBytes(hexDigest);
  return raw && std::memcmp(found.raw, raw->data(), raw->size()) == 0;
}

std::optional<std::size_t> BaselineDigests::indexOf(std::string_view path, std::size_t hint) const {
  if (hashes_) return hashes_->indexOf(path, hint);
  if (!view_) return std::nullopt;
  const std::vector<Entry>& entries = view_->entries;
  const std::vector<std::uint32_t>& buckets = view_->buckets;
  // A right hint answers without hashing; a wrong or out-of-range one falls through to the table.
  if (hint < entries.size() && entries[hint].path == path) return hint;
  if (buckets.empty()) return std::nullopt;
  for (std::size_t slot = slotOf(path, buckets.size()); buckets[slot] != 0; slot = (slot + 1) & (buckets.size() - 1)) {
    if (entries[buckets[slot] - 1].path == path) return buckets[slot] - 1;
  }
  return std::nullopt;
}

}  // namespace kivo
