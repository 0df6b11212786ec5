/*
 * Compiles ignore patterns once and tests relative paths against the compiled forms. Pattern text
 * comes from a caller, the built-in list or an ignore file, and the constructor compiles each one
 * into the same position of a parallel vector, so an index found while matching also addresses
 * patterns(). Wildcards are matched on a lower-cased copy of the path, the other patterns on the
 * path as given. File tests use the full matcher, while the test made during a descent looks just
 * at the end of a directory path and relies on its parents having been tested before.
 */
#include "core/filesystem/ignore_rules.h"

#include <algorithm>
#include <system_error>

#include "core/filesystem/file_io.h"
#include "core/support/utf8_text.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// Wildcards ignore case; only ASCII letters are folded.
std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  // The bytes of a multi-byte UTF-8 character all lie outside 'A' to 'Z', so they pass unchanged
  // and the length stays the same.
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Anchored match of `text` against the literal pieces that surround each "*"
// (pieces.size() >= 2): the first piece is a prefix, the last a suffix, and the
// ones between occur in order in what is left.
bool globMatches(std::string_view text, const std::vector<std::string>& pieces) {
  const std::string& first = pieces.front();
  const std::string& last = pieces.back();
  // The size test keeps prefix and suffix from sharing characters: "a*a" needs at least two, so
  // the text "a" fails although it both starts and ends with "a".
  if (text.size() < first.size() + last.size() || !text.starts_with(first) || !text.ends_with(last)) return false;
  std::string_view middle = text.substr(first.size(), text.size() - first.size() - last.size());
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
    // Taking the leftmost occurrence leaves the most text for the later pieces, so no backtracking
    // is needed. An empty piece, from "**", is found at 0 and consumes nothing.
    const std::size_t at = middle.find(pieces[i]);
    if (at == std::string_view::npos) return false;
    middle.remove_prefix(at + pieces[i].size());
  }
  return true;
}

}  // namespace

IgnoreRules::IgnoreRules(std::vector<std::string> patterns) : patterns_(std::move(patterns)) {
  compiled_.reserve(patterns_.size());
  for (const std::string& pattern : patterns_) {
    compiled_.push_back(compile(pattern));
    // Lets firstMatch skip the lower-cased copy of a path when no pattern would read it.
    hasWildcard_ = hasWildcard_ || compiled_.back().isWildcard();
  }
}

IgnoreRules IgnoreRules::defaults() {
  return IgnoreRules({"build/", "dist/", "node_modules/", ".venv/", "__pycache__/", "*.tmp", "*.log", ".git/",
                      ".dart_tool/", ".idea/", ".vscode/", "*.pyc", ".DS_Store", "Thumbs.db"});
}

IgnoreRules IgnoreRules::fromFile(const fs::path& file) {
  const std::optional<std::string> content = readFileIfExists(file);
  if (!content) return defaults();
  if (!isValidUtf8(*content)) {
    throw fs::filesystem_error("cannot read file as UTF-8 text", file,
                               std::make_error_code(std::errc::illegal_byte_sequence));
  }
  std::string_view text = *content;
  // The mark is not in kWhiteSpace, so trim would leave it as part of the first pattern, or in
  // front of a "#" that then no longer starts a comment.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

  std::vector<std::string> patterns;
  while (!text.empty()) {
    // Lines end at "\n", "\r\n" or a lone "\r".
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const std::string_view line = trim(text.substr(0, end));
    if (!line.empty() && !line.starts_with('#')) patterns.emplace_back(line);
    std::size_t next = end;
    // At the end of the text nothing is added; otherwise the line end is consumed too, so each
    // round shortens the text and the loop ends.
    if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
    text.remove_prefix(next);
  }
  return patterns.empty() ? defaults() : IgnoreRules(std::move(patterns));
}

IgnoreRules IgnoreRules::forDirectory(const fs::path& workingFolder) {
  const fs::path file = workingFolder / kFileName;
  return fs::is_regular_file(file) ? fromFile(file) : defaults();
}

IgnoreRules::Compiled IgnoreRules::compile(std::string_view pattern) {
  std::string text(pattern);
  std::replace(text.begin(), text.end(), '\\', '/');
  const bool isDirectory = text.ends_with('/');
  if (isDirectory) text.pop_back();
  Compiled compiled;
  if (!isDirectory && contains(text, "*")) {
    const std::string lower = lowerAscii(text);
    std::size_t start = 0;
    for (std::size_t star = lower.find('*'); star != std::string::npos; star = lower.find('*', start)) {
      compiled.pieces.push_back(lower.substr(start, star - start));
      start = star + 1;
    }
    // The text after the last "*" is added even when empty, so a wildcard has at least two pieces,
    // as globMatches requires: "*.log" gives "" and ".log", "a*" gives "a" and "".
    compiled.pieces.push_back(lower.substr(start));
    return compiled;
  }
  compiled.nameSlash = text + "/";
  compiled.slashName = "/" + text;
  compiled.slashNameSlash = "/" + text + "/";
  return compiled;
}

// `lowerPath` is read for wildcards only; callers may pass anything there when `pattern` is not
// one.
bool IgnoreRules::matchesCompiled(const Compiled& pattern, std::string_view path, std::string_view lowerPath) {
  if (pattern.isWildcard()) {
    if (globMatches(lowerPath, pattern.pieces)) return true;
    const std::size_t slash = lowerPath.rfind('/');
    // "test*.log" fails on the whole of "src/test_a.log", which starts with "src", but matches its
    // last component "test_a.log".
    return slash != std::string_view::npos && globMatches(lowerPath.substr(slash + 1), pattern.pieces);
  }
  const std::string_view name = std::string_view(pattern.nameSlash).substr(0, pattern.nameSlash.size() - 1);
  // For "build" the four tests accept, in order, "build", "build/x", "src/build" and
  // "src/build/x". The slashes in the compiled forms keep "rebuild/x" and "builds" out.
  return path == name || path.starts_with(pattern.nameSlash) || path.ends_with(pattern.slashName) ||
         contains(path, pattern.slashNameSlash);
}

bool IgnoreRules::matches(std::string_view path, std::string_view pattern) {
  return matchesCompiled(compile(pattern), path, lowerAscii(path));
}

bool IgnoreRules::isIgnored(std::string_view path) const { return firstMatch(path).has_value(); }

std::optional<std::size_t> IgnoreRules::firstMatch(std::string_view path) const {
  // Lowered once here instead of once for each wildcard.
  const std::string lowerPath = hasWildcard_ ? lowerAscii(path) : std::string();
  for (std::size_t i = 0; i < compiled_.size(); ++i) {
    if (matchesCompiled(compiled_[i], path, lowerPath)) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> IgnoreRules::patternExcluding(std::string_view path) const {
  // Parents are tried from the outside in, as a walk meets them. With the patterns "*.log" and
  // "build/", the path "build/x.log" gives index 1, because "build" is tested before the file;
  // firstMatch alone would give 0.
  for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
    if (const auto match = subdirectoryMatch(path.substr(0, slash))) return match;
  }
  return firstMatch(path);
}

bool IgnoreRules::isDirectoryIgnoredWholly(std::string_view relativeDir) const {
  return std::any_of(compiled_.begin(), compiled_.end(), [&](const Compiled& pattern) {
    // The wildcard check must come first: `relativeDir` is passed as the lower-cased path without
    // being lowered.
    return !pattern.isWildcard() && matchesCompiled(pattern, relativeDir, relativeDir);
  });
}

bool IgnoreRules::isSubdirectoryIgnoredWholly(std::string_view relativeDir) const {
  return subdirectoryMatch(relativeDir).has_value();
}

// A leading or inner run of whole names ("name/" at the start, "/name/"
// inside) that matches the directory would already match its parent.
std::optional<std::size_t> IgnoreRules::subdirectoryMatch(std::string_view relativeDir) const {
  for (std::size_t i = 0; i < compiled_.size(); ++i) {
    const Compiled& pattern = compiled_[i];
    if (pattern.isWildcard()) continue;
    const std::string_view name = std::string_view(pattern.nameSlash).substr(0, pattern.nameSlash.size() - 1);
    // For "src/build", the directories "src/build" and "lib/src/build" match but "src/build/gen"
    // does not, so a caller that has not tested the parents gets nothing for it.
    if (relativeDir == name || relativeDir.ends_with(pattern.slashName)) return i;
  }
  return std::nullopt;
}

}  // namespace kivo
