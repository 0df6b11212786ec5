#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/filesystem/ignore_rules.h"
#include "core/vault/vault.h"

namespace kivo {

// What the ignore rules keep out of a working folder, made visible.

// The line that says what a scan left out: "14 files not tracked (build/,
// *.log …) — see .vaultignore", or "11 files and 3 folders not tracked (…)",
// naming the first three patterns that matched and "…" for any more. Empty
// when nothing was left out. Pure.
std::string ignoredFilesLine(const IgnoredTally& ignored);

// A file of a working folder that the ignore rules leave out.
struct IgnoredFile {
  std::string path;     // relative, "/"-separated
  std::string pattern;  // the pattern that leaves it out (IgnoreRules::patternExcluding)
  std::int64_t sizeBytes = 0;

  bool operator==(const IgnoredFile&) const = default;
};

// Every regular file of the working folder that its ignore rules (".vaultignore"
// or the defaults) leave out, ignored directories walked too, sorted by path.
// Fails with the errors of the ignore file and of the walk (a missing folder
// included). Thread-safe.
std::vector<IgnoredFile> listIgnoredFiles(const std::filesystem::path& workingFolder, Vault& vault);

}  // namespace kivo
