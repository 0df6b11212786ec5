#pragma once

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/support/json.h"
#include "data/models/project_model.h"
#include "test_support.h"

namespace kivo::test {

// The file type bits of the Unix attributes a zip entry may carry (POSIX's
// values, whichever system writes or reads the archive).
inline constexpr std::uint32_t kUnixFile = 0100000;
inline constexpr std::uint32_t kUnixDirectory = 0040000;
inline constexpr std::uint32_t kUnixLink = 0120000;

// One archive entry written by the tests: a name ending in "/" is a directory;
// `mode` (with its file type bits) goes into the Unix external attributes.
struct ZipEntry {
  std::string name;
  std::string content{};
  std::uint32_t mode = 0;
  zip_int32_t method = ZIP_CM_DEFAULT;
};

inline void writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* archive = zip_open(pathText(file).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  for (const ZipEntry& entry : entries) {
    zip_int64_t index;
    if (entry.name.ends_with('/')) {
      index = zip_dir_add(archive, entry.name.c_str(), 0);
    } else {
      zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
      index = zip_file_add(archive, entry.name.c_str(), source, 0);
    }
    ASSERT_GE(index, 0) << entry.name;
    if (entry.mode != 0) zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, entry.mode << 16);
    zip_set_file_compression(archive, index, entry.method, 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

// Rewrites the uncompressed size that entry `name` declares, in its local
// header and in the central directory, as a forger would.
inline void forgeDeclaredSize(const std::filesystem::path& file, const std::string& name, std::uint32_t size) {
  std::string bytes = readText(file);
  // (signature, offset of the name length, offset of the name, offset of the size)
  const struct { std::string_view signature; std::size_t nameLength, nameAt, sizeAt; } headers[] = {
      {{"PK\x03\x04", 4}, 26, 30, 22}, {{"PK\x01\x02", 4}, 28, 46, 24}};
  for (const auto& header : headers) {
    int patched = 0;
    for (std::size_t at = bytes.find(header.signature); at != std::string::npos;
         at = bytes.find(header.signature, at + 1)) {
      const auto length = static_cast<unsigned char>(bytes[at + header.nameLength]) |
                          static_cast<unsigned char>(bytes[at + header.nameLength + 1]) << 8;
      if (bytes.compare(at + header.nameAt, length, name) != 0) continue;
      for (int i = 0; i < 4; ++i) bytes[at + header.sizeAt + i] = static_cast<char>(size >> (8 * i));
      ++patched;
    }
    ASSERT_EQ(patched, 1) << header.signature;
  }
  writeFile(file, bytes);
}

// Renames every entry called `from` to `to` (of the same length) in the raw
// bytes, local headers and central directory alike: libzip itself never
// writes two entries of one name, a forger does.
inline void forgeEntryName(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  std::string bytes = readText(file);
  int patched = 0;
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) {
    bytes.replace(at, from.size(), to);
    ++patched;
  }
  ASSERT_GE(patched, 2);
  writeFile(file, bytes);
}

// A whole project record (the "meta.json" of a project) as text.
inline std::string projectRecordText(const std::string& id, const std::string& path) {
  ProjectModel project;
  project.id = id;
  project.name = "Imported " + id;
  project.path = path;
  project.createdAt = LocalDateTime::fromParts(2024, 3, 12, 9, 0);
  project.lastOpenedAt = project.createdAt;
  project.lastModifiedAt = project.createdAt;
  project.currentVersion = "1.0.0";
  return toPrettyJson(project.toJson());
}

// What a failed or finished import may have left: work folders ".import_…"
// in the projects folder and their lock files "work-.import_…" in ".locks".
inline std::vector<std::string> importLeftovers(const std::filesystem::path& vaultRoot) {
  std::vector<std::string> found;
  for (const char* dir : {"projects", ".locks"}) {
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(vaultRoot / dir, missing)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".import_") || name.starts_with("work-.import_")) {
        found.push_back(std::string(dir) + "/" + name);
      }
    }
  }
  return found;
}

}  // namespace kivo::test
