// Overdue and nearly due goals reach a notification service on a private
// session bus, each once, and only while the switch is on.

#include <QDBusConnection>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

#include "core/vault/vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/app/desktop_notifier.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/create_project.h"

// A stand-in for the desktop's notification service: records each Notify.
class NotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // The parts of a Notify call that the test compares; the last two come from the hints, and a
  // missing urgency would read as 0.
  struct Received {
    QString summary;
    QString body;
    int urgency;
    QString desktopEntry;
  };
  QList<Received> received;

 public slots:
  // The parameter types and their order form the D-Bus signature, so they must match what callers
  // of Notify send, even for the arguments ignored here.
  uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body, const QStringList&,
              const QVariantMap& hints, int) {
    received.append({summary, body, hints.value("urgency").toInt(), hints.value("desktop-entry").toString()});
    // The list has just grown, so the ids handed out are 1, 2, 3 and never 0.
    return static_cast<uint>(received.size());
  }
};

// Starts a dbus-daemon of its own, so no message reaches the user's desktop. One connection to it
// plays the service and another the app; the notifier reads goals from a vault with a fixed clock,
// sends over the bus, and the recorded calls are compared. The single test is one sequence: later
// steps depend on what the notifier has already sent.
class DesktopNotifierTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  QProcess bus_;
  QString address_;
  std::unique_ptr<kivo::Vault> vault_;

 private slots:
  void initTestCase() {
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    // Skipping in initTestCase() skips the tests of the class as well.
    if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed: no private session bus to test against");
    // With --nofork the daemon stays the direct child of bus_, so kill() reaches it;
    // --print-address makes it write the address to its output.
    bus_.start(daemon, {"--session", "--nofork", "--print-address"});
    // Without this wait readLine() could return an empty line before the daemon has written its
    // address.
    QVERIFY(bus_.waitForReadyRead(5000));
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    QVERIFY(!address_.isEmpty());
  }

  void cleanupTestCase() {
    bus_.kill();
    // Waits for the end, so that the QProcess is not destroyed while its process still runs.
    bus_.waitForFinished();
  }

  void deadlinesAreSentOnceWhileSwitchedOn() {
    // Noon of a fixed day, so "today" and "tomorrow" are certain.
    const auto noon = kivo::LocalDateTime::fromParts(2027, 3, 10, 12);
    // The vault's clock always returns noon of March 10, 2027, so the outcome doesn't depend on
    // the day the test runs.
    vault_ = kivo::Vault::open(kivo::VaultOptions{
        .root = home_.filePath("vault").toStdString(), .lockWait = {}, .pool = {}, .clock = [noon] { return noon; }});
    const QString work = home_.filePath("work");
    QDir().mkpath(work);
    QFile file(work + "/readme.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("plan");
    file.close();
    const kivo::ProjectRepository repository(*vault_);
    const kivo::ProjectModel project = kivo::createProject(repository, kivo::SnapshotSettings(*vault_),
                                                           {.name = "Thesis", .location = work.toStdString()});
    const auto goal = [&](const char* id, const char* title, kivo::LocalDateTime deadline, kivo::GoalStatus status) {
      kivo::GoalModel made;
      made.id = id;
      made.title = title;
      made.status = status;
      made.deadline = deadline;
      made.createdAt = noon;
      return made;
    };
    const auto days = [](int n) { return std::chrono::hours(24 * n); };
    const auto today = noon.startOfDay();
    // Seen from March 10: "a" was due on the 9th and is overdue, "b" is due on the 11th and is
    // upcoming, "c" on the 15th is too far off, and "d" is past its date but completed. Two
    // messages are expected.
    repository.saveGoals(project.id, {goal("a", "Draft chapter", today - days(1), kivo::GoalStatus::open),
                                      goal("b", "Send to advisor", today + days(1), kivo::GoalStatus::inProgress),
                                      goal("c", "Print", today + days(5), kivo::GoalStatus::open),
                                      goal("d", "Outline", today - days(3), kivo::GoalStatus::completed)});

    NotificationService service;
    // The connection names differ because Qt keeps connections by name; "service" and "app" are
    // thus two separate peers on the bus.
    QDBusConnection serviceBus = QDBusConnection::connectToBus(address_, "service");
    // The name and the object are registered before the notifier is switched on, so its first
    // message finds a receiver.
    QVERIFY(serviceBus.registerService("org.freedesktop.Notifications"));
    QVERIFY(serviceBus.registerObject("/org/freedesktop/Notifications", &service, QDBusConnection::ExportAllSlots));

    kivo::Actions actions(nullptr);
    kivo::DesktopNotifier notifier(&actions, *vault_, QDBusConnection::connectToBus(address_, "app"));
    QSignalSpy checked(&notifier, &kivo::DesktopNotifier::checked);
    notifier.check();  // switched off: nothing is looked at
    QCOMPARE(checked.count(), 0);

    // Switching on runs a check by itself; no call to check() is needed for the first round.
    notifier.setEnabled(true);
    QTRY_COMPARE(checked.count(), 1);
    // Taking the entry empties the spy, so the next wait for a count of 1 means the next round.
    QCOMPARE(checked.takeFirst().first().toInt(), 2);
    QTRY_COMPARE(service.received.size(), 2);
    QCOMPARE(service.received[0].summary, QString("Overdue: Draft chapter"));
    QCOMPARE(service.received[0].body, QString("Thesis \u2014 Deadline passed on Mar 9, 2027."));
    // The overdue goal goes out with urgency 2, the upcoming one further down with 1.
    QCOMPARE(service.received[0].urgency, 2);
    QCOMPARE(service.received[0].desktopEntry, QString("io.kivo.kivo"));
    QCOMPARE(service.received[1].summary, QString("Upcoming: Send to advisor"));
    QCOMPARE(service.received[1].urgency, 1);

    // The same deadlines are not sent again.
    notifier.check();
    QTRY_COMPARE(checked.count(), 1);
    QCOMPARE(checked.takeFirst().first().toInt(), 0);
    QCOMPARE(service.received.size(), 2);

    // A failure of unattended work is said once however often it repeats.
    notifier.notifyFailure("Checkpoint failed", "Thesis: the folder is gone");
    notifier.notifyFailure("Checkpoint failed", "Thesis: the folder is gone");
    // Two deadlines plus one failure make 3; the second, identical call adds nothing.
    QTRY_COMPARE(service.received.size(), 3);
    QCOMPARE(service.received[2].summary, QString("Checkpoint failed"));
    QCOMPARE(service.received[2].urgency, 2);

    notifier.setEnabled(false);
    notifier.check();
    // A text not sent before, so it is the switch that holds it back and not the check for
    // repeats.
    notifier.notifyFailure("Checkpoint failed", "another");
    QTest::qWait(50);
    QCOMPARE(checked.count(), 0);
    QCOMPARE(service.received.size(), 3);
  }
};

QTEST_GUILESS_MAIN(DesktopNotifierTest)
#include "desktop_notifier_test.moc"
