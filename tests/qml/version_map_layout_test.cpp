// The version map's geometry, zoom limits, label choice and hover card
// placement, as the Overview tab draws them.

#include <QTest>

#include "version_map_layout.h"

using namespace kivo::version_map;

Q_DECLARE_METATYPE(std::vector<int>)

class VersionMapLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void nodesSpreadWithTheScale() {
    QCOMPARE(nodeX(0, 1), 0.0);
    QCOMPARE(nodeX(2, 1), 580.0);
    QCOMPARE(nodeX(2, 0.5), 290.0);
    QCOMPARE(nodeSize(1), kNodeSize);
    QCOMPARE(nodeSize(0.05), 14.5 * 0.6);  // a 14.5 px step
    QCOMPARE(nodeSize(kMinScale), kMinNodeSize);
  }

  void fitScale_data() {
    QTest::addColumn<double>("viewWidth");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("scale");
    QTest::newRow("one version") << 1000.0 << 1 << 1.0;
    QTest::newRow("few versions stay at scale 1") << 1000.0 << 3 << 1.0;
    QTest::newRow("twelve: 880 px for 11 steps") << 1000.0 << 12 << 880.0 / (290 * 11);
    QTest::newRow("400 in a 960 px window's map") << 880.0 << 400 << 760.0 / (290 * 399);
    QTest::newRow("beyond the least scale") << 600.0 << 100000 << kMinScale;
    QTest::newRow("a view narrower than its margins") << 50.0 << 10 << kMinScale;
  }
  // Fitted, the first and the last node sit at the side margins, and the
  // least scale still fits 400 versions beside an open details panel in
  // a 960 px window (about 240 px of map).
  void fitScale() {
    QFETCH(double, viewWidth);
    QFETCH(int, count);
    QFETCH(double, scale);
    QCOMPARE(kivo::version_map::fitScale(viewWidth, count), scale);
    if (scale < 1 && scale > kMinScale) {
      const double offset = newestEndOffset(viewWidth, scale, count);
      QCOMPARE(offset, kSideMargin);
      QCOMPARE(offset + nodeX(count - 1, scale), viewWidth - kSideMargin);
    }
    QVERIFY(nodeX(399, kMinScale) <= 240 - 2 * kSideMargin);
  }

  void zoomStaysWithinItsLimits() {
    double scale = 1;
    for (int step = 0; step < 20; ++step) scale = zoomedScale(scale, kZoomInFactor);
    QCOMPARE(scale, kMaxScale);
    for (int step = 0; step < 200; ++step) scale = zoomedScale(scale, kZoomOutFactor);
    QCOMPARE(scale, kMinScale);
    QCOMPARE(zoomedScale(1, kZoomInFactor), 1.18);
    QCOMPARE(wheelZoomFactor(120), kWheelUpFactor);
    QCOMPARE(wheelZoomFactor(-120), kWheelDownFactor);
    QCOMPARE(wheelZoomFactor(0), kWheelDownFactor);
  }

  void indexAt_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::newRow("no versions") << 0.0 << 1.0 << 0 << -1;
    QTest::newRow("on a node") << 580.0 << 1.0 << 3 << 2;
    QTest::newRow("near a node") << 470.0 << 1.0 << 3 << 2;
    QTest::newRow("between two, at scale 1: neither") << 145.0 << 1.0 << 3 << -1;
    QTest::newRow("left of the first") << -120.0 << 1.0 << 3 << 0;
    QTest::newRow("too far left") << -121.0 << 1.0 << 3 << -1;
    QTest::newRow("right of the last") << 700.0 << 1.0 << 3 << 2;
    QTest::newRow("far right of the last") << 900.0 << 1.0 << 3 << -1;
    QTest::newRow("crowded: the nearest") << 2.9 * 200 + 1 << 0.01 << 400 << 200;
  }
  void indexAt() {
    QFETCH(double, x);
    QFETCH(double, scale);
    QFETCH(int, count);
    QFETCH(int, index);
    QCOMPARE(kivo::version_map::indexAt(x, scale, count), index);
  }

  void offsets() {
    // The newest end: a short list from the left, a long one up to the right.
    QCOMPARE(newestEndOffset(1000, 1, 2), kSideMargin);
    QCOMPARE(newestEndOffset(1000, 1, 12), 940.0 - 290 * 11);
    // Dragged far out on either side, some node comes back in.
    QCOMPARE(keptOffset(5000, 1000, 1, 12), 1000 - kKeepInset);
    QCOMPARE(keptOffset(-9000, 1000, 1, 12), kKeepInset - 290 * 11);
    QCOMPARE(keptOffset(-100, 1000, 1, 12), -100.0);
    // A node just off the right edge is pulled to the margin, one in view
    // stays, one narrow view centres.
    QCOMPARE(offsetShowing(5, 0, 1000, 1), 940.0 - 1450);
    QCOMPARE(offsetShowing(1, 0, 1000, 1), 0.0);
    QCOMPARE(offsetShowing(1, 0, 100, 1), 50.0 - 290);
    QCOMPARE(offsetCentring(3, 600, 1), 300.0 - 870);
  }

  void labelledIndices_data() {
    // Labels 60 px wide: with the gap, 76 px apart.
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("scale");
    QTest::addColumn<std::vector<int>>("wanted");
    QTest::addColumn<std::vector<int>>("shown");
    QTest::newRow("scale 1: every label") << 4 << 1.0 << std::vector<int>{3} << std::vector<int>{0, 1, 2, 3};
    QTest::newRow("no versions") << 0 << 1.0 << std::vector<int>{-1, 0} << std::vector<int>{};
    // A 29 px step needs every third label; the next round stride is 5.
    QTest::newRow("every fifth, and the newest")
        << 12 << 0.1 << std::vector<int>{11} << std::vector<int>{0, 5, 11};
    // The newest (11) crowds out 10, the selected (4) crowds out 5.
    QTest::newRow("wanted ones crowd out their neighbours")
        << 12 << 0.1 << std::vector<int>{4, -1, 11} << std::vector<int>{0, 4, 11};
    // Selected 398 next to the newest 399: the first wanted wins.
    QTest::newRow("two wanted side by side: the first one")
        << 400 << 0.01 << std::vector<int>{398, 399} << std::vector<int>{0, 50, 100, 150, 200, 250, 300, 350, 398};
  }
  // Labels never come closer than their width plus the gap.
  void labelledIndices() {
    QFETCH(int, count);
    QFETCH(double, scale);
    QFETCH(std::vector<int>, wanted);
    QFETCH(std::vector<int>, shown);
    const std::vector<int> chosen = kivo::version_map::labelledIndices(count, scale, 60, wanted);
    QCOMPARE(chosen, shown);
    for (std::size_t i = 1; i < chosen.size(); ++i)
      QVERIFY(nodeX(chosen[i], scale) - nodeX(chosen[i - 1], scale) >= 60 + kLabelGap);
  }

  void hoverCardPosition_data() {
    QTest::addColumn<double>("pointerX");
    QTest::addColumn<double>("pointerY");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // A 240 × 150 card in an 800 × 300 area.
    QTest::newRow("room right and above") << 100.0 << 200.0 << 116.0 << 34.0;
    QTest::newRow("near the right edge: flips left") << 700.0 << 200.0 << 444.0 << 34.0;
    QTest::newRow("near the top: flips below") << 100.0 << 60.0 << 116.0 << 76.0;
    QTest::newRow("no room above or below: against the bottom") << 100.0 << 140.0 << 116.0 << 142.0;
    QTest::newRow("top right corner") << 790.0 << 10.0 << 534.0 << 26.0;
  }
  void hoverCardPosition() {
    QFETCH(double, pointerX);
    QFETCH(double, pointerY);
    QFETCH(double, x);
    QFETCH(double, y);
    const Point at = kivo::version_map::hoverCardPosition(pointerX, pointerY, 240, 150, 800, 300);
    QCOMPARE(at.x, x);
    QCOMPARE(at.y, y);
    QVERIFY(at.x >= 0 && at.x + 240 <= 800 && at.y >= 0 && at.y + 150 <= 300);
  }
};

QTEST_APPLESS_MAIN(VersionMapLayoutTest)
#include "version_map_layout_test.moc"
