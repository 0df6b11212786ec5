#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "desktop/providers/newest_load.h"

namespace kivo {

class Actions;

// One shared state cell: a value loaded by a loader on a worker thread, cached
// and handed to every reader until it is invalidated.
//
// States, as QML sees them:
//   loading    no value and no error yet (the first load has not finished);
//   value      the last loaded value (an invalid QVariant before the first
//              success and after a failure);
//   error      the display text of the last load's failure, or empty;
//   reloading  a load runs while the previous value (or error) stays visible.
//
// The first read of any property starts the first load, so several readers
// share one load. `invalidate()` reloads at once when a QML binding or a
// connection watches the cell, and otherwise at the next read. Only the newest
// load's result is taken (NewestLoad), so a slow earlier load can never
// overwrite a newer value.
//
// Interface thread only; the loader alone runs on a worker, through Actions::run.
class AsyncCell : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Cells are obtained from Providers")
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
  Q_PROPERTY(QString error READ error NOTIFY errorChanged)
  Q_PROPERTY(bool reloading READ reloading NOTIFY reloadingChanged)

 public:
  // Runs on a worker thread and returns the cell's value; a thrown exception
  // becomes the cell's error (its display text). It must not touch QObjects.
  using Loader = std::function<QVariant()>;

  // `runner` runs the loads; results arriving after the cell is gone are
  // dropped, and no load starts once the runner is gone. Nothing is loaded
  // until the first read.
  AsyncCell(Loader loader, Actions* runner, QObject* parent = nullptr);

  bool loading() const;
  QVariant value() const;
  QString error() const;
  bool reloading() const;

  // Marks the cached value as outdated. When the cell is watched a new load
  // starts now, otherwise at the next read; the previous value stays readable
  // meanwhile. A cell never read yet is left alone.
  Q_INVOKABLE void invalidate();

  // Replaces the loader used by the loads that start from now on (the
  // loaders of Providers are wired here; tests feed values this way).
  void setLoader(Loader loader);

 signals:
  void loadingChanged();
  void valueChanged();
  void errorChanged();
  void reloadingChanged();

 private:
  // Starts a load when the cell was never loaded or is outdated; called by
  // every getter, so reading is what triggers loading.
  void loadIfNeeded() const;
  void start();
  void finish(bool ok, const QVariant& value, const QString& error);
  bool watched() const;

  Loader loader_;
  QPointer<Actions> runner_;
  NewestLoad load_;
  bool settled_ = false;  // a load has finished (value or error)
  bool stale_ = false;    // invalidated while nobody watched
  QVariant value_;
  QString error_;
};

}  // namespace kivo
