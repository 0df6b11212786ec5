#pragma once

#include <vector>

namespace kivo {

// Geometry and view limits of the version map: every version is a node on
// one horizontal line, lowest version on the left. The zoom scale spreads
// the nodes (their distance is kSpacing × scale) but never shrinks text:
// labels keep their font size, and at a low zoom only some of them show.
// Positions are in logical pixels along the line, 0 at the first node's
// centre; the view adds its pan offset. Pure values and functions;
// thread-safe.
namespace version_map {

inline constexpr double kSpacing = 290;       // between neighbouring nodes at scale 1
inline constexpr double kSideMargin = 60;     // between a view edge and the outermost node
inline constexpr double kKeepInset = 40;      // a node stays at least this far inside the view
inline constexpr double kLineWidth = 3;
inline constexpr double kNodeSize = 24;
inline constexpr double kMinNodeSize = 6;
inline constexpr double kActiveNodeSize = 32;  // selected or hovered
inline constexpr int kNodeResizeMs = 160;
inline constexpr double kLabelGap = 16;        // least free space between two labels
inline constexpr double kHitHalfWidth = 120;   // farthest a pointer may be from a node to reach it
inline constexpr double kCardOffset = 16;      // between the pointer and the hover card
inline constexpr double kCardInset = 8;        // between the hover card and the map's edge
inline constexpr double kPreviewMinHeight = 145;
inline constexpr double kPreviewMaxHeight = 170;
inline constexpr double kCardWidth = 240;
inline constexpr double kPanelWidth = 390;
inline constexpr double kPanelGap = 10;        // between the map's visible part and the panel

// Low enough for 400 versions in 240 px of map beside the details panel.
inline constexpr double kMinScale = 0.001;
inline constexpr double kMaxScale = 2.5;
inline constexpr double kZoomInFactor = 1.18;
inline constexpr double kZoomOutFactor = 0.85;
inline constexpr double kWheelUpFactor = 1.1;
inline constexpr double kWheelDownFactor = 0.91;

// Distance between neighbouring nodes at `scale`.
double step(double scale);

// Centre of the node of the version at 0-based `index`.
double nodeX(int index, double scale);

// Size of a resting node: 24, shrinking with the step down to 6 so that
// neighbours stay apart as long as they can.
double nodeSize(double scale);

// The scale at which `count` versions span `viewWidth` less the side
// margins, within [kMinScale, 1]: 1 for a single version or when they fit
// at scale 1 already.
double fitScale(double viewWidth, int count);

// The view scale after one zoom step: `scale` × `factor` clamped to
// [kMinScale, kMaxScale].
double zoomedScale(double scale, double factor);

// The zoom factor of one wheel step: kWheelUpFactor when the wheel turned
// away from the user (`angleDeltaY` above 0), kWheelDownFactor otherwise,
// also for a delta of 0.
double wheelZoomFactor(double angleDeltaY);

// The version whose node is nearest to position `x` on the line, or -1 when
// there is none or the nearest lies farther than half a step (at most
// kHitHalfWidth, at least half an active node) away.
int indexAt(double x, double scale, int count);

// Pan offsets (the screen x of position 0) for a view whose visible part is
// `viewWidth` wide.
// The offset that shows the first node at the left margin, or, when the
// versions are wider than the view, the last node at the right margin.
double newestEndOffset(double viewWidth, double scale, int count);
// `offset` moved as little as needed for some node to lie at least
// kKeepInset inside the view.
double keptOffset(double offset, double viewWidth, double scale, int count);
// `offset` moved as little as needed for node `index` to lie at least
// kSideMargin inside the view (or centred, when the view is narrower).
double offsetShowing(int index, double offset, double viewWidth, double scale);
// The offset that centres node `index`.
double offsetCentring(int index, double viewWidth, double scale);

// Labels `labelWidth` wide, centred on their nodes, that can show at once
// without overlapping (kLabelGap apart): first the versions in `wanted`, in
// that order of precedence (such as the selected, the current and the
// newest; out-of-range entries are skipped), then every k-th version from
// the first, k the least of 1, 2, 5, 10, 20, 50, … that spaces them apart.
// Returns their indices in ascending order.
std::vector<int> labelledIndices(int count, double scale, double labelWidth, const std::vector<int>& wanted);

struct Point {
  double x = 0;
  double y = 0;
};

// Top-left corner of a hover card `cardWidth` × `cardHeight` near the
// pointer at (`pointerX`, `pointerY`) in an area `areaWidth` × `areaHeight`:
// right of and above the pointer, flipped to its left or below it where the
// card would cross the area's edge, and kept kCardInset inside the area as
// far as it fits.
Point hoverCardPosition(double pointerX, double pointerY, double cardWidth, double cardHeight, double areaWidth,
                        double areaHeight);

}  // namespace version_map
}  // namespace kivo
