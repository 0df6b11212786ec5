#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/filesystem/cache_file.h"
#include "core/filesystem/file_hashes.h"

namespace kivo {

// The digests a working folder is compared with (a version record's), in
// record order, with lookup by path: what a change scan needs of a record,
// held without one allocation per file. It either shares a FileHashes (no
// copy, its own index) or views the bytes of a binary record copy (see
// version_record_copy.h), where most digests are stored raw.
//
// Value type; copies share the viewed bytes and the index over them, so a
// copy costs next to nothing. Immutable, so safe to read from several threads.
class BaselineDigests {
 public:
  // No files.
  BaselineDigests() = default;
  // The digests of `hashes`, in their order. Implicit: a record's FileHashes
  // is a baseline as it stands.
  BaselineDigests(const FileHashes& hashes);
  // The digests of these paths, in this order.
  BaselineDigests(std::initializer_list<FileHashes::Entry> entries) : BaselineDigests(FileHashes(entries)) {}

  // One file: its path, and its digest either as 32 raw bytes or as text.
  struct Entry {
    std::string_view path;
    const unsigned char* raw = nullptr;  // kRawDigestSize bytes, or null
    std::string_view text{};             // when `raw` is null
  };

  // A baseline over entries that point into `owner`, which keeps them alive.
  // Paths must be unique.
  BaselineDigests(std::shared_ptr<const void> owner, std::vector<Entry> entries);

  std::size_t size() const { return hashes_ ? hashes_->size() : view_ ? view_->entries.size() : 0; }
  bool empty() const { return size() == 0; }
  std::string_view path(std::size_t index) const {
    return hashes_ ? std::string_view(hashes_->entries()[index].first) : view_->entries[index].path;
  }
  // The digest of entry `index` in 64 lowercase hexadecimal characters (or
  // its text, for a digest that is not one).
  std::string digestHex(std::size_t index) const;
  // Whether entry `index` holds this digest.
  bool holds(std::size_t index, const RawDigest& digest) const;
  bool holds(std::size_t index, std::string_view hexDigest) const;

  // The position of `path`, or nullopt; `hint` is tried first, as in
  // FileHashes::indexOf.
  std::optional<std::size_t> indexOf(std::string_view path, std::size_t hint = SIZE_MAX) const;

 private:
  // The entries over viewed bytes and their index.
  struct View {
    std::vector<Entry> entries;
    std::vector<std::uint32_t> buckets;  // open addressing: entry index + 1, 0 for a free slot
  };
  static std::shared_ptr<const View> indexed(std::vector<Entry> entries);
  // The digest of entry `index` as raw bytes or text.
  Entry entry(std::size_t index) const;

  std::optional<FileHashes> hashes_;  // when built from a FileHashes; the rest is unused then
  std::shared_ptr<const void> owner_;
  std::shared_ptr<const View> view_;
};

}  // namespace kivo
