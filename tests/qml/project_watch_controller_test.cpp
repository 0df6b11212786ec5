// The project screen's watcher: debounced rescans after file-system events,
// the scan generation (the later rescan wins), the stored change flag,
// folders too big to watch whole, and projects that cannot be watched.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

#include "desktop/app/app_vault.h"
#include "core/filesystem/directory_watcher.h"
#include "core/vault/vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/create_project.h"
#include "project_watch_controller.h"

using kivo::ChangeSummary;
using kivo::DirectoryWatcher;
using kivo::FileChange;
using kivo::FileChangeType;
using kivo::ProjectModel;
using kivo::ProjectRepository;
using kivo::ProjectWatchController;

namespace {

// Drives ProjectWatchController over real project folders, with the built-in scan or with a
// scanner scripted by the test. A file event, a return to the foreground or a direct rescan() asks
// for a scan; its result becomes the summary and, where it disagrees with the stored change flag,
// rewrites the record. Scripted scanners block on semaphores to fix the order of events, which
// works because scans run off the test's thread. What they share with the test is held by
// shared_ptr, as a scan can outlive the controller.
const QString kWatchesLimited = QStringLiteral(
    "Live updates limited: the system's limit on watched folders was reached (fs.inotify.max_user_watches)");

// Gives a summary whose change count equals the argument, so a test can tell by the number which
// scan was applied; 0 stands for a clean folder.
ChangeSummary summaryOf(int added) {
  ChangeSummary summary;
  for (int i = 0; i < added; ++i) summary.added.push_back({"file" + std::to_string(i), FileChangeType::added, 1, {}});
  return summary;
}

}  // namespace

class ProjectWatchControllerTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir home_;
  std::unique_ptr<kivo::Vault> vault_;
  kivo::Actions runner_{nullptr};

  ProjectRepository repository() const { return ProjectRepository(*vault_); }

  QString workPath(const QString& name) const { return home_.filePath("work/" + name); }

  static void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  // The file is written before the project is created, so the first version contains it and a scan
  // right afterwards finds no changes.
  ProjectModel createProject(const QString& name) {
    QDir().mkpath(workPath(name));
    write(workPath(name) + "/readme.txt", "hello");
    return kivo::createProject(repository(), kivo::SnapshotSettings(kivo::appVault()),
                               {.name = name.toStdString(), .location = workPath(name).toStdString()});
  }

  // Watchers started until the returned guard goes act as if the platform
  // allowed `count` watches each.
  static auto limitWatches(std::size_t count) {
    DirectoryWatcher::setWatchLimitForTesting(count);
    // Setting 0 ends the limit. The setting is static and affects later watchers too, so the
    // caller has to keep the guard in a variable; a discarded one would end the limit at once.
    return qScopeGuard([] { DirectoryWatcher::setWatchLimitForTesting(0); });
  }

  // An empty scanner leaves the controller with its real scan of the folder. Watching does not
  // begin here: a test calls start() for that, or rescan() for a single scan.
  std::unique_ptr<ProjectWatchController> controllerFor(const ProjectModel& project,
                                                        ProjectWatchController::Scanner scanner = {}) {
    auto controller = std::make_unique<ProjectWatchController>(std::move(scanner), &runner_, nullptr);
    controller->setProjectId(QString::fromStdString(project.id));
    return controller;
  }

 private slots:
  void init() {
    QVERIFY(home_.isValid());
    vault_ = kivo::Vault::open(kivo::VaultOptions::at(home_.filePath(".kivo/ProjectVault").toStdString()));
    kivo::setAppVault(vault_.get());
  }

  void burstOfSavesGivesOneRescanAfterTheLast() {
    const ProjectModel project = createProject("burst");
    auto controller = controllerFor(project);
    QSignalSpy requests(controller.get(), &ProjectWatchController::rescanRequested);
    controller->start();
    QTRY_VERIFY(controller->watching());
    QTRY_VERIFY(controller->hasSummary());
    QCOMPARE(controller->changeCount(), 0);
    // Drops the requests of the opening scan, so the burst is counted from zero.
    requests.clear();

    QElapsedTimer sinceLastSave;
    for (int i = 0; i < 10; ++i) {
      write(workPath("burst") + QString("/note%1.txt").arg(i), "x");
      sinceLastSave.start();
      // The gap of 120 ms is shorter than the debounce of 500 ms, while all ten saves take about
      // 1,200 ms. A delay that was not restarted by each save would run out in the middle and give
      // more than one rescan.
      QTest::qWait(120);
    }
    QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, 3000);
    // The timer starts after the write has returned, slightly later than the file event, so 50 ms
    // are allowed for the difference.
    QVERIFY2(sinceLastSave.elapsed() >= ProjectWatchController::kDebounceMs - 50, "rescans 500 ms after the last save");
    QTRY_COMPARE(controller->changeCount(), 10);
    // Longer than the debounce, so a second rescan still pending would show up in the count.
    QTest::qWait(800);
    QCOMPARE(requests.size(), 1);

    // The scan found changes the record did not know of: the flag is stored.
    QTRY_VERIFY(repository().loadProject(project.id)->hasUncommittedChanges);
  }

  void laterRescanWinsEvenWhenTheEarlierFinishesLast() {
    const ProjectModel project = createProject("race");
    auto firstMayFinish = std::make_shared<QSemaphore>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto controller = controllerFor(project, [firstMayFinish, calls](const ProjectModel&) {
      // The first call sees 0 and blocks until the test releases it; later calls return at once.
      if ((*calls)++ == 0) {
        firstMayFinish->acquire();
        return summaryOf(5);
      }
      return summaryOf(2);
    });
    QSignalSpy applied(controller.get(), &ProjectWatchController::summaryChanged);

    controller->rescan();
    // The second rescan may be asked for once the first scan is inside the scanner. Otherwise the
    // second could take call number 0 and the roles would be swapped.
    QTRY_COMPARE(calls->load(), 1);
    controller->rescan();
    QTRY_COMPARE(applied.size(), 1);
    QCOMPARE(controller->changeCount(), 2);

    firstMayFinish->release();
    // Gives the late result time to arrive. It would set the count to 5 if it were applied, so a
    // count still at 2 shows that it was dropped.
    QTest::qWait(300);
    QCOMPARE(applied.size(), 1);
    QCOMPARE(controller->changeCount(), 2);
  }

  void storedFlagIsRewrittenOnlyWhenTheScanDisagrees() {
    const ProjectModel project = createProject("flag");
    auto changed = std::make_shared<std::atomic<int>>(0);
    auto controller = controllerFor(project, [changed](const ProjectModel&) { return summaryOf(*changed); });
    QSignalSpy updates(controller.get(), &ProjectWatchController::recordUpdated);

    // Agrees with the record: nothing is written.
    const auto before = repository().loadProject(project.id)->lastModifiedAt;
    controller->rescan();
    QTRY_VERIFY(controller->hasSummary());
    // Storing the flag would follow the summary, so the test waits a little longer before it
    // concludes that nothing was written.
    QTest::qWait(200);
    QCOMPARE(updates.size(), 0);
    QVERIFY(repository().loadProject(project.id)->lastModifiedAt == before);

    // Disagrees: the flag is stored and the record's readers are told.
    *changed = 3;
    controller->rescan();
    QTRY_COMPARE(updates.size(), 1);
    QVERIFY(repository().loadProject(project.id)->hasUncommittedChanges);

    // A version change since the scan (a commit elsewhere) wins: nothing written.
    *changed = 0;
    auto scanned = std::make_shared<QSemaphore>();
    auto mayFinish = std::make_shared<QSemaphore>();
    // This scan reports no changes while the stored flag is true, so it would normally clear the
    // flag. The semaphores hold it open while the version moves from 1.0.0 to 1.0.1.
    auto racing = controllerFor(project, [scanned, mayFinish](const ProjectModel&) {
      scanned->release();
      mayFinish->acquire();
      return summaryOf(0);
    });
    QSignalSpy racingUpdates(racing.get(), &ProjectWatchController::recordUpdated);
    racing->rescan();
    // Once the scanner has been entered, the controller has already loaded the project with the
    // old version; an update made sooner might be part of what it read.
    QTRY_VERIFY(scanned->available() == 1);
    repository().updateProject(repository().loadProject(project.id)->copyWith({.currentVersion = "1.0.1"}));
    mayFinish->release();
    // The summary is still applied; what the version change prevents is the write to the record.
    QTRY_VERIFY(racing->hasSummary());
    QTest::qWait(200);
    QCOMPARE(racingUpdates.size(), 0);
    QVERIFY(repository().loadProject(project.id)->hasUncommittedChanges);
  }

  void returningToTheForegroundRescans() {
    const ProjectModel project = createProject("foreground");
    auto controller = controllerFor(project, [](const ProjectModel&) { return summaryOf(0); });
    QSignalSpy requests(controller.get(), &ProjectWatchController::rescanRequested);
    // Sends the application's own signal, so no window has to gain or lose focus. The controller
    // was not started, and the rescan comes all the same.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // Checked without waiting: this rescan is requested at once and does not go through the
    // debounce.
    QCOMPARE(requests.size(), 1);
  }

  void projectsThatCannotBeWatched() {
    // Unknown id: nothing is watched or scanned.
    ProjectModel unknown;
    unknown.id = "no-such-project";
    auto lost = controllerFor(unknown);
    lost->start();
    QTest::qWait(300);
    QVERIFY(!lost->watching());
    QVERIFY(!lost->hasSummary());

    // Working folder removed: reads as clean, nothing watched, no integrity notice.
    const ProjectModel gone = createProject("gone");
    // The record stays in the vault, so unlike the unknown id above this project can be loaded and
    // gets a summary.
    QVERIFY(QDir(workPath("gone")).removeRecursively());
    auto controller = controllerFor(gone);
    QSignalSpy warnings(controller.get(), &ProjectWatchController::integrityWarning);
    controller->start();
    QTRY_VERIFY(controller->hasSummary());
    QCOMPARE(controller->changeCount(), 0);
    QVERIFY(!controller->watching());
    QTest::qWait(300);
    QCOMPARE(warnings.size(), 0);
  }

  void limitedWatchSaysWhyAndRescansPeriodically() {
    // Watched whole: nothing to say, and no rescan without an event.
    auto whole = controllerFor(createProject("whole"));
    whole->start();
    QTRY_VERIFY(whole->watching());
    QTRY_VERIFY(whole->hasSummary());
    QCOMPARE(whole->limitationText(), QString());
    // Attached after the opening scan, so it should stay at zero through the long wait below. It
    // shows that the periodic rescan belongs to limited watching.
    QSignalSpy wholeRequests(whole.get(), &ProjectWatchController::rescanRequested);

    // One watch for a folder with a subdirectory: limited from the start.
    const ProjectModel project = createProject("limited");
    QDir().mkpath(workPath("limited") + "/sub");
    // Set after the first controller has begun watching, so that one stays unlimited. Here the
    // project folder uses the single watch and sub gets none.
    const auto restore = limitWatches(1);
    auto limited = controllerFor(project);
    QSignalSpy texts(limited.get(), &ProjectWatchController::limitationTextChanged);
    limited->start();
    QTRY_COMPARE(limited->limitationText(), kWatchesLimited);
    QVERIFY(limited->watching());
    QTRY_VERIFY(limited->hasSummary());
    QCOMPARE(limited->changeCount(), 0);

    // Nothing reports a file in the unwatched directory; the periodic rescan finds it.
    write(workPath("limited") + "/sub/new.txt", "x");
    // Waits one whole period plus three seconds for the scan itself, as the file may appear just
    // after a periodic rescan.
    QTRY_COMPARE_WITH_TIMEOUT(limited->changeCount(), 1, ProjectWatchController::kPeriodicRescanMs + 3000);
    // The periodic rescans do not announce the same text again.
    QCOMPARE(texts.size(), 1);
    QCOMPARE(wholeRequests.size(), 0);
  }

  void directoryRefusedAfterTheStartLimitsTheWatch() {
    const ProjectModel project = createProject("growing");
    // The project folder takes the first watch, so nothing is limited at the start. Later a takes
    // the second, and a/b is refused.
    const auto restore = limitWatches(2);
    auto controller = controllerFor(project);
    controller->start();
    QTRY_VERIFY(controller->hasSummary());
    QCOMPARE(controller->limitationText(), QString());

    QDir().mkpath(workPath("growing") + "/a/b");
    QTRY_COMPARE(controller->limitationText(), kWatchesLimited);
  }

  void openingIntegrityCheckReportsTheNumberOfProblems() {
    const ProjectModel project = createProject("damaged");
    const QString stored = home_.filePath(QString(".kivo/ProjectVault/projects/%1/versions/1.0.0/files/readme.txt")
                                              .arg(QString::fromStdString(project.id)));
    // Changes the copy kept in the vault, not the working file. The stored content no longer
    // matches what was recorded for 1.0.0, which makes one problem.
    write(stored, "tampered");
    auto controller = controllerFor(project);
    QSignalSpy warnings(controller.get(), &ProjectWatchController::integrityWarning);
    controller->start();
    QTRY_COMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().first().toString(), QStringLiteral("Integrity warning: 1 issue(s) found."));
  }

  void resultsAfterTheScreenClosedAreDropped() {
    const ProjectModel project = createProject("closed");
    auto mayFinish = std::make_shared<QSemaphore>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto controller = controllerFor(project, [mayFinish, calls](const ProjectModel&) {
      ++*calls;
      mayFinish->acquire();
      return summaryOf(4);
    });
    controller->rescan();
    // The controller must go while the scan is running, so the test first waits until the scanner
    // has been entered.
    QTRY_COMPARE(calls->load(), 1);
    controller.reset();
    mayFinish->release();
    // Time for the late result to arrive. Its four changes would set the stored flag if a
    // destroyed controller's scan still counted.
    QTest::qWait(300);
    // The record was not rewritten by the orphaned scan.
    QVERIFY(!repository().loadProject(project.id)->hasUncommittedChanges);
  }
};

// Uses the main function with a GUI application, because the foreground test sends its signals
// through qGuiApp.
QTEST_MAIN(ProjectWatchControllerTest)

#include "project_watch_controller_test.moc"
