/*
 * Carries each scan across threads: requestScan takes a generation on the interface thread, a
 * worker runs the scanner, and the outcome is posted back to applyScan and then scanEnded. Scan
 * workers hold copies of the id, the scanner and the shared block, and touch the controller only
 * in functions posted to the interface thread. start() comes first and needs the project id set;
 * it leads to beginWatching, which subscribes to the watcher and requests the opening scan.
 * Events, timers and application activation then all lead back to requestScan.
 */
#include "project_watch_controller.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>

#include <atomic>
#include <utility>

#include "core/support/errors.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "domain/services/ignored_files.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/working_folder_scan.h"
#include "domain/workflows/project_screen_opening.h"
#include "domain/workflows/uncommitted_flag.h"
#include "project_screen_texts.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"

namespace kivo {

// What the workers of one screen read: the screen's scan generation and
// whether the screen still exists.
struct ProjectWatchController::Shared {
  // Raised on the interface thread by requestScan and compared on workers, hence atomic.
  std::atomic<std::uint64_t> generation{0};
  std::atomic<bool> alive{true};

  // After requests 4 and 5, current(4) is false and current(5) true; once the controller is gone
  // both are false.
  bool current(std::uint64_t g) const { return alive && generation == g; }
};

namespace {

// Calls `callback` on the interface thread unless `target` is gone by then.
template <class Callback>
void postTo(const QPointer<QObject>& target, Callback callback) {
  // Posted to the application object, not to `target`, so a worker never dereferences a target
  // that may be going away; the check and the call then run together on the interface thread.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [target, callback = std::move(callback)]() mutable {
        if (target) callback();
      },
      Qt::QueuedConnection);
}

}  // namespace

// The null runner is resolved on first use in runQuietly, because QML has not yet tied the object
// to its engine during construction.
ProjectWatchController::ProjectWatchController(QObject* parent) : ProjectWatchController({}, nullptr, parent) {}

ProjectWatchController::ProjectWatchController(Scanner scanner, Actions* runner, QObject* parent)
    : QObject(parent),
      scanner_(scanner ? std::move(scanner) : Scanner([](const ProjectModel& project) {
        return scanAgainstCurrentVersion(appVault(), project);
      })),
      runner_(runner),
      shared_(std::make_shared<Shared>()),
      watcher_(std::make_shared<FileWatcherService>()) {
  // Each start() begins the countdown again, so events at 0, 300 and 600 ms give one rescan, at
  // 1100 ms.
  debounce_.setSingleShot(true);
  debounce_.setInterval(kDebounceMs);
  connect(&debounce_, &QTimer::timeout, this, [this] {
    // The events may have brought a directory that was one watch too many.
    setLimitation(watcher_->limitation());
    rescan();
  });
  // Single shot as well: scanEnded arms it again after each rescan while the watch is limited.
  periodic_.setSingleShot(true);
  periodic_.setInterval(kPeriodicRescanMs);
  connect(&periodic_, &QTimer::timeout, this, &ProjectWatchController::rescan);
  // Under a plain QCoreApplication the cast gives null and there are no activation rescans.
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(application, &QGuiApplication::applicationStateChanged, this,
            &ProjectWatchController::onApplicationStateChanged);
  }
}

ProjectWatchController::~ProjectWatchController() {
  // Cleared before anything else, so workers still queued skip their scan or flag update.
  shared_->alive = false;
  subscription_.cancel();
  // Stopping waits for the watcher's thread; the screen does not. Without a
  // runner nothing ever ran, so there is no thread to wait for.
  if (runner_) {
    // The closure takes over this object's reference, which keeps the watcher in existence until
    // dispose() has run on the worker.
    runQuietly([watcher = std::move(watcher_)] { watcher->dispose(); });
  } else {
    watcher_->dispose();
  }
}

void ProjectWatchController::runQuietly(std::function<void()> work, ChangeScope scope) {
  // Made by QML, the controller runs its work through its engine's Actions.
  if (!runner_) runner_ = Actions::of(qmlEngine(this));
  runner_->run(
      [work = std::move(work)] {
        // Catching here makes the runner see a normal return even when `work` threw.
        try {
          work();
        } catch (...) {
          // Rescans and the opening checks report nothing.
        }
        return QVariant();
      },
      nullptr, {}, scope, projectId_);
}

void ProjectWatchController::setProjectId(const QString& id) {
  if (id == projectId_) return;
  // Setting the id starts no work; start() and later rescans read it when they queue theirs.
  projectId_ = id;
  emit projectIdChanged();
}

int ProjectWatchController::changeCount() const {
  return summary_ ? static_cast<int>(summary_->totalChanged()) : 0;
}

QString ProjectWatchController::ignoredText() const {
  return summary_ ? QString::fromStdString(ignoredFilesLine(summary_->ignored)) : QString();
}

// Wraps the shared pointer, so handing the summary to QML does not copy its file lists.
QVariant ProjectWatchController::summary() const { return QVariant::fromValue(summary_); }

void ProjectWatchController::start() {
  const std::string id = projectId_.toStdString();
  const QPointer<QObject> self(this);
  runQuietly([self, id, watcher = watcher_] {
    const WatchStart start = startWatchingWorkingFolder(ProjectRepository(appVault()), *watcher, id);
    switch (start.outcome) {
      case WatchStart::Outcome::unknownProject:
        // Nothing is posted, so hasSummary stays false for an unknown project.
        return;
      case WatchStart::Outcome::folderMissing:
        // Nothing to watch or check: the folder reads as clean.
        postTo(self, [self] {
          auto* controller = static_cast<ProjectWatchController*>(self.data());
          // An empty summary rather than a null one, so hasSummary becomes true with a count of 0.
          controller->summary_ = std::make_shared<const ChangeSummary>();
          emit controller->summaryChanged();
        });
        return;
      case WatchStart::Outcome::started:
        // A watch that failed to start arrives here too: the failure becomes the limitation text
        // and the scan still goes ahead.
        postTo(self, [self, failure = start.failure] {
          static_cast<ProjectWatchController*>(self.data())->beginWatching(failure);
        });
        return;
    }
  });
}

void ProjectWatchController::beginWatching(const std::string& startFailure) {
  // Subscribing before the scan is requested lets a change made during that scan trigger another
  // one.
  subscription_ = watcher_->subscribe([this] {
    // On the watcher's thread; the subscription is cancelled before this
    // object goes, and events queued for it die with it.
    QMetaObject::invokeMethod(this, [this] { debounce_.start(); }, Qt::QueuedConnection);
  });
  watching_ = watcher_->isWatching();
  if (watching_) emit watchingChanged();
  // The reason the start failed takes precedence over the watcher's own limitation.
  setLimitation(startFailure.empty() ? watcher_->limitation() : startFailure);

  const std::string id = projectId_.toStdString();
  const QPointer<QObject> self(this);
  // The integrity check rides on the opening scan's worker, after the scan, so it does not delay
  // the first summary.
  requestScan([self, id, shared = shared_] {
    const IntegrityReport report = SnapshotIntegrity(SnapshotSettings(appVault())).verifyIntegrity(id);
    // Tests `alive` and not the generation: a later rescan does not make the integrity result
    // stale.
    if (report.isValid() || !shared->alive) return;
    const QString text = toQString(integrityWarningText(report.problems.size()));
    postTo(self, [self, text] { emit static_cast<ProjectWatchController*>(self.data())->integrityWarning(text); });
  });
}

void ProjectWatchController::rescan() { requestScan({}); }

void ProjectWatchController::onApplicationStateChanged(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive) rescan();
}

void ProjectWatchController::requestScan(std::function<void()> afterwards) {
  // Raised before the work is queued, so every earlier scan is outdated from this moment.
  const std::uint64_t generation = ++shared_->generation;
  emit rescanRequested();
  const std::string id = projectId_.toStdString();
  const QPointer<QObject> self(this);
  runQuietly([self, id, generation, shared = shared_, scanner = scanner_, afterwards = std::move(afterwards)] {
    try {
      // A request overtaken before its worker starts does no file work: if 8 is requested while 7
      // still waits, 7 gives nullopt.
      const auto scan =
          shared->current(generation) ? scanProject(ProjectRepository(appVault()), id, scanner) : std::nullopt;
      if (scan) {
        postTo(self, [self, generation, scan = *scan] {
          static_cast<ProjectWatchController*>(self.data())->applyScan(generation, scan);
        });
      }
    } catch (...) {
      // The previous summary stays.
    }
    // Posted after any applyScan from the same worker, so the queue delivers the summary first. It
    // is also posted after a failure or a skipped scan, which keeps the periodic rescans going.
    postTo(self, [self, generation] { static_cast<ProjectWatchController*>(self.data())->scanEnded(generation); });
    if (afterwards) afterwards();
  });
}

void ProjectWatchController::applyScan(std::uint64_t generation, const ProjectScan& scan) {
  // Checked again here because a newer request may have come in while this result waited in the
  // queue.
  if (!shared_->current(generation)) return;
  summary_ = std::make_shared<const ChangeSummary>(scan.changes);
  emit summaryChanged();

  if (!scan.flagIsStale()) return;
  const QPointer<QObject> self(this);
  // The write is a job of its own because this method runs on the interface thread, and only this
  // job needs the projectRecord scope that reloads cells.
  runQuietly(
      [self, generation, shared = shared_, scan] {
        // A newer rescan will judge the flag itself, so this one leaves it alone.
        if (!shared->current(generation)) return;
        if (storeScannedFlag(ProjectRepository(appVault()), scan)) {
          postTo(self, [self] { emit static_cast<ProjectWatchController*>(self.data())->recordUpdated(); });
        }
      },
      ChangeScope::projectRecord);
}

// Only the latest generation arms the timer, as an overtaken scan has a successor that will. A
// rescan that takes 8 s is followed by the next one 13 s after it began.
void ProjectWatchController::scanEnded(std::uint64_t generation) {
  // Counting from the end keeps slow rescans from piling up.
  if (!limitationText_.isEmpty() && shared_->generation == generation) periodic_.start();
}

void ProjectWatchController::setLimitation(const std::string& reason) {
  const QString text = toQString(liveUpdatesLimitedText(reason));
  // Keeps repeated calls with the same reason, one per debounce, from emitting. When the text
  // becomes empty, a timer already armed still fires once, but scanEnded does not arm it again.
  if (text == limitationText_) return;
  limitationText_ = text;
  emit limitationTextChanged();
}

}  // namespace kivo
