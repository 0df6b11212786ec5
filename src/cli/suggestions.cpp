#include "cli/suggestions.h"

#include <algorithm>

namespace kivo::cli {

namespace {

// Optimal string alignment distance: insertions, deletions, substitutions
// and transpositions of neighbours, each one edit.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// How many edits still count as a typing slip for a name as long as `typed`
// (the dashes of an option do not count).
std::size_t allowedEdits(std::string_view typed) {
  const std::size_t letters = typed.size() - std::min(typed.find_first_not_of('-'), typed.size());
  return letters <= 4 ? 1 : 2;
}

// The names within allowedEdits of `typed`, the nearest first found.
std::vector<std::string_view> nearestNames(std::string_view typed, const std::vector<std::string_view>& names) {
  std::vector<std::string_view> nearest;
  std::size_t best = allowedEdits(typed) + 1;
  for (const std::string_view name : names) {
    const std::size_t distance = editDistance(typed, name);
    if (distance < best) {
      best = distance;
      nearest.clear();
    }
    if (distance == best && std::find(nearest.begin(), nearest.end(), name) == nearest.end()) nearest.push_back(name);
  }
  return nearest;
}

// The names that begin with `typed` (of at least 3 characters).
std::vector<std::string_view> namesBegunBy(std::string_view typed, const std::vector<std::string_view>& names) {
  std::vector<std::string_view> begun;
  if (typed.size() < 3) return begun;
  for (const std::string_view name : names) {
    if (name.starts_with(typed)) begun.push_back(name);
  }
  return begun;
}

}  // namespace

std::string didYouMean(std::string_view typed, const std::vector<std::string_view>& names) {
  // The one name the typed text begins is what was meant ("notif"); else
  // the nearest by edits.
  std::vector<std::string_view> closest = namesBegunBy(typed, names);
  if (closest.size() != 1) closest = nearestNames(typed, names);
  if (closest.empty()) return "";
  std::string text = "\nDid you mean ";
  for (std::size_t i = 0; i < closest.size(); ++i) {
    if (i > 0) text += i + 1 == closest.size() ? " or " : ", ";
    text += "'" + std::string(closest[i]) + "'";
  }
  return text + "?";
}

}  // namespace kivo::cli
