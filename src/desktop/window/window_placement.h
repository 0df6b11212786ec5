#pragma once

#include <QRect>
#include <QSize>

namespace kivo {

// Where a window of geometry `wanted` goes on a screen whose usable area is
// `area`: no larger than the area (nor smaller than `minimum`, unless the area
// itself is smaller), and moved the least needed to lie inside it, so that a
// size or position remembered on another screen never leaves the window, or
// its title bar, out of reach. Pure.
QRect placedWithin(const QRect& wanted, const QRect& area, const QSize& minimum);

}  // namespace kivo
