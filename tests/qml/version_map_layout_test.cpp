// The version map's geometry and zoom limits, as the Overview tab draws them.

#include <QTest>

#include "version_map_layout.h"

using namespace kivo::version_map;

class VersionMapLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs this table with the test of the same name by the _data suffix; the column names
  // and types must match the QFETCH lines there.
  void canvasWidthTakesTheLargerOfViewAndVersions_data() {
    QTest::addColumn<double>("available");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("width");
    // The view offers 1000 − 40 = 960, so the versions win by just 10.
    QTest::newRow("versions wider: 290 × 3 + 100") << 1000.0 << 3 << 970.0;
    QTest::newRow("view wider: 2000 − 40") << 2000.0 << 3 << 1960.0;
    // One version needs only 290 + 100 = 390, so the view's 960 wins.
    QTest::newRow("one version") << 1000.0 << 1 << 960.0;
    QTest::newRow("thirty versions") << 1000.0 << 30 << 8800.0;
  }
  void canvasWidthTakesTheLargerOfViewAndVersions() {
    QFETCH(double, available);
    QFETCH(int, count);
    QFETCH(double, width);
    QCOMPARE(canvasWidth(available, count), width);
  }

  void boxesAndBaseLine() {
    QCOMPARE(boxX(0), 20.0);
    // Boxes are 290 apart: 20 + 2 × 290 = 600.
    QCOMPARE(boxX(2), 600.0);
    QCOMPARE(lineEndX(1), kLineStartX);  // one version: a line of zero length
    QCOMPARE(lineEndX(3), 720.0);
  }

  void zoomStaysWithinItsLimits() {
    double scale = 1;
    for (int step = 0; step < 20; ++step) scale = zoomedScale(scale, kZoomInFactor);
    QCOMPARE(scale, kMaxScale);
    // Starts from the maximum reached above, so it crosses the whole range down.
    for (int step = 0; step < 20; ++step) scale = zoomedScale(scale, kZoomOutFactor);
    QCOMPARE(scale, kMinScale);
    QCOMPARE(zoomedScale(1, kZoomInFactor), 1.18);
  }

  void wheelDirectionPicksTheFactor() {
    QCOMPARE(wheelZoomFactor(120), kWheelUpFactor);
    QCOMPARE(wheelZoomFactor(-120), kWheelDownFactor);
    // A zero delta counts as down.
    QCOMPARE(wheelZoomFactor(0), kWheelDownFactor);
  }
};

QTEST_APPLESS_MAIN(VersionMapLayoutTest)
#include "version_map_layout_test.moc"
