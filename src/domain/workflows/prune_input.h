#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/models/version_model.h"

namespace kivo {

// The inputs of the three ways to prune versions, checked the same way for
// pruning and for its preview.

// The number typed for "Keep Newest N" or "Prune by Age": a whole number
// above 0 (surrounding white space allowed). Fails with InputError "Enter a
// whole number above 0." for anything else ("", "abc", "0", "-3", "1.5").
// Pure.
std::int64_t parseCountAboveZero(std::string_view text);

// Fails with InputError "Enter a whole number above 0." for `number` < 1.
void requireCountAboveZero(std::int64_t number);

// `days` days of 24 hours, capped where it reaches before any snapshot (so
// the cutoff arithmetic cannot overflow). Pure.
std::chrono::microseconds pruneAge(std::int64_t days);

// `keep` as the version service takes it (capped at the largest int). Pure.
int keptCount(std::int64_t keep);

// Fails with InputError, naming the first offending version, unless every
// selected version is listed and none is the current one: "Select at least
// one version to delete.", "v<version> is the current version and cannot be
// pruned.", "Version <version> does not exist.". Pure.
void checkPruneSelection(const std::vector<VersionModel>& listed, const std::vector<std::string>& selected,
                         const std::string& currentVersion);

}  // namespace kivo
