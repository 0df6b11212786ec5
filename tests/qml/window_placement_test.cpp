// A remembered window geometry is brought back inside the screen it opens on.

#include <QTest>

#include "desktop/window/window_placement.h"

// Checks placedWithin row by row: each row gives a wanted rectangle, the screen area and the
// expected result, with one minimum size for all.
class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void placedWithin_data() {
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");
    const QRect screen(0, 0, 1600, 1000);
    QTest::newRow("fits: kept") << QRect(100, 50, 1280, 800) << screen << QRect(100, 50, 1280, 800);
    // The furthest corner that fits is 1600 - 1280 = 320 and 1000 - 800 = 200.
    QTest::newRow("off the right and bottom: moved in")
        << QRect(1000, 700, 1280, 800) << screen << QRect(320, 200, 1280, 800);
    QTest::newRow("off the left and top: moved in") << QRect(-300, -40, 1280, 800) << screen << QRect(0, 0, 1280, 800);
    // Only x changes: 200 + 800 just reaches the bottom edge at 1000.
    QTest::newRow("on a screen that is gone: moved onto this one")
        << QRect(3000, 200, 1280, 800) << screen << QRect(320, 200, 1280, 800);
    QTest::newRow("larger than the screen: shrunk to it")
        << QRect(0, 0, 1280, 800) << QRect(0, 0, 1024, 700) << QRect(0, 0, 1024, 700);
    // The position stays, since 10 + 960 and 10 + 620 still fit.
    QTest::newRow("below the minimum: grown to it") << QRect(10, 10, 300, 200) << screen << QRect(10, 10, 960, 620);
    // The area spans x 1600 to 3520, so limits count from its left edge, not from zero.
    QTest::newRow("a second screen's area keeps its offset")
        << QRect(1700, 100, 1280, 800) << QRect(1600, 0, 1920, 1080) << QRect(1700, 100, 1280, 800);
  }

  void placedWithin() {
    QFETCH(QRect, wanted);
    QFETCH(QRect, area);
    QFETCH(QRect, placed);
    QCOMPARE(kivo::placedWithin(wanted, area, {960, 620}), placed);
  }
};

QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
