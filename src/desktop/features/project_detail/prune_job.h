#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "desktop/app/confirmed_job.h"
#include "domain/workflows/prune_request.h"

namespace kivo {

// One prune of the project screen (a ConfirmedJob). The request is one of
// `keep` (keep the newest n versions), `olderThanDays` (remove those older
// than n days) or `versions` (delete these, in this order), whichever was
// set last. A preview that deletes nothing prunes at once; a refusal is the
// request's (e.g. "Enter a whole number above 0."); the notice is
// "Kept newest 5 versions.", "Removed versions older than 1 day." or
// "Removed 2 versions.".
class PruneJob : public ConfirmedJob {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qint64 keep READ count WRITE setKeep)
  Q_PROPERTY(qint64 olderThanDays READ count WRITE setOlderThanDays)
  Q_PROPERTY(QStringList versions READ versions WRITE setVersions)

 public:
  explicit PruneJob(QObject* parent = nullptr);

  qint64 count() const { return request_.count; }
  void setKeep(qint64 keep);
  void setOlderThanDays(qint64 days);
  QStringList versions() const;
  void setVersions(const QStringList& versions);

 protected:
  Asking asking() const override;
  Running running() const override;

 private:
  QString notice() const;

  PruneRequest request_;
};

}  // namespace kivo
