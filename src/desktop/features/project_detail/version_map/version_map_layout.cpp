#include "version_map_layout.h"

#include <algorithm>

namespace kivo::version_map {

double canvasWidth(double availableWidth, int count) {
  return std::max(availableWidth - 40, kSpacing * count + 100);
}

double boxX(int index) { return kMargin + kSpacing * index; }

double lineEndX(int count) { return kLineStartX + kSpacing * std::max(count - 1, 0); }

double zoomedScale(double scale, double factor) { return std::clamp(scale * factor, kMinScale, kMaxScale); }

double wheelZoomFactor(double angleDeltaY) { return angleDeltaY > 0 ? kWheelUpFactor : kWheelDownFactor; }

}  // namespace kivo::version_map
