#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// A version number MAJOR.MINOR.PATCH. Versions are stored and passed around as
// their text form ("1.10.0"); a SemanticVersion is built whenever a version is
// validated, ordered or incremented. Immutable value; thread-safe.
struct SemanticVersion {
  std::int64_t major = 0;
  std::int64_t minor = 0;
  std::int64_t patch = 0;

  // Reads "MAJOR.MINOR.PATCH" after trimming surrounding white space. Each
  // component is "0" or decimal digits without a leading zero; nothing else may
  // appear. Fails with FormatError "Invalid semantic version: " followed by
  // `text` exactly as passed (untrimmed), or naming the component when it does
  // not fit a signed 64-bit integer.
  static SemanticVersion parse(std::string_view text);

  // -1, 0 or 1 as this version is lower than, equal to or higher than `other`,
  // comparing major, then minor, then patch numerically.
  int compareTo(const SemanticVersion& other) const;
  auto operator<=>(const SemanticVersion&) const = default;
  bool operator==(const SemanticVersion&) const = default;

  // The next patch, minor or major version (lower components reset to 0). Fail
  // with StateError when the incremented component would pass the largest
  // 64-bit value, instead of wrapping to a negative number.
  SemanticVersion bumpPatch() const;
  SemanticVersion bumpMinor() const;
  SemanticVersion bumpMajor() const;

  // "MAJOR.MINOR.PATCH" in decimal.
  std::string toString() const;
};

// The kind of increment a commit applies.
enum class VersionBump { major, minor, patch };

// "major", "minor" or "patch".
std::string_view name(VersionBump bump);
// The bump with that name, or nothing for an unknown name.
std::optional<VersionBump> versionBumpFromName(std::string_view name);

}  // namespace kivo

template <>
struct std::hash<kivo::SemanticVersion> {
  std::size_t operator()(const kivo::SemanticVersion& v) const noexcept {
    const std::hash<std::int64_t> h;
    std::size_t seed = h(v.major);
    seed = seed * 31 + h(v.minor);
    return seed * 31 + h(v.patch);
  }
};
