#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// The patterns that keep files of a working folder out of scans, snapshots,
// restores and the file browser, and the matcher that applies them to relative
// paths ("/"-separated, normalised, never starting with "/").
//
// A pattern ending in "/" (after backslashes become "/") names a directory at
// any depth; a pattern containing "*" is a case-insensitive wildcard over the
// whole path or its last component, "*" spanning "/" too; any other pattern is
// a path suffix, prefix or inner run of whole segments, compared exactly.
//
// The patterns are compiled once on construction. Immutable value; safe to
// share between threads.
// What a walk's ignore rules left out, counted on the way: the ignored files it
// listed, and each wholly ignored directory as one folder (never entered, so
// what it holds is not counted).
struct IgnoredTally {
  std::int64_t files = 0;
  std::int64_t folders = 0;
  std::vector<std::string> patterns{};  // those that matched, in the rules' order

  bool empty() const { return files == 0 && folders == 0; }
  bool operator==(const IgnoredTally&) const = default;
};

class IgnoreRules {
 public:
  // Name of the ignore file that lies directly in a working folder.
  static constexpr std::string_view kFileName = ".vaultignore";

  // No patterns: nothing is ignored.
  IgnoreRules() = default;
  explicit IgnoreRules(std::vector<std::string> patterns);

  // The 14 built-in patterns ("build/", "dist/", … "Thumbs.db").
  static IgnoreRules defaults();

  // The patterns of an ignore file: every line trimmed, blank lines and lines
  // starting with "#" skipped, duplicates kept. A missing file, or one without
  // any pattern, gives the defaults; a file's patterns are never mixed with
  // them. Fails with std::filesystem::filesystem_error when the file exists but
  // cannot be read, or is not UTF-8 text.
  static IgnoreRules fromFile(const std::filesystem::path& file);

  // fromFile on the ".vaultignore" of `workingFolder` when it is a file,
  // defaults otherwise. Reads at the moment of the call; nothing is cached.
  // Fails like fromFile.
  static IgnoreRules forDirectory(const std::filesystem::path& workingFolder);

  // True when `pattern` matches the relative path `path`.
  static bool matches(std::string_view path, std::string_view pattern);

  const std::vector<std::string>& patterns() const { return patterns_; }

  // True when any pattern matches `path`.
  bool isIgnored(std::string_view path) const;
  // The index in patterns() of the first pattern that matches `path`.
  std::optional<std::size_t> firstMatch(std::string_view path) const;
  // The pattern that keeps `path` out of a walk: that of its outermost wholly
  // ignored directory (the walk never enters it), else the first that matches
  // the path itself. An index in patterns(); nothing when `path` is not ignored.
  std::optional<std::size_t> patternExcluding(std::string_view path) const;

  // True when a directory pattern or a plain pattern matches the directory
  // path `relativeDir` itself. Such a match also holds for every path below
  // the directory, so a walk may skip the directory without testing its files.
  // Wildcard patterns never count here: a match on a directory's name says
  // nothing about the names below it.
  bool isDirectoryIgnoredWholly(std::string_view relativeDir) const;

  // isDirectoryIgnoredWholly for a directory whose parent is not wholly
  // ignored (a walk never enters one), or that has no parent. Then only a
  // pattern that is the whole path or its trailing names can match, so the
  // test takes no longer in a deeper directory.
  bool isSubdirectoryIgnoredWholly(std::string_view relativeDir) const;
  // The same test, giving the index in patterns() of the pattern that matched.
  std::optional<std::size_t> subdirectoryMatch(std::string_view relativeDir) const;

  bool operator==(const IgnoreRules& other) const { return patterns_ == other.patterns_; }

 private:
  // A directory pattern (without its "/") and a plain pattern match the same
  // way: the path is the name, or has it as whole leading, trailing or inner
  // segments. A wildcard keeps the lower-cased text around each "*".
  struct Compiled {
    std::vector<std::string> pieces;  // empty unless a wildcard
    std::string nameSlash;            // name + "/"
    std::string slashName;            // "/" + name
    std::string slashNameSlash;       // "/" + name + "/"
    bool isWildcard() const { return !pieces.empty(); }
  };
  static Compiled compile(std::string_view pattern);
  static bool matchesCompiled(const Compiled& pattern, std::string_view path, std::string_view lowerPath);

  std::vector<std::string> patterns_;
  std::vector<Compiled> compiled_;
  bool hasWildcard_ = false;
};

}  // namespace kivo
