// VersionCatalogue: reading, listing and measuring snapshots.
#include <algorithm>
#include <deque>
#include <future>
#include <memory>
#include <utility>

#include "core/filesystem/digest_cache.h"
#include "core/filesystem/file_io.h"
#include "core/filesystem/file_walk.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/space_used.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/path_text.h"
#include "core/support/json.h"
#include "core/support/ordered_pipeline.h"
#include "core/support/path_text.h"
#include "core/support/sha256.h"
#include "core/vault/vault.h"
#include "data/models/version_digests.h"
#include "data/models/version_summary.h"
#include "domain/services/file_jobs.h"
#include "domain/services/version_catalogue.h"
#include "domain/services/version_record_copy.h"
#include "domain/services/version_summary_cache.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// The entries of "versions" that may be finished snapshots, in listing
// order. Hidden names are snapshots under construction; a linked directory
// is not a snapshot of this vault and is never followed.
std::vector<std::string> snapshotDirectories(const fs::path& versionsDir) {
  std::vector<std::string> names;
  if (!fs::exists(versionsDir)) return names;  // a project without snapshots
  for (const auto& entry : fs::directory_iterator(versionsDir)) {
    std::string name = pathText(entry.path().filename());
    if (!entry.is_directory() || entry.is_symlink() || name.starts_with('.') || !isPlainSegment(name)) continue;
    names.push_back(std::move(name));
  }
  return names;
}

// One directory of the catalogue on its way through a listing. The record
// cache remembers, per directory name, the status and the SHA-256 of a
// record file read as valid and holding the version its directory is named.
struct Listed {
  std::string name;
  std::optional<FileStat> stat{};  // of its "meta.json", taken before reading it
  bool vouched = false;            // the record cache knows it as valid
  std::optional<std::string> recentDigest{};  // an entry of its status too young to vouch unseen
  bool known = false;                          // `record` was given, not read
  std::string digest{};                        // of the record file's bytes, when read here
  std::optional<VersionModel> record{};
  std::optional<SemanticVersion> order{};
};

// Whether the directory `name` is named as a version no higher than `limit`;
// a name that is no version is read, as the listing would.
bool isVersionUpTo(const std::string& name, const SemanticVersion& limit) {
  try {
    return !(limit < SemanticVersion::parse(name));
  } catch (const FormatError&) {
    return true;
  }
}

// The record held by `text`, read from `file` (named in errors).
VersionModel decodeRecord(const std::string& text, const fs::path& file) {
  return VersionModel::fromJson(parseJson(text, pathText(file)));
}

// Gives `listed` the record read from its directory and that record's order.
void setRecord(Listed& listed, std::optional<VersionModel> record) {
  listed.record = std::move(record);
  if (listed.record) listed.order = SemanticVersion::parse(listed.record->version);
}

// The record cache's part in a listing of `versionsDir`, on the pool: a
// young entry is checked against the file's bytes, which costs far less
// than decoding the record; a record given is only hashed; any other is read.
void checkListed(const fs::path& versionsDir, Listed& listed) {
  const fs::path file = versionsDir / listed.name / "meta.json";
  if (listed.recentDigest || listed.known) {
    listed.digest = sha256File(file);
    if (listed.known) return;
    if (listed.digest == *listed.recentDigest) {
      listed.vouched = true;
      listed.order = SemanticVersion::parse(listed.name);
      return;
    }
  }
  const std::optional<std::string> text = readFileIfExists(file);
  if (!text) return;
  listed.digest = sha256Text(*text);
  setRecord(listed, decodeRecord(*text, file));
}

}  // namespace

fs::path VersionCatalogue::versionDir(const VaultPaths& paths, const std::string& projectId,
                                      const std::string& version) {
  requirePlainSegment(version, "version");
  return paths.getVersionsDir(projectId) / fs::path(version);
}

std::optional<VersionModel> VersionCatalogue::readVersionFile(const std::string& projectId,
                                                              const std::string& version) const {
  const fs::path recordFile = versionDir(settings_.paths(), projectId, version) / "meta.json";
  const std::optional<std::string> text = readFileIfExists(recordFile);
  if (!text) return std::nullopt;
  return decodeRecord(*text, recordFile);
}

std::optional<VersionModel> VersionCatalogue::loadVersion(const std::string& projectId,
                                                          const std::string& version) const {
  const fs::path recordFile = versionDir(settings_.paths(), projectId, version) / "meta.json";
  const std::optional<fs::path> copyFile = versionRecordCopyLocation(settings_.paths(), projectId);
  const std::int64_t readAt = settings_.fileNow();
  const std::optional<FileStat> recordStat = recordFileStat(recordFile);
  if (!copyFile || !recordStat) return readVersionFile(projectId, version);
  if (auto copy = readVersionRecordCopy(*copyFile, version, {recordFile, *recordStat})) return copy;
  const std::optional<std::string> text = readFileIfExists(recordFile);
  if (!text) return std::nullopt;
  VersionModel record = decodeRecord(*text, recordFile);
  writeVersionRecordCopy(*copyFile, record, *recordStat, *text, readAt);
  return record;
}

std::optional<BaselineDigests> VersionCatalogue::loadVersionDigests(const std::string& projectId,
                                                                 const std::string& version) const {
  const fs::path recordFile = versionDir(settings_.paths(), projectId, version) / "meta.json";
  const std::optional<fs::path> copyFile = versionRecordCopyLocation(settings_.paths(), projectId);
  if (const std::optional<FileStat> recordStat = recordFileStat(recordFile); copyFile && recordStat) {
    if (auto digests = readVersionRecordDigests(*copyFile, version, {recordFile, *recordStat})) return digests;
  }
  std::optional<VersionModel> record = loadVersion(projectId, version);
  if (!record) return std::nullopt;
  return BaselineDigests(record->fileHashes);
}

std::vector<VersionModel> VersionCatalogue::listVersions(const std::string& projectId) const {
  std::vector<std::pair<SemanticVersion, VersionModel>> found;
  // Records are read on a pool (each holds one digest per stored file) and
  // taken in listing order, so that the first damaged one is the one reported.
  OrderedPipeline<Listed> records(
      settings_.vault->pool(),
      [&](Listed& listed) { setRecord(listed, readVersionFile(projectId, listed.name)); },
      [&](Listed& listed) {
        if (listed.record) found.emplace_back(std::move(*listed.order), std::move(*listed.record));
      });
  records.run([&] {
    for (std::string& name : snapshotDirectories(settings_.paths().getVersionsDir(projectId))) {
      records.add(Listed{std::move(name)}, true);
    }
  });
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<VersionModel> versions;
  versions.reserve(found.size());
  for (auto& [order, record] : found) versions.push_back(std::move(record));
  return versions;
}

std::vector<VersionModel> VersionCatalogue::listVersionSummaries(const std::string& projectId) const {
  struct Summarised {
    std::string name;
    std::optional<FileStat> stat{};
    const VersionSummaryCache::Entry* cached = nullptr;
    bool bytesChecked = false;  // `cached` was too young to trust unread, and the file still holds its bytes
    std::optional<VersionSummaryCache::Entry> read{};
  };
  const fs::path versionsDir = settings_.paths().getVersionsDir(projectId);
  const std::optional<fs::path> cacheFile = VersionSummaryCache::locationFor(settings_.paths(), projectId);
  const VersionSummaryCache cached = cacheFile ? VersionSummaryCache::load(*cacheFile) : VersionSummaryCache();
  VersionSummaryCache next;
  const std::int64_t startedAt = settings_.fileNow();
  std::vector<std::pair<SemanticVersion, VersionModel>> found;
  // Only records the cache does not stand for are read, on the pool.
  OrderedPipeline<Summarised> records(
      settings_.vault->pool(),
      [&](Summarised& listed) {
        const fs::path file = versionsDir / listed.name / "meta.json";
        const std::optional<std::string> text = readFileIfExists(file);
        if (!text) return;
        const std::optional<RawDigest> digest = digestBytes(sha256Text(*text));
        listed.read = VersionSummaryCache::Entry{listed.stat.value_or(FileStat{}), startedAt,
                                                 digest.value_or(RawDigest{}), readVersionSummary(*text, pathText(file))};
      },
      [&](Summarised& listed) {
        const VersionSummaryCache::Entry* entry = listed.cached ? listed.cached : listed.read ? &*listed.read : nullptr;
        if (entry == nullptr) return;
        found.emplace_back(SemanticVersion::parse(entry->summary.version), entry->summary);
        if (!listed.stat) return;
        if (!listed.cached) {
          next.put(listed.name, std::move(*listed.read));
        } else {
          // An entry confirmed by the file's bytes is recorded again as of
          // this listing, so that it is trusted unread once old enough.
          VersionSummaryCache::Entry kept = *listed.cached;
          if (listed.bytesChecked) kept.madeAtNs = startedAt;
          next.put(listed.name, std::move(kept));
        }
      });
  records.run([&] {
    for (std::string& name : snapshotDirectories(versionsDir)) {
      Summarised listed{std::move(name)};
      const fs::path file = versionsDir / listed.name / "meta.json";
      listed.stat = recordFileStat(file);
      if (listed.stat) listed.cached = cached.find(listed.name, {file, *listed.stat}, listed.bytesChecked);
      const bool work = listed.cached == nullptr;
      records.add(std::move(listed), work);
    }
  });
  if (cacheFile && !next.sameEntriesAs(cached)) next.save(*cacheFile);
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<VersionModel> versions;
  versions.reserve(found.size());
  for (auto& [order, record] : found) versions.push_back(std::move(record));
  return versions;
}

namespace {

// The records `read` gives for `versions`, in that order, handed to `visit`
// one at a time while the next `readAhead` are read (see forEachVersion).
template <class Record>
void forEachRead(const std::vector<std::string>& versions,
                 const std::function<std::optional<Record>(const std::string&)>& readRecord,
                 const std::function<void(Record&)>& visit, std::size_t readAhead) {
  // Each record is decoded, and later freed, by a short-lived thread of its
  // own while the ones before it are visited: a record freed by the thread
  // that made it reuses that thread's memory without meeting the other
  // readers' locks, and no worker of the pool keeps a record's worth.
  // A record's reader, let go (to free the record and end) once the record
  // was visited, or when the reading is dropped however the visiting ends.
  struct Reading {
    std::promise<void> visited;
    bool letGo = false;
    std::future<std::optional<Record>*> record;
    std::future<void> finished;  // declared last: waited for first, once let go

    void release() {
      if (!std::exchange(letGo, true)) visited.set_value();
    }
    ~Reading() { release(); }
  };
  const auto read = [&](const std::string& version) {
    auto reading = std::make_unique<Reading>();
    auto decoded = std::make_shared<std::promise<std::optional<Record>*>>();
    reading->record = decoded->get_future();
    reading->finished = std::async(std::launch::async, [&readRecord, &version, decoded,
                                                        visited = reading->visited.get_future()] {
      std::optional<Record> record;
      try {
        record = readRecord(version);
      } catch (...) {
        decoded->set_exception(std::current_exception());
        return;
      }
      decoded->set_value(&record);
      visited.wait();
    });
    return reading;
  };
  std::deque<std::unique_ptr<Reading>> ahead;
  std::size_t next = 0;
  const auto fill = [&] {
    while (next < versions.size() && ahead.size() < 1 + std::max<std::size_t>(readAhead, 1)) {
      ahead.push_back(read(versions[next++]));
    }
  };
  fill();
  while (!ahead.empty()) {
    std::optional<Record>* record = ahead.front()->record.get();
    fill();
    if (*record) visit(**record);
    ahead.pop_front();
  }
}

// One record's version and digests, as a check of the stored files takes them.
struct RecordDigests {
  std::string version;
  BaselineDigests digests;
};

}  // namespace

void VersionCatalogue::forEachVersion(const std::string& projectId, const std::vector<std::string>& versions,
                                      const std::function<void(VersionModel&)>& visit,
                                      std::size_t readAhead) const {
  forEachRead<VersionModel>(
      versions, [&](const std::string& version) { return readVersionFile(projectId, version); }, visit, readAhead);
}

void VersionCatalogue::forEachVersionSummary(const std::string& projectId, const std::vector<std::string>& versions,
                                             const std::function<void(VersionModel&)>& visit,
                                             std::size_t readAhead) const {
  const auto readSummary = [&](const std::string& version) -> std::optional<VersionModel> {
    const fs::path recordFile = versionDir(settings_.paths(), projectId, version) / "meta.json";
    const std::optional<std::string> text = readFileIfExists(recordFile);
    if (!text) return std::nullopt;
    return readVersionSummary(*text, pathText(recordFile));
  };
  forEachRead<VersionModel>(versions, readSummary, visit, readAhead);
}

void VersionCatalogue::forEachVersionDigests(
    const std::string& projectId, const std::vector<std::string>& versions,
    const std::function<void(const std::string& version, BaselineDigests&)>& visit, std::size_t readAhead) const {
  const std::optional<fs::path> copyFile = versionRecordCopyLocation(settings_.paths(), projectId);
  const auto readRecord = [&](const std::string& version) -> std::optional<RecordDigests> {
    const fs::path recordFile = versionDir(settings_.paths(), projectId, version) / "meta.json";
    if (const std::optional<FileStat> stat = recordFileStat(recordFile); copyFile && stat) {
      if (auto copy = readVersionRecordDigests(*copyFile, version, {recordFile, *stat}, true)) {
        return RecordDigests{version, std::move(*copy)};
      }
    }
    const std::optional<std::string> text = readFileIfExists(recordFile);
    if (!text) return std::nullopt;
    VersionDigests read = readVersionDigests(*text, pathText(recordFile));
    return RecordDigests{std::move(read.head.version), std::move(read.digests)};
  };
  forEachRead<RecordDigests>(versions, readRecord, [&](RecordDigests& record) { visit(record.version, record.digests); },
                             readAhead);
}

std::vector<std::pair<std::string, std::optional<VersionModel>>> VersionCatalogue::checkedCatalogue(
    const std::string& projectId, const VersionModel* known, const std::optional<SemanticVersion>& upTo,
    bool keepRecords) const {
  const fs::path versionsDir = settings_.paths().getVersionsDir(projectId);
  std::optional<fs::path> cacheFile;
  try {
    cacheFile = settings_.paths().getRecordCacheFile(projectId);
  } catch (const std::exception&) {
    // no cache: every record is read
  }
  DigestCache checked = cacheFile ? DigestCache::load(*cacheFile) : DigestCache();
  const std::int64_t startedAt = settings_.fileNow();
  std::vector<std::pair<SemanticVersion, Listed>> found;
  OrderedPipeline<Listed> records(
      settings_.vault->pool(), [&](Listed& listed) { checkListed(versionsDir, listed); },
      [&](Listed& listed) {
        if (listed.vouched && listed.digest.empty()) {
          checked.keep(listed.name, *listed.stat);
        } else if (!listed.record && !listed.vouched) {
          return;
        } else if (listed.stat && (listed.vouched || listed.record->version == listed.name)) {
          checked.record(listed.name, *listed.stat, listed.digest, startedAt);
        }
        SemanticVersion order = *listed.order;
        if (!keepRecords && listed.record) {
          listed.name = std::move(listed.record->version);  // the version it names, without its digests
          listed.record.reset();
        }
        found.emplace_back(std::move(order), std::move(listed));
      });
  records.run([&] {
    for (std::string& name : snapshotDirectories(versionsDir)) {
      if (upTo && !isVersionUpTo(name, *upTo)) continue;
      Listed listed{std::move(name)};
      listed.stat = recordFileStat(versionsDir / listed.name / "meta.json");
      if (listed.stat && checked.find(listed.name, *listed.stat)) {
        listed.vouched = true;
        listed.order = SemanticVersion::parse(listed.name);
      } else if (listed.stat && known != nullptr && known->version == listed.name) {
        listed.known = true;
        setRecord(listed, *known);
      } else if (listed.stat) {
        listed.recentDigest = checked.findRecorded(listed.name, *listed.stat);
      }
      const bool work = !listed.vouched;
      records.add(std::move(listed), work);
    }
  });
  if (cacheFile) checked.save(*cacheFile);
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<std::string, std::optional<VersionModel>>> catalogue;
  catalogue.reserve(found.size());
  for (auto& [order, listed] : found) {
    std::string version = listed.record ? listed.record->version : std::move(listed.name);
    catalogue.emplace_back(std::move(version), std::move(listed.record));
  }
  return catalogue;
}

std::optional<VersionModel> VersionCatalogue::highestVersion(const std::string& projectId,
                                                             const VersionModel* known) const {
  auto catalogue = checkedCatalogue(projectId, known, std::nullopt);
  if (catalogue.empty()) return std::nullopt;
  auto& [version, record] = catalogue.back();
  if (record) return std::move(record);
  return loadVersion(projectId, version);
}

std::vector<std::string> VersionCatalogue::listVersionNames(const std::string& projectId,
                                                            const std::optional<std::string>& upTo) const {
  const std::optional<SemanticVersion> limit =
      upTo ? std::optional<SemanticVersion>(SemanticVersion::parse(*upTo)) : std::nullopt;
  std::vector<std::string> names;
  for (auto& [version, record] : checkedCatalogue(projectId, nullptr, limit, false)) names.push_back(std::move(version));
  return names;
}

DiskUsage VersionCatalogue::calculateProjectUsage(const std::string& projectId) const {
  const SpaceUsed used = measureSpaceUsed(settings_.paths().getProjectDir(projectId), settings_.vault->pool());
  return {used.bytes, used.files};
}

}  // namespace kivo
