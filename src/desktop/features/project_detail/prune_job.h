#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "desktop/providers/confirmation_value.h"
#include "domain/workflows/prune_request.h"

namespace kivo {

// One prune of the project screen, from its preview to its end, so that the
// screen only presents it. The request is one of `keep` (keep the newest n
// versions), `olderThanDays` (remove those older than n days) or `versions`
// (delete these, in this order), whichever was set last.
//
// start() previews the request on a worker. A preview that deletes nothing
// runs the prune at once; otherwise `confirmationNeeded` asks, and
// answer(true) runs it (answer(false) ends the job, changing nothing). It
// ends with `refused` (the preview failed: the request's refusal, e.g.
// "Enter a whole number above 0."), `failed` (the prune failed) or
// `finished` with the notice to show, unless the job is gone by then.
//
// Made by QML: it runs through its engine's Actions; interface thread only.
class PruneJob : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString projectId MEMBER projectId_)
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

  Q_INVOKABLE void start();
  // The answer to `confirmationNeeded`; ignored at any other time.
  Q_INVOKABLE void answer(bool confirmed);

 signals:
  void confirmationNeeded(const kivo::ConfirmationValue& question);
  void refused(const QString& error);
  void failed(const QString& error);
  void finished(const QString& notice);

 private:
  void run();
  // "Kept newest 5 versions.", "Removed versions older than 1 day.",
  // "Removed 2 versions.".
  QString notice() const;

  QString projectId_;
  PruneRequest request_;
  bool asking_ = false;  // confirmationNeeded was emitted and not answered yet
};

}  // namespace kivo
