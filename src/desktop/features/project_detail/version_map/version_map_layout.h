#pragma once

namespace kivo {

// Geometry and view limits of the version map: every version is a box on one
// horizontal line, lowest version on the left, in logical pixels with x to
// the right and y downwards. Pure values and functions; thread-safe.
namespace version_map {

inline constexpr double kSpacing = 290;       // between neighbouring versions
inline constexpr double kMargin = 20;         // left and top edge of the first box
inline constexpr double kBoxWidth = 240;
inline constexpr double kBoxHeight = 270;
inline constexpr double kCanvasHeight = 420;
inline constexpr double kLineStartX = 140;
inline constexpr double kLineY = 210;
inline constexpr double kLineWidth = 3;
inline constexpr double kNodeX = 104;         // top-left of a node's square, inside its box
inline constexpr double kNodeY = 178;
inline constexpr double kNodeSize = 24;
inline constexpr double kActiveNodeSize = 32;  // selected or hovered
inline constexpr int kNodeResizeMs = 160;
inline constexpr double kLabelTop = 220;
inline constexpr double kLatestTop = 244;
inline constexpr double kPreviewMinHeight = 145;
inline constexpr double kPreviewMaxHeight = 170;
inline constexpr double kPanelWidth = 390;

inline constexpr double kMinScale = 0.55;
inline constexpr double kMaxScale = 2.5;
inline constexpr double kZoomInFactor = 1.18;
inline constexpr double kZoomOutFactor = 0.85;
inline constexpr double kWheelUpFactor = 1.1;
inline constexpr double kWheelDownFactor = 0.91;

// The larger of (availableWidth − 40) and (290 × count + 100).
double canvasWidth(double availableWidth, int count);

// Left edge of the box of the version at 0-based `index`.
double boxX(int index);

// Right end of the base line for `count` versions; equals its start
// (kLineStartX) for a single version.
double lineEndX(int count);

// The view scale after one zoom step: `scale` × `factor` clamped to
// [kMinScale, kMaxScale].
double zoomedScale(double scale, double factor);

// The zoom factor of one wheel step: kWheelUpFactor when the wheel turned
// away from the user (`angleDeltaY` above 0, the scroll delta of content
// moving up), kWheelDownFactor otherwise, also for a delta of 0.
double wheelZoomFactor(double angleDeltaY);

}  // namespace version_map
}  // namespace kivo
