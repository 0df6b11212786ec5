/*
 * Checks and converts what the user enters for pruning, throwing InputError on bad input and
 * capping oversized numbers instead of rejecting them.
 */
#include "domain/workflows/prune_input.h"

#include <algorithm>
#include <limits>

#include "core/support/errors.h"
#include "core/support/input_text.h"

namespace kivo {
namespace {

// Ages beyond this many days reach before any snapshot.
constexpr std::int64_t kLongestAgeDays = 1'000'000;

}  // namespace

std::int64_t parseCountAboveZero(std::string_view text) {
  const std::optional<std::int64_t> number = parseWholeNumber(text);
  if (!number) throw InputError("Enter a whole number above 0.");
  requireCountAboveZero(*number);
  return *number;
}

void requireCountAboveZero(std::int64_t number) {
  if (number < 1) throw InputError("Enter a whole number above 0.");
}

std::chrono::microseconds pruneAge(std::int64_t days) {
  // The cap applies before multiplying: a million days is 8.64e16 microseconds, well within 64
  // bits.
  return std::chrono::hours(24) * std::min(days, kLongestAgeDays);
}

int keptCount(std::int64_t keep) {
  // Capped before the cast, since a larger value would not survive the narrowing.
  return static_cast<int>(std::min<std::int64_t>(keep, std::numeric_limits<int>::max()));
}

void checkPruneSelection(const std::vector<VersionModel>& listed, const std::vector<std::string>& selected,
                         const std::string& currentVersion) {
  if (selected.empty()) throw InputError("Select at least one version to delete.");
  for (const std::string& version : selected) {
    // Tested before the listing, so the current version gets this message even if `listed` lacks
    // it.
    if (version == currentVersion) throw InputError("v" + version + " is the current version and cannot be pruned.");
    if (std::none_of(listed.begin(), listed.end(), [&](const VersionModel& v) { return v.version == version; })) {
      throw InputError("Version " + version + " does not exist.");
    }
  }
}

}  // namespace kivo
