#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "desktop/app/work_task.h"

class QJSEngine;
class QQmlEngine;

namespace kivo {

class Actions;
class ProjectRepository;
struct SnapshotSettings;

// The workflows of the project screen and its dialogs, as the QML singleton
// `ProjectActions`. The actions that ask before they run are jobs of their
// own (PruneJob, CleanWorkingTreeJob, RollbackJob, RestoreFilesJob,
// DeleteProjectJob, RestoreBackupJob; see ConfirmedJob), and so is the
// commit (CommitJob).
//
// Methods that take a `callback` run their workflow on a worker through
// Actions::run and call `callback(error, result)` on the interface thread,
// those that take a `task` report their progress there and stop when it is
// cancelled (it may be null),
// with `error` the display text of a failure (the bare message for a refused
// input) or empty. Workflows take the project's id and read its record from
// the vault; those that change the vault name what they change to
// Actions::run, so the cells showing it reload before the callback runs.
// The other methods are pure and answer at once.
//
// Interface thread only. One instance per QML engine, owned by the engine.
class ProjectActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // `runner` must outlive this object.
  explicit ProjectActions(Actions* runner, QObject* parent = nullptr);
  ~ProjectActions() override;
  static ProjectActions* create(QQmlEngine* qmlEngine, QJSEngine* engine);

  // --- Texts and rules (pure) ---

  // "<n> change(s) detected in the working folder." with the plural unless n is 1.
  Q_INVOKABLE QString changesBannerText(int changedFiles) const;
  // The version after `current` for the increment "patch", "minor" or
  // "major"; empty when `current` is not a valid version.
  Q_INVOKABLE QString nextVersion(const QString& current, const QString& bump) const;
  // The increment after checking a goal of `type` and `priority` (stored
  // names) to complete: "patch" becomes "minor" for a new feature, a
  // refactor or a critical goal.
  Q_INVOKABLE QString bumpAfterCheckingGoal(const QString& bump, const QString& type, const QString& priority) const;
  // "A commit message is required." for a blank message, else empty.
  Q_INVOKABLE QString commitMessageError(const QString& message) const;
  // The file the export's save dialog proposes: the project's name with
  // spaces replaced by "_" and ".kivo.zip" ("My App" gives My_App.kivo.zip),
  // in the home directory.
  Q_INVOKABLE QUrl proposedExportFile(const QString& projectName) const;
  // A count typed into a number field: { value } for a whole number above 0,
  // else { error } ("Enter a whole number above 0.").
  Q_INVOKABLE QVariantMap parseCountAboveZero(const QString& text) const;
  // Opens the folder in the desktop's file manager, without a shell; the
  // outcome is not reported.
  Q_INVOKABLE void openFolder(const QString& path) const;

  // --- Maintenance ---

  // Result: an IntegrityOutcome (summary, valid).
  Q_INVOKABLE void integrityCheck(const QString& projectId, kivo::WorkTask* task, const QJSValue& callback);
  // Repairs the damaged stored files from any copy that holds their recorded
  // digest. Result: a RepairOutcome (summary, remaining).
  Q_INVOKABLE void repair(const QString& projectId, const QJSValue& callback);
  // Result: the readable size, a line feed, "<n> files in the Kivo vault.".
  Q_INVOKABLE void diskUsage(const QString& projectId, const QJSValue& callback);
  // The backups of uncommitted work, newest first. Result: a list of
  // BackupValue.
  Q_INVOKABLE void listBackups(const QString& projectId, const QJSValue& callback);
  Q_INVOKABLE void deleteBackup(const QString& projectId, const QString& backupId, const QJSValue& callback);
  // Writes the export archive to `destination` (a file URL or a local
  // path), exactly there. Result: the local path written.
  Q_INVOKABLE void exportProject(const QString& projectId, const QUrl& destination, kivo::WorkTask* task,
                                 const QJSValue& callback);
  // Result: the version maps, ascending.
  Q_INVOKABLE void listVersions(const QString& projectId, const QJSValue& callback);

 private:
  Actions* runner_;
  std::shared_ptr<const ProjectRepository> repository_;
  std::shared_ptr<const SnapshotSettings> versions_;
};

}  // namespace kivo
