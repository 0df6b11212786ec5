#pragma once

#include <string_view>

#include "data/models/semantic_version.h"

namespace kivo {

// The version a commit of kind `bump` gives after `current`: parses `current`
// and applies bumpPatch, bumpMinor or bumpMajor. Fails with the FormatError of
// SemanticVersion::parse when `current` is not a valid version (the error is
// not caught), or the StateError of the bump on overflow. Thread-safe.
inline SemanticVersion nextVersion(std::string_view current, VersionBump bump) {
  const SemanticVersion version = SemanticVersion::parse(current);
  switch (bump) {
    case VersionBump::major: return version.bumpMajor();
    case VersionBump::minor: return version.bumpMinor();
    case VersionBump::patch: break;
  }
  return version.bumpPatch();
}

}  // namespace kivo
