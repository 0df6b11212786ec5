#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kivo {

// Which elements of two sequences a shortest edit script removes from the
// first and adds from the second; the others form a longest common
// subsequence, in order.
struct SequenceChanges {
  std::vector<bool> removed;  // one per element of the first sequence
  std::vector<bool> added;    // one per element of the second sequence

  bool operator==(const SequenceChanges&) const = default;
};

// Myers' O((N+M)·D) difference algorithm in linear space, with elements
// compared as numbers (give equal elements equal numbers, for instance line
// ids). Common ends are taken off first, and elements that the other side
// does not hold at all are marked at once, which keeps the result minimal
// and makes very different inputs cheap. Subproblems are worked through an
// explicit stack, never by recursion. A subproblem whose differences grow
// beyond a cost bound is split at the furthest point reached instead of the
// exact middle, so the result may then be longer than the shortest: the
// time stays bounded on pathological inputs. Pure; thread-safe.
SequenceChanges diffSequences(std::span<const std::uint32_t> first, std::span<const std::uint32_t> second);

}  // namespace kivo
