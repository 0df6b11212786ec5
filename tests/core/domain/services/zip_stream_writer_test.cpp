/*
 * Compares archives from ZipStreamWriter with those libzip writes for the same entries, byte for
 * byte. Two helpers take one list of entries: one builds the reference through libzip's API, the
 * other feeds the writer entry by entry and then calls finish. Names, modes, times and contents
 * are fixed or generated from fixed seeds, so both sides get equal input. A last test covers what
 * the writer refuses.
 */
#include "domain/services/zip_stream_writer.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "core/platform/file_handle.h"
#include "core/support/errors.h"
#include "core/support/path_text.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// One entry as the archive of a project holds it: a name ending in "/" is a
// directory.
struct Entry {
  std::string name;
  std::string content{};
  std::uint32_t mode = 0100644;
  // An odd second on purpose: the DOS time in a zip header counts in steps of two seconds, so the
  // exact value survives only in the extended-timestamp field.
  std::time_t mtime = 1'700'000'001;
};

// The archive libzip writes for `entries` the way an export wrote it with
// libzip: the default method, the modification time, Unix attributes and an
// extended-timestamp field.
void writeWithLibzip(const fs::path& file, const std::vector<Entry>& entries, const fs::path& scratch) {
  int code = 0;
  zip_t* archive = zip_open(pathText(file).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  int n = 0;
  for (const Entry& entry : entries) {
    const bool directory = entry.name.ends_with('/');
    zip_int64_t index;
    if (directory) {
      index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // Each source gets its own file, because libzip reads the sources in zip_close and not when
      // they are added.
      const fs::path source = scratch / std::to_string(n++);
      test::writeFile(source, entry.content);
      index = zip_file_add(archive, entry.name.c_str(), zip_source_file(archive, pathText(source).c_str(), 0, 0),
                           ZIP_FL_ENC_UTF_8);
    }
    ASSERT_GE(index, 0) << entry.name;
    ASSERT_EQ(zip_file_set_mtime(archive, index, entry.mtime, 0), 0);
    // The Unix mode fills the upper 16 bits and 0x10 is the DOS directory flag. Mode 040750 is
    // 0x41E8, which gives 0x41E80010.
    const zip_uint32_t attributes = (static_cast<zip_uint32_t>(entry.mode) << 16) | (directory ? 0x10 : 0);
    ASSERT_EQ(zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, attributes), 0);
    const auto seconds = static_cast<std::uint32_t>(entry.mtime);
    // A flag byte saying that a modification time follows, then the seconds with the lowest byte
    // first: 1,700,000,001 is 0x6553F101, stored as 01 F1 53 65.
    const std::array<zip_uint8_t, 5> stamp{1, static_cast<zip_uint8_t>(seconds), static_cast<zip_uint8_t>(seconds >> 8),
                                           static_cast<zip_uint8_t>(seconds >> 16),
                                           static_cast<zip_uint8_t>(seconds >> 24)};
    ASSERT_EQ(zip_file_extra_field_set(archive, index, 0x5455, ZIP_EXTRA_FIELD_NEW, stamp.data(), stamp.size(),
                                       ZIP_FL_LOCAL | ZIP_FL_CENTRAL),
              0);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

void writeStreamed(const fs::path& file, const std::vector<Entry>& entries, const fs::path& scratch) {
  ZipStreamWriter writer(file);
  int n = 0;
  for (const Entry& entry : entries) {
    if (entry.name.ends_with('/')) {
      writer.addDirectory(entry.name, entry.mode, entry.mtime);
      continue;
    }
    // The "s" keeps these names apart from the libzip helper's, which share the scratch folder.
    const fs::path source = scratch / ("s" + std::to_string(n++));
    test::writeFile(source, entry.content);
    const UniqueFd fd = openFile(source, kOpenRead);
    // The result is the size of the content before compression. The descriptor closes at the end
    // of this round, so the writer must be done with it when addFile returns.
    EXPECT_EQ(writer.addFile(entry.name, fd.get(), source, entry.mode, entry.mtime),
              static_cast<std::int64_t>(entry.content.size()));
  }
  writer.finish();
}

// The standard fixes the output of mt19937 for a given seed, so the bytes, and how badly they
// deflate, are the same on each run.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator());
  return bytes;
}

std::string text(std::size_t size) {
  std::string out;
  // The numbers run 0, 919, 838 and so on, giving text that deflates well without being one
  // repeated line. The resize below cuts the last line to reach the exact size.
  for (std::size_t i = 0; out.size() < size; ++i) out += "line " + std::to_string(i * 7919 % 1000) + " of the file\n";
  out.resize(size);
  return out;
}

// An archive written entry by entry holds the very bytes libzip writes for
// the same entries, so archives of either kind import in either engine.
TEST(ZipStreamWriterTest, WritesTheBytesLibzipWrites) {
  struct Case {
    const char* label;
    std::vector<Entry> entries;
  };
  std::vector<Entry> many;
  // 70,000 is above 65,535, the most a 16-bit count can hold. Directories need no source files,
  // which keeps the case cheap.
  for (int i = 0; i < 70'000; ++i) many.push_back({"p/d" + std::to_string(i) + "/", "", 040755});
  // Around the store limit, deflate wraps bytes it cannot shrink in a stored block with 5 bytes of
  // overhead: 8,186 becomes 8,191, just below 8 KiB, and 8,187 becomes exactly 8,192.
  const std::vector<Case> cases = {
      {"no entries", {}},
      {"directories and small files",
       {{"p/", "", 040750},
        {"p/empty.txt"},
        {"p/one", "x"},
        {"p/text.txt", text(5000), 0100600},
        {"p/random.bin", randomBytes(5000, 1)},
        {"p/\xC3\xA9t\xC3\xA9.txt", "a name that is not ASCII"}}},
      // Deflating does not shrink random bytes: below 8 KiB deflated they are
      // stored, at 8 KiB and above they stay deflated.
      {"around the store limit", {{"p/8186", randomBytes(8186, 2)}, {"p/8187", randomBytes(8187, 3)}}},
      {"files of several read chunks",
       {{"p/large.txt", text(2'500'000)}, {"p/large.bin", randomBytes(1'300'000, 4)}}},
      {"times before 1980 and odd seconds", {{"p/old", "old", 0100644, 86'400 * 365}, {"p/odd", "odd", 0100644, 1'600'000'001}}},
      {"more entries than 16 bits count", many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new folder for each case, since the writer refuses a file that already exists.
    test::TempDir dir;
    writeWithLibzip(dir / "libzip.zip", c.entries, dir.path());
    writeStreamed(dir / "streamed.zip", c.entries, dir.path());
    if (c.entries.empty()) {
      // libzip writes no archive without entries; the empty archive is its end record.
      EXPECT_EQ(test::readText(dir / "streamed.zip"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
      continue;
    }
    const std::string expected = test::readText(dir / "libzip.zip");
    const std::string written = test::readText(dir / "streamed.zip");
    EXPECT_EQ(written.size(), expected.size());
    // Compared as a plain truth value so that a failure does not print megabytes of binary data;
    // the size check above gives the first hint.
    EXPECT_TRUE(written == expected);
  }
}

TEST(ZipStreamWriterTest, RefusesAnExistingFileAndNamesThatAreNotUtf8) {
  test::TempDir dir;
  test::writeFile(dir / "taken.zip", "keep");
  EXPECT_THROW(ZipStreamWriter(dir / "taken.zip"), fs::filesystem_error);
  // The refusal must come before anything is truncated or written.
  EXPECT_EQ(test::readText(dir / "taken.zip"), "keep");

  ZipStreamWriter writer(dir / "new.zip");
  // The byte 0xFF never occurs in valid UTF-8.
  EXPECT_THROW(writer.addDirectory("p/\xFF/", 040755, 0), FormatError);
}

}  // namespace
}  // namespace kivo
