/*
 * Turns version text into three 64-bit numbers and back, orders versions and derives the next one.
 * Parsing checks the form of all three components before it converts any of them, so malformed
 * text is reported whole, while a well-formed component that is too large is reported by its own
 * digits. Increments return a new value and leave the one they start from unchanged.
 */
#include "data/models/semantic_version.h"

#include <array>
#include <limits>

#include "core/support/errors.h"

namespace kivo {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// True for "0" or a run of digits that does not begin with "0".
bool isComponent(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return text == "0" || text.front() != '0';
}

// Expects digits only, which isComponent has already established for each part that parse passes
// in.
std::int64_t toInt(std::string_view digits) {
  std::int64_t value = 0;
  for (const char c : digits) {
    const int digit = c - '0';
    // The bound is tested before multiplying, since signed overflow is undefined. With
    // 922337203685477580 read so far, a next digit 7 gives exactly kMax and passes, while 8 lowers
    // the bound to 922337203685477579 and is refused.
    if (value > (kMax - digit) / 10) {
      throw FormatError("Version component out of range: " + std::string(digits));
    }
    value = value * 10 + digit;
  }
  return value;
}

std::int64_t increment(std::int64_t component, const SemanticVersion& version) {
  if (component == kMax) {
    throw StateError("Version " + version.toString() + " cannot be incremented any further.");
  }
  return component + 1;
}

}  // namespace

SemanticVersion SemanticVersion::parse(std::string_view text) {
  std::string_view trimmed = text;
  const std::size_t first = trimmed.find_first_not_of(kWhiteSpace);
  trimmed = first == std::string_view::npos ? std::string_view() : trimmed.substr(first);
  // For blank text find_last_not_of returns npos, and adding 1 wraps it to 0, so the result is
  // empty and the first component check rejects it.
  trimmed = trimmed.substr(0, trimmed.find_last_not_of(kWhiteSpace) + 1);

  std::array<std::string_view, 3> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t dot = i + 1 < parts.size() ? trimmed.find('.', start) : trimmed.size();
    if (dot == std::string_view::npos || !isComponent(trimmed.substr(start, dot - start))) {
      throw FormatError("Invalid semantic version: " + std::string(text));
    }
    parts[i] = trimmed.substr(start, dot - start);
    start = dot + 1;
  }
  return SemanticVersion{toInt(parts[0]), toInt(parts[1]), toInt(parts[2])};
}

int SemanticVersion::compareTo(const SemanticVersion& other) const {
  const auto order = *this <=> other;
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

SemanticVersion SemanticVersion::bumpPatch() const { return {major, minor, increment(patch, *this)}; }
// Components are numbers, not digits: 1.9.3 becomes 1.10.0.
SemanticVersion SemanticVersion::bumpMinor() const { return {major, increment(minor, *this), 0}; }
SemanticVersion SemanticVersion::bumpMajor() const { return {increment(major, *this), 0, 0}; }

std::string SemanticVersion::toString() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

namespace {
constexpr std::array<std::pair<VersionBump, std::string_view>, 3> kBumpNames{{
    {VersionBump::major, "major"},
    {VersionBump::minor, "minor"},
    {VersionBump::patch, "patch"},
}};
}  // namespace

std::string_view name(VersionBump bump) {
  for (const auto& [value, text] : kBumpNames) {
    if (value == bump) return text;
  }
  return {};
}

std::optional<VersionBump> versionBumpFromName(std::string_view text) {
  for (const auto& [value, name] : kBumpNames) {
    if (name == text) return value;
  }
  return std::nullopt;
}

}  // namespace kivo
