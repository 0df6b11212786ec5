// The action bridge: a worker's result or failure reaches the script
// callback on the interface thread.

#include <QJSEngine>
#include <QTest>
#include <QThread>

#include "app/actions.h"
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
};

QTEST_GUILESS_MAIN(ActionsTest)

#include "actions_test.moc"
