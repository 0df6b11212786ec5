#pragma once

#include <cstdint>
#include <string>

#include "core/filesystem/cache_file.h"
#include "data/models/version_model.h"

namespace kivo {

// A version's small fields (everything but the digests) as the binary record
// copy and the summary cache both hold them: version, message, creation
// time, note, completed goals, tags, file count and size.
inline void putVersionSummary(std::string& out, const VersionModel& version) {
  putCacheText(out, version.version);
  putCacheText(out, version.message);
  putCacheText(out, version.createdAt.toIso());
  putBinary(out, static_cast<std::uint8_t>(version.authorNote ? 1 : 0));
  if (version.authorNote) putCacheText(out, *version.authorNote);
  putCacheTexts(out, version.completedGoalIds);
  putCacheTexts(out, version.tags);
  putBinary(out, version.fileCount);
  putBinary(out, version.totalSizeBytes);
}

// Reads what putVersionSummary wrote into `version`; a read past the end
// throws std::out_of_range, a damaged time what LocalDateTime::parse throws.
inline void readVersionSummary(CacheCursor& in, VersionModel& version) {
  version.version = in.text();
  version.message = in.text();
  version.createdAt = LocalDateTime::parse(in.text());
  if (in.number<std::uint8_t>() != 0) version.authorNote = std::string(in.text());
  version.completedGoalIds = in.texts();
  version.tags = in.texts();
  version.fileCount = in.number<std::int64_t>();
  version.totalSizeBytes = in.number<std::int64_t>();
}

}  // namespace kivo
