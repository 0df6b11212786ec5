/*
 * Settles the size first and the position second, because the room left for the corner depends on
 * the final size.
 */
#include "desktop/window/window_placement.h"

#include <algorithm>

namespace kivo {

QRect placedWithin(const QRect& wanted, const QRect& area, const QSize& minimum) {
  const int width = std::min(std::max(wanted.width(), minimum.width()), area.width());
  const int height = std::min(std::max(wanted.height(), minimum.height()), area.height());
  // The bounds cannot cross, as width is at most the area's: 1280 in an area 1920 wide at 0 leaves
  // x between 0 and 640.
  const int x = std::clamp(wanted.x(), area.x(), area.x() + area.width() - width);
  const int y = std::clamp(wanted.y(), area.y(), area.y() + area.height() - height);
  return {x, y, width, height};
}

}  // namespace kivo
