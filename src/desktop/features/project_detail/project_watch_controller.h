#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <string>

#include "data/models/project_model.h"
#include "desktop/providers/change_scope.h"
#include "domain/services/change_detection_service.h"
#include "domain/services/file_watcher_service.h"
#include "domain/workflows/uncommitted_flag.h"
#include "shared_change_summary.h"

namespace kivo {

class Actions;

// Keeps the project screen's picture of a working folder current: watches the
// folder, rescans it 500 ms after the last file-system event, when the
// application returns to the foreground and on request, and brings the stored
// record's change flag in line with what the scan found. When the platform's
// limits leave part of the folder unwatched, or no watch can start at all, it
// says so (limitationText) and also rescans kPeriodicRescanMs after each
// rescan has ended, for as long as it lives.
//
// Every rescan takes the next scan generation; a rescan applies its summary,
// and rewrites the record, only while no later rescan has been requested, so
// overlapping rescans end with the later one's result whichever finishes
// last. The record is rewritten only when its flag disagrees with the scan
// and its current version is still the one scanned against (a commit or
// rollback meanwhile wins). Scan failures are swallowed: the previous summary
// stays.
//
// The scans, the record update and the opening integrity check run through
// Actions::run (the QML engine's Actions when made by QML); their results
// are dropped once this object is gone. A record update reloads the cells
// showing the record. Destruction stops the watcher without waiting for it.
//
// Interface thread only (the watcher's signals are re-posted to it).
class ProjectWatchController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY projectIdChanged)
  // A scan has been applied (false until the first one).
  Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged)
  // Added + modified + deleted files of the applied scan, 0 without one.
  Q_PROPERTY(int changeCount READ changeCount NOTIFY summaryChanged)
  // What the ignore rules left out of the applied scan ("14 files not tracked
  // (build/, *.log …) — see .vaultignore"), or empty.
  Q_PROPERTY(QString ignoredText READ ignoredText NOTIFY summaryChanged)
  // The applied summary as an opaque SharedChangeSummary for ChangeListModel
  // (a null one before the first scan).
  Q_PROPERTY(QVariant summary READ summary NOTIFY summaryChanged)
  // The folder is being watched.
  Q_PROPERTY(bool watching READ watching NOTIFY watchingChanged)
  // "Live updates limited: " and why part of the folder is not watched (a
  // limit of the platform, or why the watch could not start), or empty while
  // the whole folder is watched.
  Q_PROPERTY(QString limitationText READ limitationText NOTIFY limitationTextChanged)

 public:
  // How long after the last file-system event the rescan starts.
  static constexpr int kDebounceMs = 500;
  // While the watch is limited: how long after a rescan ends the next one
  // starts. The digest cache keeps a rescan of unchanged files cheap.
  static constexpr int kPeriodicRescanMs = 5000;

  // Compares the project's working folder with its current version; runs on
  // a worker thread and throws on failure.
  using Scanner = WorkingFolderScanner;

  explicit ProjectWatchController(QObject* parent = nullptr);
  // Scans through `scanner` (the change detection when empty) and runs its
  // work through `runner`, which must outlive this object.
  ProjectWatchController(Scanner scanner, Actions* runner, QObject* parent);
  ~ProjectWatchController() override;

  QString projectId() const { return projectId_; }
  void setProjectId(const QString& id);
  bool hasSummary() const { return summary_ != nullptr; }
  int changeCount() const;
  QString ignoredText() const;
  QVariant summary() const;
  bool watching() const { return watching_; }
  QString limitationText() const { return limitationText_; }

  // Loads the project; unless it is unknown or its folder is missing (then
  // the summary becomes empty and nothing is watched), watches the folder,
  // scans it and then checks the integrity of its snapshots, reporting
  // problems through integrityWarning. Call once.
  Q_INVOKABLE void start();

  // Requests a rescan with the next scan generation.
  Q_INVOKABLE void rescan();

 signals:
  void projectIdChanged();
  void summaryChanged();
  void watchingChanged();
  void limitationTextChanged();
  // A rescan was requested (before any file work).
  void rescanRequested();
  // A rescan rewrote the stored change flag (the cells showing the record
  // reload by themselves).
  void recordUpdated();
  // The opening integrity check found problems; `text` is the notice.
  void integrityWarning(const QString& text);

 private:
  struct Shared;

  // Runs `work` through the runner; a failure ends it silently. When it
  // ends, the cells of `scope` of the project reload.
  void runQuietly(std::function<void()> work, ChangeScope scope = ChangeScope::nothing);
  void onApplicationStateChanged(Qt::ApplicationState state);
  // `startFailure`: why the watch could not start, or empty.
  void beginWatching(const std::string& startFailure);
  // Requests a rescan; `afterwards` runs on the worker once it has ended,
  // whatever its outcome.
  void requestScan(std::function<void()> afterwards);
  void applyScan(std::uint64_t generation, const ProjectScan& scan);
  void scanEnded(std::uint64_t generation);
  void setLimitation(const std::string& reason);

  Scanner scanner_;
  QPointer<Actions> runner_;
  std::shared_ptr<Shared> shared_;  // read by workers after this object is gone
  std::shared_ptr<FileWatcherService> watcher_;
  FileWatcherService::Subscription subscription_;
  QTimer debounce_;
  QTimer periodic_;  // the next rescan while limited
  QString projectId_;
  SharedChangeSummary summary_;
  bool watching_ = false;
  QString limitationText_;
};

}  // namespace kivo
