// The shared state cell: one load for several readers, the previous value kept
// while reloading, the newest load winning, and errors as display text.

#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

#include "desktop/app/actions.h"
#include "core/support/errors.h"
#include "desktop/providers/async_cell.h"

using kivo::AsyncCell;

// Each test builds its own runner and AsyncCell, starts the first load by reading the cell, then
// waits with the QTRY macros until the result has come back through the event loop. Loaders run on
// another thread, so they touch only atomics and semaphores, and a test that needs a load to hang
// blocks it on a semaphore. A connected valueChanged spy makes a cell watched, which decides
// whether invalidate() reloads at once or waits for a read.
class AsyncCellTest : public QObject {
  Q_OBJECT

 private slots:
  void oneLoadForSeveralReaders() {
    kivo::Actions runner(nullptr);
    std::atomic<int> calls = 0;
    AsyncCell cell([&] { return QVariant(++calls); }, &runner);
    QCOMPARE(calls.load(), 0);  // nothing happens before the first read

    QVERIFY(cell.loading());
    QVERIFY(!cell.value().isValid());
    // Three reads while the load is in flight share it, which is why the counter ends at 1 and not
    // at 3.
    QVERIFY(cell.loading());
    QTRY_VERIFY(!cell.loading());
    QCOMPARE(cell.value(), QVariant(1));
    QCOMPARE(cell.error(), QString());
    QCOMPARE(calls.load(), 1);
  }

  void watchedInvalidateReloadsAndKeepsThePreviousValue() {
    kivo::Actions runner(nullptr);
    QSemaphore gate;
    std::atomic<int> calls = 0;
    AsyncCell cell(
        [&] {
          // One permit lets one load through, so the test decides when each load ends and can look
          // at the cell in between.
          gate.acquire();
          return QVariant(++calls);
        },
        &runner);
    QSignalSpy values(&cell, &AsyncCell::valueChanged);  // a watcher
    cell.value();
    gate.release();
    QTRY_COMPARE(cell.value(), QVariant(1));

    cell.invalidate();
    // A cell that already holds a value reports reloading, not loading, so a screen can keep
    // showing the old value instead of a placeholder.
    QVERIFY(cell.reloading());
    QVERIFY(!cell.loading());
    QTest::qWait(50);
    QCOMPARE(cell.value(), QVariant(1));  // still shown while the loader waits

    gate.release();
    QTRY_VERIFY(!cell.reloading());
    QCOMPARE(cell.value(), QVariant(2));
    // One signal for each new value, 1 and then 2; invalidate() by itself announces none.
    QCOMPARE(values.count(), 2);
  }

  void unwatchedInvalidateWaitsForTheNextRead() {
    kivo::Actions runner(nullptr);
    std::atomic<int> calls = 0;
    AsyncCell cell([&] { return QVariant(++calls); }, &runner);
    cell.value();
    QTRY_VERIFY(!cell.loading());

    // Nothing is connected to this cell, so it is only marked stale: the counter stays at 1
    // through the wait.
    cell.invalidate();
    QTest::qWait(50);
    QCOMPARE(calls.load(), 1);
    QCOMPARE(cell.value(), QVariant(1));  // this read starts the reload
    QVERIFY(cell.reloading());
    QTRY_COMPARE(cell.value(), QVariant(2));
  }

  void invalidatingAnUnreadCellLoadsNothing() {
    kivo::Actions runner(nullptr);
    std::atomic<int> calls = 0;
    AsyncCell cell([&] { return QVariant(++calls); }, &runner);
    // Being watched is not enough: a cell that was never read holds nothing to refresh.
    QSignalSpy values(&cell, &AsyncCell::valueChanged);
    cell.invalidate();
    QTest::qWait(50);
    QCOMPARE(calls.load(), 0);
  }

  void newestLoadWins() {
    kivo::Actions runner(nullptr);
    QSemaphore slowGate;
    std::atomic<bool> slowDone = false;
    // A failed check returns early with the first loader still blocked; this permit lets it end.
    // The guard is declared after the runner and the semaphore, so it acts before they are
    // destroyed.
    const auto releaseOnFailure = qScopeGuard([&] { slowGate.release(); });
    AsyncCell cell(
        [&] {
          slowGate.acquire();
          slowDone = true;
          return QVariant(QStringLiteral("old"));
        },
        &runner);
    QSignalSpy values(&cell, &AsyncCell::valueChanged);
    cell.value();  // the first load blocks
    // The load already running keeps the loader it started with; only the next one uses this.
    cell.setLoader([] { return QVariant(QStringLiteral("new")); });
    cell.invalidate();  // the second one finishes first
    QTRY_COMPARE(cell.value(), QVariant(QStringLiteral("new")));
    QVERIFY(!cell.loading());

    slowGate.release();
    QTRY_VERIFY(slowDone.load());
    // slowDone is set before the old result is delivered, so the wait gives it time to arrive. The
    // single valueChanged shows that it was dropped without a signal.
    QTest::qWait(50);
    QCOMPARE(cell.value(), QVariant(QStringLiteral("new")));
    QCOMPARE(values.count(), 1);
  }

  void failureShowsItsDisplayTextUntilALoadSucceeds() {
    kivo::Actions runner(nullptr);
    std::atomic<bool> fail = true;
    AsyncCell cell(
        [&] {
          if (fail) throw kivo::GeneralError("Project index is corrupted: x");
          return QVariant(7);
        },
        &runner);
    QSignalSpy errors(&cell, &AsyncCell::errorChanged);
    cell.value();
    QTRY_VERIFY(!cell.loading());
    QCOMPARE(cell.error(), QStringLiteral("Exception: Project index is corrupted: x"));
    QVERIFY(!cell.value().isValid());

    fail = false;
    cell.invalidate();
    // After a failed first load the cell has no value, yet a retry counts as reloading, and the
    // old error stays until the retry succeeds.
    QVERIFY(cell.reloading());
    QCOMPARE(cell.error(), QStringLiteral("Exception: Project index is corrupted: x"));
    QTRY_VERIFY(!cell.reloading());
    QCOMPARE(cell.error(), QString());
    QCOMPARE(cell.value(), QVariant(7));
  }

  void resultAfterTheCellIsGoneIsDropped() {
    kivo::Actions runner(nullptr);
    QSemaphore gate;
    std::atomic<bool> done = false;
    auto* cell = new AsyncCell(
        [&] {
          gate.acquire();
          done = true;
          return QVariant(1);
        },
        &runner);
    cell->value();
    // The loader captures only locals of this test, not the cell, so it can finish after the
    // delete.
    delete cell;
    gate.release();
    QTRY_VERIFY(done.load());
    QTest::qWait(20);  // the queued result finds no cell and does nothing
  }
};

QTEST_GUILESS_MAIN(AsyncCellTest)

#include "async_cell_test.moc"
