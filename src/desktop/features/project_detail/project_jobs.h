#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "desktop/app/confirmed_job.h"
#include "domain/workflows/loss_preview.h"

namespace kivo {

// The project screen's actions that ask before they run (see ConfirmedJob
// for the steps and signals; the sequences are those of
// domain/workflows/confirmed_actions.h). Each needs `projectId`.

// Backs up the uncommitted work and restores the current version, after
// asking. Notice: "Working tree restored." and the backup's name when one
// was made.
class CleanWorkingTreeJob : public ConfirmedJob {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit CleanWorkingTreeJob(QObject* parent = nullptr);

 protected:
  Asking asking() const override;
  Running running() const override;
};

// Rolls back to `target`: the question names the versions it discards and
// the working files it changes; it is refused with "Project metadata is
// unavailable." or "That rollback target is no longer available. Refresh
// and choose an earlier snapshot.", and the run fails when another writer
// moved the project on since the question was worked out. Reports to
// `task`; the notice is empty (the screen shows the new version).
class RollbackJob : public ConfirmedJob {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString target MEMBER target_)

 public:
  explicit RollbackJob(QObject* parent = nullptr);

 protected:
  Asking asking() const override;
  Running running() const override;

 private:
  QString target_;
  // Written by the asking work, read by the run once it has ended.
  std::shared_ptr<RollbackPreview> preview_ = std::make_shared<RollbackPreview>();
};

// Restores `paths` (files or folders) of `version` into the working folder,
// after asking; what they replace is backed up first. Notice: "Restored 3
// files from v1.2.0." and the backup's name when one was made.
class RestoreFilesJob : public ConfirmedJob {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString version MEMBER version_)
  Q_PROPERTY(QStringList paths MEMBER paths_)

 public:
  explicit RestoreFilesJob(QObject* parent = nullptr);

 protected:
  Asking asking() const override;
  Running running() const override;

 private:
  QString version_;
  QStringList paths_;
};

// Removes the project from the vault, after asking; the question's check
// box ("Also delete its 3 backups", none without backups) is the answer's
// option: checked, its backups of uncommitted work go too, else they are
// kept in the vault's "kept-backups". The working folder stays. Notice:
// "Project deleted." or "Project deleted. Its backups were kept in
// <folder>.".
class DeleteProjectJob : public ConfirmedJob {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit DeleteProjectJob(QObject* parent = nullptr);

 protected:
  Asking asking() const override;
  Running running() const override;
  ChangeScope changes() const override { return ChangeScope::projectList; }
};

// Brings backup `backupId` back into the working folder (what it replaces is
// backed up first), without asking. Notice: "Restored backup <id>." and the
// new backup's name when one was made.
class RestoreBackupJob : public ConfirmedJob {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString backupId MEMBER backupId_)

 public:
  explicit RestoreBackupJob(QObject* parent = nullptr);

 protected:
  Asking asking() const override;
  Running running() const override;

 private:
  QString backupId_;
};

}  // namespace kivo
