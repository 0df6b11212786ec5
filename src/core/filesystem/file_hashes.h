#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

// Relative path -> SHA-256 digest, kept in insertion order (the order files were
// stored in a snapshot) with constant-time lookup by path.
//
// Value type. Copies share their entries until one of them changes (a version
// record's 100,000 digests are not duplicated when the record or a job request
// is copied). Not synchronised: concurrent reads of shared copies are safe, a
// write needs the usual exclusive access to the object written.
class FileHashes {
 public:
  using Entry = std::pair<std::string, std::string>;

  FileHashes() = default;
  FileHashes(std::initializer_list<Entry> entries) {
    for (const auto& [path, digest] : entries) insertOrAssign(path, digest);
  }

  // Adds the path at the end, or replaces its digest in place when present.
  void insertOrAssign(std::string path, std::string digest) {
    Table& table = mutableTable();
    if (const auto index = table.indexOf(path)) {
      table.entries[*index].second = std::move(digest);
      return;
    }
    table.append(std::move(path), std::move(digest));
  }

  // Makes room for `count` entries, so that filling a table of known size
  // allocates once.
  void reserve(std::size_t count) { mutableTable().reserve(count); }

  // The digest recorded for `path`, or nullptr.
  const std::string* find(std::string_view path) const {
    const auto index = indexOf(path);
    return index ? &table_->entries[*index].second : nullptr;
  }
  bool contains(std::string_view path) const { return indexOf(path).has_value(); }
  // The position of `path` in insertion order, or nullopt. `hint` is tried
  // first: walking a folder in the order its snapshot was stored, the next
  // path is usually at the position after the previous one.
  std::optional<std::size_t> indexOf(std::string_view path, std::size_t hint = SIZE_MAX) const {
    if (!table_) return std::nullopt;
    if (hint < table_->entries.size() && table_->entries[hint].first == path) return hint;
    return table_->indexOf(path);
  }

  std::size_t size() const { return entries().size(); }
  bool empty() const { return entries().empty(); }
  auto begin() const { return entries().begin(); }
  auto end() const { return entries().end(); }
  const std::vector<Entry>& entries() const { return table_ ? table_->entries : kNoEntries; }

  // Equal entries in the same order.
  bool operator==(const FileHashes& other) const { return entries() == other.entries(); }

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
  // The entries and an open-addressing index over them: each slot holds an
  // entry's position + 1 (0 is free), so paths are stored once.
  struct Table {
    std::vector<Entry> entries;
    std::vector<std::uint32_t> buckets;

    std::optional<std::size_t> indexOf(std::string_view path) const {
      if (buckets.empty()) return std::nullopt;
      for (std::size_t slot = start(path); buckets[slot] != 0; slot = (slot + 1) & (buckets.size() - 1)) {
        if (entries[buckets[slot] - 1].first == path) return buckets[slot] - 1;
      }
      return std::nullopt;
    }

    void reserve(std::size_t count) {
      entries.reserve(count);
      std::size_t size = buckets.empty() ? 16 : buckets.size();
      while (size < 2 * count) size *= 2;
      if (size == buckets.size()) return;
      buckets.assign(size, 0);
      for (std::size_t i = 0; i < entries.size(); ++i) place(i);
    }

    void append(std::string path, std::string digest) {
      entries.emplace_back(std::move(path), std::move(digest));
      if (2 * entries.size() > buckets.size()) {
        buckets.assign(buckets.empty() ? 16 : 2 * buckets.size(), 0);
        for (std::size_t i = 0; i < entries.size(); ++i) place(i);
      } else {
        place(entries.size() - 1);
      }
    }

    std::size_t start(std::string_view path) const { return std::hash<std::string_view>{}(path) & (buckets.size() - 1); }

    void place(std::size_t index) {
      std::size_t slot = start(entries[index].first);
      while (buckets[slot] != 0) slot = (slot + 1) & (buckets.size() - 1);
      buckets[slot] = static_cast<std::uint32_t>(index + 1);
    }
  };

  Table& mutableTable() {
    if (!table_) {
      table_ = std::make_shared<Table>();
    } else if (table_.use_count() > 1) {
      table_ = std::make_shared<Table>(*table_);  // the other copies keep the old entries
    }
    return *table_;
  }

  static inline const std::vector<Entry> kNoEntries;
  std::shared_ptr<Table> table_;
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
