#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/filesystem/bounded_read.h"
#include "data/models/project_model.h"
#include "domain/workflows/text_diff.h"

namespace kivo {

class VaultPaths;

struct SnapshotSettings;

// Comparing any two states of a project: a stored version against another,
// or a version against the working folder (either way round), file by file
// and, for one file, line by line.

// One side of a comparison: a stored version, or the working folder as it is
// now (its non-ignored regular files). Immutable value.
struct ComparedState {
  std::optional<std::string> version;  // nothing: the working folder

  static ComparedState working() { return {}; }
  static ComparedState ofVersion(std::string version) { return {std::move(version)}; }
  bool isWorking() const { return !version.has_value(); }
  // "v1.2.0" or "the working folder".
  std::string label() const;
  // "1.2.0" or "working", as the command line takes it.
  std::string name() const;

  bool operator==(const ComparedState&) const = default;
};

// A version as a person types it: "1.2.0" or "v1.2.0" (a "v" or "V" before
// a digit is dropped). Pure.
std::string typedVersion(std::string_view text);

// The state a text names: "working" for the working folder, else a version
// (typedVersion). Pure.
ComparedState parseComparedState(std::string_view text);

// How a file of the second state differs from the first.
enum class FileStatus { added, modified, deleted, unchanged };

// "added", "modified", "deleted", "unchanged".
std::string_view name(FileStatus status);
// 'A', 'M', 'D', ' '.
char statusLetter(FileStatus status);

struct ComparedFile {
  std::string path;
  FileStatus status = FileStatus::unchanged;

  bool operator==(const ComparedFile&) const = default;
};

// Every file either state holds that differs between them (and, when asked,
// those that do not), sorted by path, with the count of each status.
struct StateComparison {
  ComparedState from;
  ComparedState to;
  std::vector<ComparedFile> files;
  std::size_t added = 0;
  std::size_t modified = 0;
  std::size_t deleted = 0;
  std::size_t unchanged = 0;  // counted whether listed or not

  bool operator==(const StateComparison&) const = default;
};

// Compares `from` with `to` (added: in `to` only). Two versions are compared
// by their recorded digests; the working folder is scanned against the
// version on the other side (the digest cache spares unchanged files), and
// against no version when both sides are the working folder. Holds the
// project lock shared. Writes nothing but the working folder's digest cache.
// Fails with InputError "Version <v> does not exist." and with the scan's
// errors (a missing working folder, an unreadable file).
StateComparison compareStates(const SnapshotSettings& versions, const ProjectModel& project,
                              const ComparedState& from, const ComparedState& to, bool includeUnchanged = false);

// What kind of content a file comparison holds.
enum class DiffContent { text, binary, tooLarge };

// The comparison of one file between two states.
struct FileDiff {
  std::string path;
  bool inFrom = false;
  bool inTo = false;
  // binary: either copy holds a zero byte; tooLarge: either copy is larger
  // than kMaxReadBytes (then nothing is compared).
  DiffContent content = DiffContent::text;
  bool identical = false;  // the bytes read are equal (never set for tooLarge)
  TextDiff text{};         // for text: an absent copy compares as empty

  bool operator==(const FileDiff&) const = default;
};

// Compares two copies read with readBounded (nothing: absent). Text is
// decoded as UTF-8 first (ill-formed sequences become U+FFFD). Pure.
FileDiff diffCopies(std::string path, const std::optional<BoundedContent>& from,
                    const std::optional<BoundedContent>& to, std::size_t context = kDefaultDiffContext);

// Reads at most kMaxReadBytes of `relativePath` in `state`: the stored copy
// of a version, or the working file when it is a regular file the working
// folder's ignore rules keep (nothing otherwise). Fails with GeneralError for
// an unsafe path and with file-system errors.
std::optional<BoundedContent> readStateCopy(const VaultPaths& paths, const ProjectModel& project,
                                            const ComparedState& state, std::string_view relativePath);

// The line diff of `relativePath` between two states. Holds the project lock
// shared. Fails with InputError "Version <v> does not exist.", InputError
// "Neither <from label> nor <to label> holds <path>.", and readStateCopy's
// errors.
FileDiff diffStateFile(const SnapshotSettings& versions, const ProjectModel& project, const ComparedState& from,
                       const ComparedState& to, std::string_view relativePath,
                       std::size_t context = kDefaultDiffContext);

// A file diff as unified diff text: "--- <from>/<path>" and "+++ <to>/<path>"
// ("/dev/null" for an absent side) and the hunks; "Binary files … differ"
// for differing binary copies, "<file too large>" for copies over the read
// limit, nothing for identical copies. Pure.
std::string unifiedDiffText(const FileDiff& diff, const ComparedState& from, const ComparedState& to);

}  // namespace kivo
