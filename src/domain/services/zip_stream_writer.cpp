/*
 * Writes a zip archive front to back, compressing with zlib and holding neither a large file nor a
 * large central directory whole in memory. Each added entry sends its local header and data
 * through `buffer_` to the output, while its central record gathers in `central_` and spills to an
 * unlinked temporary file. `offset_` counts the bytes handed over, so it gives the next header's
 * position even while some are still buffered. finish() must come last: it appends the central
 * directory and the end records, without which a reader cannot find the entries.
 */
#include "domain/services/zip_stream_writer.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/filesystem/temp_names.h"
#include "core/platform/calendar_time.h"
#include "core/platform/directory_entries.h"
#include "core/platform/file_status.h"
#include "core/support/errors.h"
#include "core/support/path_text.h"
#include "core/support/utf8_text.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t kMadeByUnix = (3 << 8) | 63;  // made on Unix, by a writer of zip format version 6.3
constexpr std::uint16_t kNeeded = 20;
constexpr std::uint16_t kNeededZip64 = 45;
constexpr std::uint16_t kFlagMaximumCompression = 1 << 1;
constexpr std::uint16_t kFlagUtf8 = 1 << 11;
constexpr std::uint16_t kMethodStore = 0;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kTimestampExtraId = 0x5455;
// In a 32-bit size or offset field this value means that the real one is in the zip64 field. A
// real value equal to it must go there too, which is why the tests use >=.
constexpr std::uint32_t kMax32 = std::numeric_limits<std::uint32_t>::max();
// A file deflated to less than this is stored instead when that is no longer.
constexpr std::size_t kStoreCheckBytes = 8192;
// Above this size the deflated form may not fit 32 bits: the local header
// then carries zip64 sizes from the start.
constexpr std::uint64_t kMaxDeflateSize32 = 4293656963u;
constexpr std::size_t kChunkBytes = 1 << 20;

template <class T>
void put(std::string& out, T value) {
  // Low byte first on every machine. The argument's type sets the field's width, so
  // std::uint16_t{5} gives the two bytes 05 00; a plain int would write four and shift everything
  // after it.
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The DOS date and time of `mtime` in local time (years before 1980 become 1980).
std::pair<std::uint16_t, std::uint16_t> dosDateTime(std::int64_t mtime) {
  std::tm local{};
  if (!localCalendarTime(static_cast<std::time_t>(mtime), local)) return {(1 << 5) | 1, 0};
  if (local.tm_year < 80) local.tm_year = 80;
  // Seven bits of year since 1980, four of month, five of day; then hours, minutes and halved
  // seconds. 2024-05-17 13:45:31 gives 44<<9 | 5<<5 | 17 = 22705 and 13<<11 | 45<<5 | 15 = 28079,
  // which reads back as 13:45:30.
  const auto date = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  const auto time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec >> 1));
  return {date, time};
}

// The extended-timestamp field: flags (modification time present) and the
// time as signed 32 bits; none outside that range.
std::string timestampExtra(std::int64_t mtime) {
  std::string extra;
  // Outside this range the cast below would wrap to a wrong time, so only the DOS time remains.
  if (mtime < std::numeric_limits<std::int32_t>::min() || mtime > std::numeric_limits<std::int32_t>::max()) {
    return extra;
  }
  put(extra, kTimestampExtraId);
  put(extra, std::uint16_t{5});
  put(extra, std::uint8_t{1});
  put(extra, static_cast<std::uint32_t>(static_cast<std::int32_t>(mtime)));
  return extra;
}

// Deflates `input` (all of it with `finish`), handing the output to `sink`.
// A state zlib refuses (it cannot happen with the buffers given here) fails
// rather than loop.
template <class Sink>
void deflateInto(z_stream& stream, std::string_view input, bool finish, const fs::path& source, Sink&& sink) {
  std::array<unsigned char, 64 * 1024> out;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  int result;
  // A full output buffer may mean that more is waiting, so the loop calls again. If nothing was,
  // deflate returns Z_BUF_ERROR and writes nothing, which ends the loop without being a failure.
  // With `finish` it also has to reach Z_STREAM_END.
  do {
    stream.next_out = out.data();
    stream.avail_out = out.size();
    result = deflate(&stream, finish ? Z_FINISH : Z_NO_FLUSH);
    if (result == Z_STREAM_ERROR) throwErrno("cannot compress file", source, EINVAL);
    sink(std::string_view(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out));
  } while (stream.avail_out == 0 || (finish && result != Z_STREAM_END));
}

}  // namespace

// Deflate at level 9 with the largest memory level, raw (the zip headers
// frame it); reset between files, which equals a fresh start.
struct ZipStreamWriter::Work {
  z_stream stream{};
  std::string chunk = std::string(kChunkBytes, '\0');
  std::string deflated;

  explicit Work(const fs::path& archive) {
    // If this throws, the destructor does not run, so deflateEnd is called only on a stream that
    // was set up.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
      throwErrno("cannot write archive", archive, ENOMEM);
    }
  }
  ~Work() { deflateEnd(&stream); }
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
};

struct ZipStreamWriter::Entry {
  // A view of the caller's name, which has to stay valid until appendCentral has copied it.
  std::string_view name;
  std::uint16_t flags = 0;
  std::uint16_t method = kMethodStore;
  std::uint16_t date = 0, time = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressed = 0, size = 0;
  std::uint64_t offset = 0;
  std::uint32_t attributes = 0;
  std::string timestamp{};
};

// Defined here because destroying `work_` needs the complete Work. It flushes nothing: only
// finish() completes the archive.
ZipStreamWriter::~ZipStreamWriter() = default;

ZipStreamWriter::ZipStreamWriter(const fs::path& path) : path_(path), work_(std::make_unique<Work>(path)) {
  out_ = openFile(path, kOpenWrite | kOpenCreate | kOpenExclusive, 0666);
  if (!out_.ok()) throwErrno("cannot create archive", path);
  // The central directory waits in a file of its own, unlinked at once, so
  // that it never stays behind.
  const fs::path spill = uniqueTempPath(path);
  spill_ = openFile(spill, kOpenReadWrite | kOpenCreate | kOpenExclusive, 0600);
  if (!spill_.ok()) throwErrno("cannot create archive", spill);
  removePath(spill);
  // write() flushes at kChunkBytes, so the buffer holds less than that before an append, and a 64
  // KiB piece from deflateInto fits without growing it.
  buffer_.reserve(kChunkBytes + 64 * 1024);
}

void ZipStreamWriter::write(const void* data, std::size_t size) {
  buffer_.append(static_cast<const char*>(data), size);
  offset_ += size;
  if (buffer_.size() >= kChunkBytes) flush();
}

void ZipStreamWriter::flush() {
  writeAll(out_.get(), buffer_.data(), buffer_.size(), path_);
  buffer_.clear();
}

// The zip64 field holds just the values that do not fit, in the fixed order size, compressed size,
// offset; a reader learns which from the 32-bit fields set to all ones. A small file that starts
// at 5 GiB gets only its offset there: 8 bytes, 12 with the id and length.
void ZipStreamWriter::appendCentral(const Entry& entry) {
  std::string zip64;
  if (entry.size >= kMax32) put(zip64, entry.size);
  if (entry.compressed >= kMax32) put(zip64, entry.compressed);
  if (entry.offset >= kMax32) put(zip64, entry.offset);
  std::string extra;
  if (!zip64.empty()) {
    put(extra, kZip64ExtraId);
    put(extra, static_cast<std::uint16_t>(zip64.size()));
    extra += zip64;
    needsZip64_ = true;
  }
  extra += entry.timestamp;
  std::string& out = central_;
  put(out, kCentralSignature);
  put(out, kMadeByUnix);
  put(out, zip64.empty() ? kNeeded : kNeededZip64);
  put(out, entry.flags);
  put(out, entry.method);
  put(out, entry.time);
  put(out, entry.date);
  put(out, entry.crc);
  put(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(entry.compressed, kMax32)));
  put(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(entry.size, kMax32)));
  put(out, static_cast<std::uint16_t>(entry.name.size()));
  put(out, static_cast<std::uint16_t>(extra.size()));
  put(out, std::uint16_t{0});  // comment
  put(out, std::uint16_t{0});  // disk
  put(out, std::uint16_t{0});  // internal attributes
  put(out, entry.attributes);
  put(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(entry.offset, kMax32)));
  out.append(entry.name);
  out += extra;
  ++entries_;
  // Full chunks move to the spill file, which bounds memory however many entries there are.
  // `centralBytes_` counts only what was moved; finish() adds the rest.
  if (central_.size() >= kChunkBytes) {
    writeAll(spill_.get(), central_.data(), central_.size(), path_);
    centralBytes_ += central_.size();
    central_.clear();
  }
}

namespace {

// The local header of `entry`; with `zip64`, its sizes are in a zip64 field
// (placed first among the extra fields) and the 32-bit ones are all ones.
std::string localHeader(const auto& entry, bool zip64) {
  // The fixed part is 30 bytes, with the digest at 14, the compressed size at 18 and the size at
  // 22. addFile patches these places, so the layout here and the offsets there have to change
  // together.
  std::string out;
  put(out, kLocalSignature);
  put(out, zip64 ? kNeededZip64 : kNeeded);
  put(out, entry.flags);
  put(out, entry.method);
  put(out, entry.time);
  put(out, entry.date);
  put(out, entry.crc);
  put(out, zip64 ? kMax32 : static_cast<std::uint32_t>(entry.compressed));
  put(out, zip64 ? kMax32 : static_cast<std::uint32_t>(entry.size));
  put(out, static_cast<std::uint16_t>(entry.name.size()));
  put(out, static_cast<std::uint16_t>(entry.timestamp.size() + (zip64 ? 20 : 0)));
  out.append(entry.name);
  if (zip64) {
    put(out, kZip64ExtraId);
    put(out, std::uint16_t{16});
    // The uncompressed size comes first here, the reverse of the 32-bit pair above.
    put(out, entry.size);
    put(out, entry.compressed);
  }
  out += entry.timestamp;
  return out;
}

void requireUtf8Name(std::string_view name, const fs::path& archive) {
  if (!isValidUtf8(name)) throw FormatError("cannot write archive " + pathText(archive) + ": Invalid argument");
}

}  // namespace

void ZipStreamWriter::addDirectory(std::string_view name, std::uint32_t mode, std::int64_t mtime) {
  requireUtf8Name(name, path_);
  // Sizes, digest and method keep their defaults: a directory is a header without data. The name
  // is written as given, with no slash added.
  Entry entry{.name = name};
  entry.flags = isAscii(name) ? 0 : kFlagUtf8;
  std::tie(entry.date, entry.time) = dosDateTime(mtime);
  entry.offset = offset_;
  // The Unix mode takes the upper 16 bits: 040755 gives 0x41ed0010.
  entry.attributes = (static_cast<std::uint32_t>(mode) << 16) | 0x10;  // MS-DOS directory bit
  entry.timestamp = timestampExtra(mtime);
  const std::string header = localHeader(entry, false);
  write(header.data(), header.size());
  appendCentral(entry);
}

std::int64_t ZipStreamWriter::addFile(std::string_view name, NativeFile fd, const fs::path& source,
                                      std::uint32_t mode, std::int64_t mtime) {
  requireUtf8Name(name, path_);
  Entry entry{.name = name};
  std::tie(entry.date, entry.time) = dosDateTime(mtime);
  entry.offset = offset_;
  entry.attributes = static_cast<std::uint32_t>(mode) << 16;
  entry.timestamp = timestampExtra(mtime);
  const std::uint16_t nameFlag = isAscii(name) ? 0 : kFlagUtf8;

  std::string& chunk = work_->chunk;
  z_stream* stream = &work_->stream;
  deflateReset(stream);
  std::size_t read = readUpTo(fd, chunk.data(), chunk.size(), source);
  if (read < kStoreCheckBytes) {
    // Whole in memory: stored when deflating does not make it shorter.
    const std::string_view bytes(chunk.data(), read);
    std::string& deflated = work_->deflated;
    deflated.clear();
    deflateInto(*stream, bytes, true, source, [&](std::string_view out) { deflated += out; });
    entry.size = read;
    entry.crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(read)));
    // An empty file deflates to 2 bytes, no shorter than 0, and is stored. 8190 random bytes come
    // out above 8192 and stay deflated, although storing them would be shorter.
    const bool store = deflated.size() < kStoreCheckBytes && deflated.size() >= read;
    entry.method = store ? kMethodStore : kMethodDeflate;
    entry.flags = static_cast<std::uint16_t>(nameFlag | (store ? 0 : kFlagMaximumCompression));
    const std::string_view data = store ? bytes : std::string_view(deflated);
    entry.compressed = data.size();
    const std::string header = localHeader(entry, false);
    write(header.data(), header.size());
    write(data.data(), data.size());
    appendCentral(entry);
    return static_cast<std::int64_t>(read);
  }

  // Streamed: the header goes first and gets its digest and sizes after.
  EntryStatus status;
  // Decided before the header is written, because the zip64 field makes it 20 bytes longer and it
  // cannot grow later. When the status cannot be read, the 32-bit form is used and the check after
  // the loop still catches a file too large for it.
  const bool zip64 = statusOf(fd, status) && static_cast<std::uint64_t>(status.sizeBytes) > kMaxDeflateSize32;
  entry.method = kMethodDeflate;
  entry.flags = static_cast<std::uint16_t>(nameFlag | kFlagMaximumCompression);
  const std::string header = localHeader(entry, zip64);
  write(header.data(), header.size());
  uLong crc = crc32(0, nullptr, 0);
  const auto sink = [&](std::string_view out) {
    write(out.data(), out.size());
    entry.compressed += out.size();
  };
  while (read > 0) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(read));
    entry.size += read;
    deflateInto(*stream, std::string_view(chunk.data(), read), false, source, sink);
    read = readUpTo(fd, chunk.data(), chunk.size(), source);
  }
  deflateInto(*stream, {}, true, source, sink);
  entry.crc = static_cast<std::uint32_t>(crc);
  if (!zip64 && (entry.size >= kMax32 || entry.compressed >= kMax32)) {
    throwErrno("cannot write archive", source, EFBIG);  // grew past its size while it was read
  }
  // The header may still be in `buffer_`. A patch made before the flush would be undone when the
  // old header is written over it.
  flush();
  const std::string patched = localHeader(entry, zip64);
  // The digest and both 32-bit sizes, 4 bytes each. With zip64 the sizes are all ones again and
  // only the digest changes.
  writeAllAt(out_.get(), patched.data() + 14, 12, entry.offset + 14, path_);
  if (zip64) {
    // Past the fixed part, the name and the field's id and length: for "a.txt" that is 30 + 5 + 4
    // = 39.
    const std::size_t at = 30 + entry.name.size() + 4;
    writeAllAt(out_.get(), patched.data() + at, 16, entry.offset + at, path_);
  }
  appendCentral(entry);
  return static_cast<std::int64_t>(entry.size);
}

void ZipStreamWriter::finish() {
  flush();
  writeAll(spill_.get(), central_.data(), central_.size(), path_);
  centralBytes_ += central_.size();
  central_.clear();
  const std::uint64_t centralOffset = offset_;
  // The spill file is read back from its start. Its bytes go straight to the output, past write(),
  // so `offset_` is raised by hand below.
  if (!seekToStart(spill_.get())) throwErrno("cannot write archive", path_);
  std::string& chunk = work_->chunk;
  for (std::uint64_t left = centralBytes_; left > 0;) {
    const std::size_t read = readUpTo(spill_.get(), chunk.data(), chunk.size(), path_);
    // Without this, a spill file shorter than the count would keep the loop running forever.
    if (read == 0) throwErrno("cannot write archive", path_, EIO);
    writeAll(out_.get(), chunk.data(), read, path_);
    left -= std::min<std::uint64_t>(left, read);
  }
  offset_ += centralBytes_;
  std::string end;
  // 0xffff is the 16-bit entry count's own mark for zip64, so exactly that many entries need it
  // too.
  const bool zip64 =
      needsZip64_ || entries_ >= 0xffff || centralBytes_ >= kMax32 || centralOffset >= kMax32;
  if (zip64) {
    const std::uint64_t zip64End = offset_;
    put(end, kZip64EndSignature);
    // The bytes that follow this field: 2 + 2 + 4 + 4 and four 8-byte values make 44.
    put(end, std::uint64_t{44});
    put(end, kNeededZip64);
    put(end, kNeededZip64);
    put(end, std::uint32_t{0});
    put(end, std::uint32_t{0});
    put(end, entries_);
    put(end, entries_);
    put(end, centralBytes_);
    put(end, centralOffset);
    // The locator leads a reader from the end record back to the zip64 one: its disk, its offset
    // and the number of disks.
    put(end, kZip64LocatorSignature);
    put(end, std::uint32_t{0});
    put(end, zip64End);
    put(end, std::uint32_t{1});
  }
  put(end, kEndSignature);
  put(end, std::uint16_t{0});
  put(end, std::uint16_t{0});
  const auto count = static_cast<std::uint16_t>(std::min<std::uint64_t>(entries_, 0xffff));
  put(end, count);
  put(end, count);
  put(end, static_cast<std::uint32_t>(std::min<std::uint64_t>(centralBytes_, kMax32)));
  put(end, static_cast<std::uint32_t>(std::min<std::uint64_t>(centralOffset, kMax32)));
  put(end, std::uint16_t{0});  // comment
  writeAll(out_.get(), end.data(), end.size(), path_);
  out_.close(path_);
}

}  // namespace kivo
