#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "desktop/providers/model_variants.h"
#include "domain/workflows/backups.h"

namespace kivo {

// One backup of uncommitted work as the backups dialog lists it: `id` (its
// folder's name), `createdAt` (a date, or null when its manifest cannot be
// read), `baseVersion`, the counts `added`, `modified` and `deleted`,
// `checkpoint` (taken on a timer) and `problem`, empty or why it cannot be
// read or restored whole.
struct BackupValue {
  Q_GADGET
  QML_VALUE_TYPE(backupValue)
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QVariant createdAt MEMBER createdAt)
  Q_PROPERTY(QString baseVersion MEMBER baseVersion)
  Q_PROPERTY(qint64 added MEMBER added)
  Q_PROPERTY(qint64 modified MEMBER modified)
  Q_PROPERTY(qint64 deleted MEMBER deleted)
  Q_PROPERTY(bool checkpoint MEMBER checkpoint)
  Q_PROPERTY(QString problem MEMBER problem)

 public:
  QString id;
  QVariant createdAt;
  QString baseVersion;
  qint64 added = 0;
  qint64 modified = 0;
  qint64 deleted = 0;
  bool checkpoint = false;
  QString problem;

  static BackupValue of(const BackupSummary& backup) {
    return {toQString(backup.id),
            dateOrNull(backup.createdAt),
            toQString(backup.baseVersion),
            qint64(backup.added),
            qint64(backup.modified),
            qint64(backup.deleted),
            backup.checkpoint,
            toQString(backup.problem.value_or(""))};
  }
};

}  // namespace kivo
