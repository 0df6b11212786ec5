// The action bridge: a worker's result or failure reaches the script
// callback on the interface thread; a task shows a worker's progress and
// carries its Cancel.

#include <QJSEngine>
#include <QTest>
#include <QThread>

#include <atomic>

#include "desktop/app/actions.h"
#include "desktop/app/work_task.h"
#include "core/support/errors.h"

class ActionsTest : public QObject {
  Q_OBJECT

 private slots:
  void callbackReceivesResultOrDisplayText() {
    QJSEngine engine;
    kivo::Actions actions(&engine);
    const QJSValue record = engine.evaluate(
        "var calls = []; (function(error, result) { calls.push({ error: error, result: result }) })");
    QThread* interfaceThread = QThread::currentThread();
    QThread* workerThread = nullptr;

    actions.run(
        [&] {
          workerThread = QThread::currentThread();
          return QVariant(QVariantMap{{"version", "1.1.0"}});
        },
        record);
    actions.run([]() -> QVariant { throw kivo::StateError("There are no selected changes to commit."); }, record);
    actions.run([] { return QVariant(); }, QJSValue());  // no callback: nothing to call

    QTRY_COMPARE(engine.evaluate("calls.length").toInt(), 2);
    QVERIFY(workerThread != nullptr && workerThread != interfaceThread);
    QCOMPARE(engine.evaluate("calls.find(c => c.error === '').result.version").toString(), QStringLiteral("1.1.0"));
    QCOMPARE(engine.evaluate("calls.find(c => c.error !== '').error").toString(),
             QStringLiteral("Bad state: There are no selected changes to commit."));
    QVERIFY(engine.evaluate("calls.find(c => c.error !== '').result").isUndefined());
  }

  // A workflow's change is announced once it has ended, failed or not, and
  // before its callback, so the callback already sees the cells reloading.
  // A gone receiver is not called; read-only work announces nothing.
  void changesAreAnnouncedBeforeTheCallback() {
    kivo::Actions actions(nullptr);
    QStringList events;
    connect(&actions, &kivo::Actions::changed, this, [&](kivo::ChangeScope scope, const QString& id) {
      events.append(QStringLiteral("changed %1 %2").arg(int(scope)).arg(id));
    });
    const auto record = [&](const QString& name) {
      return [&events, name](const QString& error, const QVariant&) { events.append(name + " " + error); };
    };
    QObject receiver;
    auto* gone = new QObject;

    actions.run([]() -> QVariant { throw kivo::StateError("no"); }, &receiver, record("failed"),
                kivo::ChangeScope::project, "p1");
    QTRY_COMPARE(events.size(), 2);
    actions.run([] { return QVariant(); }, gone, record("never"), kivo::ChangeScope::notes, "p2");
    delete gone;
    QTRY_COMPARE(events.size(), 3);
    actions.run([] { return QVariant(); }, &receiver, record("read"));
    QTRY_COMPARE(events.size(), 4);
    QCOMPARE(events, (QStringList{QStringLiteral("changed %1 p1").arg(int(kivo::ChangeScope::project)),
                                  "failed Bad state: no",
                                  QStringLiteral("changed %1 p2").arg(int(kivo::ChangeScope::notes)), "read "}));
  }

  // The worker reports from its own thread; the task shows the latest report
  // of the phase, and cancel() reaches the work's control. A task that goes
  // while its work runs cancels it and is never touched again.
  void taskShowsProgressAndCarriesCancel() {
    kivo::Actions actions(nullptr);
    kivo::WorkTask task;
    QCOMPARE(task.fraction(), -1.0);
    std::atomic<bool> cancelSeen = false;
    bool done = false;
    QObject receiver;
    actions.run(
        [run = kivo::WorkTask::start(&task), &cancelSeen] {
          run->control().onProgress({.phase = "Copying files", .filesDone = 5, .filesTotal = 20,
                                     .bytesDone = 2048, .bytesTotal = 4096});
          while (!run->control().cancelled()) QThread::msleep(5);
          cancelSeen = true;
          return QVariant();
        },
        &receiver, [&](const QString&, const QVariant&) { done = true; });
    QTRY_COMPARE(task.phase(), QStringLiteral("Copying files"));
    QCOMPARE(task.fraction(), 0.5);  // by bytes when the phase counts them
    QVERIFY2(task.detail().startsWith(QStringLiteral("5/20 files")), qPrintable(task.detail()));
    task.cancel();
    QVERIFY(task.cancelling());
    QTRY_VERIFY(done);
    QVERIFY(cancelSeen);

    auto* gone = new kivo::WorkTask;
    std::atomic<bool> stopped = false;
    actions.run(
        [run = kivo::WorkTask::start(gone), &stopped] {
          while (!run->control().cancelled()) QThread::msleep(5);
          run->control().onProgress({.phase = "late", .filesDone = 0, .filesTotal = 0, .bytesDone = 0,
                                     .bytesTotal = 0});
          stopped = true;
          return QVariant();
        },
        &receiver, [](const QString&, const QVariant&) {});
    delete gone;
    QTRY_VERIFY(stopped);
  }
};

QTEST_GUILESS_MAIN(ActionsTest)

#include "actions_test.moc"
