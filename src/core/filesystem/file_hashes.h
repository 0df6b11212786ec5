#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kivo {

// Relative path -> SHA-256 digest, kept in insertion order (the order files were
// stored in a snapshot) with constant-time lookup by path. Value type; not
// synchronised.
class FileHashes {
 public:
  using Entry = std::pair<std::string, std::string>;

  FileHashes() = default;
  FileHashes(std::initializer_list<Entry> entries) {
    for (const auto& [path, digest] : entries) insertOrAssign(path, digest);
  }

  // Adds the path at the end, or replaces its digest in place when present.
  void insertOrAssign(std::string path, std::string digest) {
    if (auto it = index_.find(path); it != index_.end()) {
      entries_[it->second].second = std::move(digest);
      return;
    }
    index_.emplace(path, entries_.size());
    entries_.emplace_back(std::move(path), std::move(digest));
  }

  // The digest recorded for `path`, or nullptr.
  const std::string* find(const std::string& path) const {
    auto it = index_.find(path);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool contains(const std::string& path) const { return index_.count(path) != 0; }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const std::vector<Entry>& entries() const { return entries_; }

  // Equal entries in the same order.
  bool operator==(const FileHashes& other) const { return entries_ == other.entries_; }

  // Same paths with the same digests, order ignored.
  static bool sameEntries(const FileHashes& a, const FileHashes& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [path, digest] : a) {
      const std::string* other = b.find(path);
      if (other == nullptr || *other != digest) return false;
    }
    return true;
  }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace kivo

// Consistent with ==: the entries in their order.
template <>
struct std::hash<kivo::FileHashes> {
  std::size_t operator()(const kivo::FileHashes& hashes) const noexcept {
    const std::hash<std::string> text;
    std::size_t seed = hashes.size();
    for (const auto& [path, digest] : hashes) seed = (seed * 31 + text(path)) * 31 + text(digest);
    return seed;
  }
};
