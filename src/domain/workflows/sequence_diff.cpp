#include "domain/workflows/sequence_diff.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <unordered_set>

namespace kivo {
namespace {

// Beyond this many rounds a subproblem is split where the forward search got
// furthest instead of where the two searches meet.
constexpr std::ptrdiff_t kCostBound = 1024;

// One subproblem: first[x0, x1) against second[y0, y1), in the reduced
// sequences.
struct Box {
  std::ptrdiff_t x0, x1, y0, y1;
};

struct Split {
  std::ptrdiff_t x, y;
};

// The two searches of Myers' algorithm, from the top-left and from the
// bottom-right corner of a box, on diagonals k = x - y relative to the box.
// Arrays hold the furthest x on each diagonal (forward: largest; backward:
// smallest), with sentinels one beyond the diagonals in use.
class MiddleSnake {
 public:
  MiddleSnake(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b)
      : a_(a), b_(b), offset_(static_cast<std::ptrdiff_t>(a.size() + b.size()) + 2),
        forward_(2 * static_cast<std::size_t>(offset_) + 1), backward_(2 * static_cast<std::size_t>(offset_) + 1) {}

  // Where to split `box`, whose corners differ (both sides non-empty and
  // their first and last elements unequal).
  Split find(const Box& box) {
    const std::ptrdiff_t n = box.x1 - box.x0, m = box.y1 - box.y0;
    const std::ptrdiff_t delta = n - m;
    const bool odd = (delta & 1) != 0;
    std::ptrdiff_t fmin = 0, fmax = 0, bmin = delta, bmax = delta;
    fwd(0) = 0;
    bwd(delta) = n;
    for (std::ptrdiff_t cost = 1;; ++cost) {
      // Widen each search by one diagonal on either side while the box allows.
      if (fmin > -m) fwd(--fmin - 1) = -1; else ++fmin;
      if (fmax < n) fwd(++fmax + 1) = -1; else --fmax;
      for (std::ptrdiff_t k = fmax; k >= fmin; k -= 2) {
        const std::ptrdiff_t low = fwd(k - 1), high = fwd(k + 1);
        std::ptrdiff_t x = low >= high ? low + 1 : high;
        std::ptrdiff_t y = x - k;
        while (x < n && y < m && a_[box.x0 + x] == b_[box.y0 + y]) ++x, ++y;
        fwd(k) = x;
        if (odd && bmin <= k && k <= bmax && bwd(k) <= x) return {box.x0 + x, box.y0 + y};
      }
      if (bmin > -m) bwd(--bmin - 1) = kFar; else ++bmin;
      if (bmax < n) bwd(++bmax + 1) = kFar; else --bmax;
      for (std::ptrdiff_t k = bmax; k >= bmin; k -= 2) {
        const std::ptrdiff_t low = bwd(k - 1), high = bwd(k + 1);
        std::ptrdiff_t x = low < high ? low : high - 1;
        std::ptrdiff_t y = x - k;
        while (x > 0 && y > 0 && a_[box.x0 + x - 1] == b_[box.y0 + y - 1]) --x, --y;
        bwd(k) = x;
        if (!odd && fmin <= k && k <= fmax && x <= fwd(k)) return {box.x0 + x, box.y0 + y};
      }
      if (cost >= kCostBound) return furthestForward(box, fmin, fmax);
    }
  }

 private:
  static constexpr std::ptrdiff_t kFar = std::numeric_limits<std::ptrdiff_t>::max();

  std::ptrdiff_t& fwd(std::ptrdiff_t k) { return forward_[static_cast<std::size_t>(k + offset_)]; }
  std::ptrdiff_t& bwd(std::ptrdiff_t k) { return backward_[static_cast<std::size_t>(k + offset_)]; }

  // The forward point furthest from the start that lies inside the box.
  Split furthestForward(const Box& box, std::ptrdiff_t fmin, std::ptrdiff_t fmax) {
    const std::ptrdiff_t n = box.x1 - box.x0, m = box.y1 - box.y0;
    Split best{0, 0};
    for (std::ptrdiff_t k = fmax; k >= fmin; k -= 2) {
      const std::ptrdiff_t x = std::min(fwd(k), n), y = x - k;
      if (y >= 0 && y <= m && x + y > best.x + best.y && x + y < n + m) best = {x, y};
    }
    if (best.x + best.y == 0) best = {1, 0};  // always move on: the box holds at least one element each side
    return {box.x0 + best.x, box.y0 + best.y};
  }

  std::span<const std::uint32_t> a_, b_;
  std::ptrdiff_t offset_;
  std::vector<std::ptrdiff_t> forward_, backward_;
};

// The elements of `sequence` that `other` holds too, with their positions.
std::vector<std::uint32_t> keepShared(std::span<const std::uint32_t> sequence, std::span<const std::uint32_t> other,
                                      std::vector<std::size_t>& positions, std::vector<bool>& changed) {
  const std::unordered_set<std::uint32_t> present(other.begin(), other.end());
  std::vector<std::uint32_t> kept;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    if (present.contains(sequence[i])) {
      kept.push_back(sequence[i]);
      positions.push_back(i);
    } else {
      changed[i] = true;
    }
  }
  return kept;
}

}  // namespace

SequenceChanges diffSequences(std::span<const std::uint32_t> first, std::span<const std::uint32_t> second) {
  SequenceChanges changes{std::vector<bool>(first.size()), std::vector<bool>(second.size())};
  std::vector<std::size_t> firstAt, secondAt;
  const std::vector<std::uint32_t> a = keepShared(first, second, firstAt, changes.removed);
  const std::vector<std::uint32_t> b = keepShared(second, first, secondAt, changes.added);

  MiddleSnake snake(a, b);
  std::vector<Box> pending{{0, static_cast<std::ptrdiff_t>(a.size()), 0, static_cast<std::ptrdiff_t>(b.size())}};
  while (!pending.empty()) {
    Box box = pending.back();
    pending.pop_back();
    while (box.x0 < box.x1 && box.y0 < box.y1 && a[box.x0] == b[box.y0]) ++box.x0, ++box.y0;
    while (box.x0 < box.x1 && box.y0 < box.y1 && a[box.x1 - 1] == b[box.y1 - 1]) --box.x1, --box.y1;
    if (box.x0 == box.x1 || box.y0 == box.y1) {
      for (std::ptrdiff_t x = box.x0; x < box.x1; ++x) changes.removed[firstAt[x]] = true;
      for (std::ptrdiff_t y = box.y0; y < box.y1; ++y) changes.added[secondAt[y]] = true;
      continue;
    }
    const Split split = snake.find(box);
    pending.push_back({box.x0, split.x, box.y0, split.y});
    pending.push_back({split.x, box.x1, split.y, box.y1});
  }
  return changes;
}

}  // namespace kivo
