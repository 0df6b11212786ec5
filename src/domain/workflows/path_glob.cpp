/*
 * Matches a relative path against a glob without backtracking. matchesGlob decides whether the
 * file name or the whole path is compared, and matchWhole then consumes the pattern one token at a
 * time, using setLength and inSet for bracket sets.
 */
#include "domain/workflows/path_glob.h"

#include <cstddef>
#include <vector>

namespace kivo {
namespace {

// Length of the set "[...]" starting at `at`, or 0 when it is not closed.
std::size_t setLength(std::string_view pattern, std::size_t at) {
  // The search for the closing bracket starts after an optional negation and a leading "]", so
  // "[]a]" is one set of length 4 with the members "]" and "a".
  std::size_t end = at + 1;
  if (end < pattern.size() && (pattern[end] == '!' || pattern[end] == '^')) ++end;
  if (end < pattern.size() && pattern[end] == ']') ++end;  // a leading "]" is a member
  const std::size_t close = pattern.find(']', end);
  return close == std::string_view::npos ? 0 : close - at + 1;
}

// `set` includes both brackets and must be a closed set as measured by setLength.
bool inSet(std::string_view set, char c) {
  std::size_t at = 1;
  const bool negated = set[at] == '!' || set[at] == '^';
  if (negated) ++at;
  bool found = false;
  for (const std::size_t end = set.size() - 1; at < end; ++at) {
    // A hyphen forms a range only with a member after it; in "[a-]" it stands for itself.
    if (at + 2 < end && set[at + 1] == '-') {
      found = found || (set[at] <= c && c <= set[at + 2]);
      at += 2;
    } else {
      found = found || set[at] == c;
    }
  }
  return found != negated;
}

// Matches by dynamic programming over (pattern position, path position):
// time proportional to their product, no recursion.
bool matchWhole(std::string_view pattern, std::string_view path) {
  const std::size_t n = path.size();
  // reach[j]: the pattern read so far can match path[0, j).
  std::vector<bool> reach(n + 1, false);
  reach[0] = true;
  // For "*.md" on "a.md", "*" reaches positions 0 to 4, then ".", "m" and "d" narrow that to 2, 3
  // and 4, the path's end.
  for (std::size_t p = 0; p < pattern.size();) {
    std::vector<bool> next(n + 1, false);
    std::size_t step = 1;
    if (pattern.compare(p, 3, "**/") == 0 && (p == 0 || pattern[p - 1] == '/')) {
      // Any number of whole folders, none included.
      step = 3;
      for (std::size_t j = 0; j <= n; ++j) {
        if (!reach[j]) continue;
        next[j] = true;
        for (std::size_t k = j; k < n; ++k) {
          if (path[k] == '/') next[k + 1] = true;
        }
      }
    } else if (pattern.compare(p, 2, "**") == 0) {
      step = 2;
      bool any = false;
      // Every position from the first reachable one onwards becomes reachable, slashes included.
      for (std::size_t j = 0; j <= n; ++j) next[j] = any = any || reach[j];
    } else if (pattern[p] == '*') {
      for (std::size_t j = 0; j <= n; ++j) {
        if (!reach[j]) continue;
        next[j] = true;
        for (std::size_t k = j; k < n && path[k] != '/'; ++k) next[k + 1] = true;
      }
    } else {
      // An unclosed "[" gives 0 and is then compared as an ordinary character.
      const std::size_t set = pattern[p] == '[' ? setLength(pattern, p) : 0;
      if (set > 0) step = set;
      for (std::size_t j = 0; j < n; ++j) {
        if (!reach[j]) continue;
        const char c = path[j];
        const bool one = set > 0 ? c != '/' && inSet(pattern.substr(p, set), c)
                                 : pattern[p] == '?' ? c != '/' : pattern[p] == c;
        if (one) next[j + 1] = true;
      }
    }
    reach = std::move(next);
    p += step;
  }
  return reach[n];
}

}  // namespace

bool matchesGlob(std::string_view pattern, std::string_view path) {
  if (pattern.find('/') == std::string_view::npos) {
    const std::size_t slash = path.rfind('/');
    return matchWhole(pattern, slash == std::string_view::npos ? path : path.substr(slash + 1));
  }
  return matchWhole(pattern, path);
}

}  // namespace kivo
