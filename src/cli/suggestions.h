#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kivo::cli {

// "\nDid you mean 'commit'?" (or "… 'goal-add' or 'goal-edit'?") for a
// mistyped name: the one name `typed` begins (at least 3 characters), else
// the names closest to it by edit distance (a swap of two neighbouring
// letters counts as one edit), within 1 edit for names of up to 4
// characters and 2 for longer ones. Empty when nothing is that close.
std::string didYouMean(std::string_view typed, const std::vector<std::string_view>& names);

}  // namespace kivo::cli
