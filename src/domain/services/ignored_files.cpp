/*
 * Reports what the ignore rules leave out of a folder, as a one-line summary worded from a tally
 * and as a sorted list pairing each excluded file with the pattern responsible. The two functions
 * share no state.
 */
#include "domain/services/ignored_files.h"

#include <algorithm>

#include "core/filesystem/file_walk.h"
#include "core/support/counted.h"

namespace kivo {
namespace {

constexpr std::size_t kPatternsNamed = 3;

}  // namespace

std::string ignoredFilesLine(const IgnoredTally& ignored) {
  if (ignored.empty()) return {};
  std::string line;
  if (ignored.files > 0) line = counted(ignored.files, "file");
  if (ignored.files > 0 && ignored.folders > 0) line += " and ";
  if (ignored.folders > 0) line += counted(ignored.folders, "folder");
  line += " not tracked (";
  for (std::size_t i = 0; i < ignored.patterns.size() && i < kPatternsNamed; ++i) {
    if (i > 0) line += ", ";
    line += ignored.patterns[i];
  }
  // With five patterns the line names three and ends the list in " …"; with exactly three nothing
  // is added.
  if (ignored.patterns.size() > kPatternsNamed) line += " …";
  line += ") — see ";
  line += IgnoreRules::kFileName;
  return line;
}

std::vector<IgnoredFile> listIgnoredFiles(const std::filesystem::path& workingFolder, Vault& vault) {
  const IgnoreRules rules = IgnoreRules::forDirectory(workingFolder);
  std::vector<IgnoredFile> files;
  // The rules are applied in this callback, not by the walk, so files inside ignored directories
  // are reached too.
  walkFiles(workingFolder, [&](const WalkedFile& file) {
    if (const auto pattern = rules.patternExcluding(file.relativePath)) {
      files.push_back({file.relativePath, rules.patterns()[*pattern], file.stat.sizeBytes});
    }
  }, nullptr, vault);
  std::sort(files.begin(), files.end(), [](const IgnoredFile& a, const IgnoredFile& b) { return a.path < b.path; });
  return files;
}

}  // namespace kivo
