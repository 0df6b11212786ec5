/*
 * Computes the version map's geometry without keeping state. Nodes sit on a line at multiples of
 * step(scale), starting at 0, and a pan offset added to a node's position gives its place in the
 * view. The scale functions limit the zoom, the offset functions solve for a pan, and the rest
 * handle hits, labels and the hover card.
 */
#include "version_map_layout.h"

#include <algorithm>
#include <cmath>

namespace kivo::version_map {

double step(double scale) { return kSpacing * scale; }

double nodeX(int index, double scale) { return step(scale) * index; }

double nodeSize(double scale) { return std::clamp(step(scale) * 0.6, kMinNodeSize, kNodeSize); }

double fitScale(double viewWidth, int count) {
  if (count <= 1) return 1;
  // The floor of 1 keeps the span positive in a view narrower than its margins.
  const double span = std::max(viewWidth - 2 * kSideMargin, 1.0);
  // `count` nodes have count - 1 gaps. The cap at 1 keeps a short history from being stretched;
  // where kMinScale wins, the line is wider than the view.
  return std::clamp(span / (kSpacing * (count - 1)), kMinScale, 1.0);
}

double zoomedScale(double scale, double factor) { return std::clamp(scale * factor, kMinScale, kMaxScale); }

double wheelZoomFactor(double angleDeltaY) { return angleDeltaY > 0 ? kWheelUpFactor : kWheelDownFactor; }

int indexAt(double x, double scale, int count) {
  if (count <= 0) return -1;
  const double distance = step(scale);
  // A pointer 2.6 steps along rounds to node 3; one beyond either end is tested against the end
  // node.
  const int nearest = std::clamp(static_cast<int>(std::lround(x / distance)), 0, count - 1);
  // Half a step keeps neighbours' areas apart, but the reach never drops below the active node's
  // radius, so that node can be hit over its full width.
  const double reach = std::max(std::min(distance / 2, kHitHalfWidth), kActiveNodeSize / 2);
  return std::abs(x - nodeX(nearest, scale)) <= reach ? nearest : -1;
}

double newestEndOffset(double viewWidth, double scale, int count) {
  // A line that fits starts at the left margin; a longer one is shifted left until its last node
  // meets the right margin.
  return std::min(kSideMargin, viewWidth - kSideMargin - nodeX(std::max(count - 1, 0), scale));
}

double keptOffset(double offset, double viewWidth, double scale, int count) {
  if (count <= 0) return offset;
  const double last = nodeX(count - 1, scale);
  // The first node no further right than the right inset, the last no
  // further left than the left inset.
  return std::clamp(offset, std::min(kKeepInset - last, viewWidth - kKeepInset), viewWidth - kKeepInset);
}

double offsetShowing(int index, double offset, double viewWidth, double scale) {
  const double x = nodeX(index, scale);
  // In so narrow a view the bounds below would cross, which std::clamp does not allow.
  if (viewWidth < 2 * kSideMargin) return offsetCentring(index, viewWidth, scale);
  // An offset that already shows the node between the margins comes back unchanged.
  return std::clamp(offset, kSideMargin - x, viewWidth - kSideMargin - x);
}

double offsetCentring(int index, double viewWidth, double scale) { return viewWidth / 2 - nodeX(index, scale); }

namespace {

// 1, 2, 5, 10, 20, 50, …: the least of them at least `needed`.
int roundStride(double needed) {
  // A need of 2.4 gives 5, and 12 passes 10 and gives 20.
  for (int decade = 1;; decade *= 10) {
    for (int factor : {1, 2, 5}) {
      if (decade * factor >= needed) return decade * factor;
    }
  }
}

}  // namespace

std::vector<int> labelledIndices(int count, double scale, double labelWidth, const std::vector<int>& wanted) {
  const double room = labelWidth + kLabelGap;
  const double distance = step(scale);
  std::vector<int> chosen;
  const auto fits = [&](int index, const std::vector<int>& among) {
    return std::none_of(among.begin(), among.end(),
                        [&](int other) { return std::abs(other - index) * distance < room; });
  };
  // Earlier entries win: a wanted label too close to one already chosen is dropped.
  for (int index : wanted) {
    if (index >= 0 && index < count && fits(index, chosen)) chosen.push_back(index);
  }
  // Every stride-th label clears its stride neighbours by construction, so
  // each needs checking against the wanted ones only.
  const std::vector<int> preferred = chosen;
  // With room 130 and distance 50 the need is 2.6, so every 5th version is labelled, 250 apart.
  const int stride = roundStride(room / distance);
  for (int index = 0; index < count; index += stride) {
    if (fits(index, preferred)) chosen.push_back(index);
  }
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  return chosen;
}

Point hoverCardPosition(double pointerX, double pointerY, double cardWidth, double cardHeight, double areaWidth,
                        double areaHeight) {
  // Right of and above the pointer by preference; each axis flips to the other side on its own
  // when the card would cross the inset.
  double x = pointerX + kCardOffset;
  if (x + cardWidth > areaWidth - kCardInset) x = pointerX - kCardOffset - cardWidth;
  double y = pointerY - kCardOffset - cardHeight;
  if (y < kCardInset) y = pointerY + kCardOffset;
  // Where neither side has room, the card lies against the nearer edge.
  x = std::max(kCardInset, std::min(x, areaWidth - kCardInset - cardWidth));
  // The outer max wins when the card is larger than the area, so its top left corner stays in
  // view.
  y = std::max(kCardInset, std::min(y, areaHeight - kCardInset - cardHeight));
  return {x, y};
}

}  // namespace kivo::version_map
