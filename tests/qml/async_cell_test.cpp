// The shared state cell: one load for several readers, the previous value kept
// while reloading, the newest load winning, and errors as display text.

#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <atomic>

#include "core/support/errors.h"
#include "data/providers/async_cell.h"

using kivo::AsyncCell;

class AsyncCellTest : public QObject {
  Q_OBJECT

 private slots:
  void oneLoadForSeveralReaders() {
    QThreadPool pool;
    std::atomic<int> calls = 0;
    AsyncCell cell([&] { return QVariant(++calls); }, &pool);
    QCOMPARE(calls.load(), 0);  // nothing happens before the first read

    QVERIFY(cell.loading());
    QVERIFY(!cell.value().isValid());
    QVERIFY(cell.loading());
    QTRY_VERIFY(!cell.loading());
    QCOMPARE(cell.value(), QVariant(1));
    QCOMPARE(cell.error(), QString());
    QCOMPARE(calls.load(), 1);
  }

  void watchedInvalidateReloadsAndKeepsThePreviousValue() {
    QThreadPool pool;
    QSemaphore gate;
    std::atomic<int> calls = 0;
    AsyncCell cell(
        [&] {
          gate.acquire();
          return QVariant(++calls);
        },
        &pool);
    QSignalSpy values(&cell, &AsyncCell::valueChanged);  // a watcher
    cell.value();
    gate.release();
    QTRY_COMPARE(cell.value(), QVariant(1));

    cell.invalidate();
    QVERIFY(cell.reloading());
    QVERIFY(!cell.loading());
    QTest::qWait(50);
    QCOMPARE(cell.value(), QVariant(1));  // still shown while the loader waits

    gate.release();
    QTRY_VERIFY(!cell.reloading());
    QCOMPARE(cell.value(), QVariant(2));
    QCOMPARE(values.count(), 2);
  }

  void unwatchedInvalidateWaitsForTheNextRead() {
    QThreadPool pool;
    std::atomic<int> calls = 0;
    AsyncCell cell([&] { return QVariant(++calls); }, &pool);
    cell.value();
    QTRY_VERIFY(!cell.loading());

    cell.invalidate();
    QTest::qWait(50);
    QCOMPARE(calls.load(), 1);
    QCOMPARE(cell.value(), QVariant(1));  // this read starts the reload
    QVERIFY(cell.reloading());
    QTRY_COMPARE(cell.value(), QVariant(2));
  }

  void invalidatingAnUnreadCellLoadsNothing() {
    QThreadPool pool;
    std::atomic<int> calls = 0;
    AsyncCell cell([&] { return QVariant(++calls); }, &pool);
    QSignalSpy values(&cell, &AsyncCell::valueChanged);
    cell.invalidate();
    QTest::qWait(50);
    QCOMPARE(calls.load(), 0);
  }

  void newestLoadWins() {
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    QSemaphore slowGate;
    const auto releaseOnFailure = qScopeGuard([&] { slowGate.release(); });
    AsyncCell cell(
        [&] {
          slowGate.acquire();
          return QVariant(QStringLiteral("old"));
        },
        &pool);
    QSignalSpy values(&cell, &AsyncCell::valueChanged);
    cell.value();  // the first load blocks
    cell.setLoader([] { return QVariant(QStringLiteral("new")); });
    cell.invalidate();  // the second one finishes first
    QTRY_COMPARE(cell.value(), QVariant(QStringLiteral("new")));
    QVERIFY(!cell.loading());

    slowGate.release();
    pool.waitForDone();
    QTest::qWait(50);
    QCOMPARE(cell.value(), QVariant(QStringLiteral("new")));
    QCOMPARE(values.count(), 1);
  }

  void failureShowsItsDisplayTextUntilALoadSucceeds() {
    QThreadPool pool;
    std::atomic<bool> fail = true;
    AsyncCell cell(
        [&] {
          if (fail) throw kivo::GeneralError("Project index is corrupted: x");
          return QVariant(7);
        },
        &pool);
    QSignalSpy errors(&cell, &AsyncCell::errorChanged);
    cell.value();
    QTRY_VERIFY(!cell.loading());
    QCOMPARE(cell.error(), QStringLiteral("Exception: Project index is corrupted: x"));
    QVERIFY(!cell.value().isValid());

    fail = false;
    cell.invalidate();
    QVERIFY(cell.reloading());
    QCOMPARE(cell.error(), QStringLiteral("Exception: Project index is corrupted: x"));
    QTRY_VERIFY(!cell.reloading());
    QCOMPARE(cell.error(), QString());
    QCOMPARE(cell.value(), QVariant(7));
  }

  void resultAfterTheCellIsGoneIsDropped() {
    QThreadPool pool;
    QSemaphore gate;
    auto* cell = new AsyncCell(
        [&] {
          gate.acquire();
          return QVariant(1);
        },
        &pool);
    cell->value();
    delete cell;
    gate.release();
    pool.waitForDone();
    QTest::qWait(20);  // the queued result finds no cell and does nothing
  }
};

QTEST_GUILESS_MAIN(AsyncCellTest)

#include "async_cell_test.moc"
