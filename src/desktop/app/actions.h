#pragma once

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "desktop/providers/change_scope.h"

class QJSEngine;
class QQmlEngine;

namespace kivo {

// The one executor of the bridge, as the QML singleton `Actions`: every piece
// of work that must not run on the interface thread (workflows, cell loads,
// scans, file listings) goes through run(), which runs it on a worker and
// hands its outcome back on the interface thread. The workflows themselves
// are Q_INVOKABLEs of the feature bridges (ProjectActions,
// ProjectTabsActions, WorkspaceActions), each handing an engine call (a
// function of src/domain/workflows) to run().
//
// A workflow names what it may change (`ChangeScope` and project id); when it
// has ended, successfully or not, `changed` is emitted before its callback is
// called, so that Providers reloads the cells showing that part of the vault
// and screens never invalidate cells themselves.
//
// Interface thread only. One instance per QML engine, owned by the engine.
class Actions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using Work = std::function<QVariant()>;
  // Called on the interface thread with the display text of the work's
  // exception ("" when it returned) and its result (invalid after a failure).
  using Done = std::function<void(const QString& error, const QVariant& result)>;

  // `engine` converts results for script callbacks and must outlive this
  // object; it may be null when only C++ callbacks are used.
  explicit Actions(QJSEngine* engine, QObject* parent = nullptr);
  ~Actions() override;
  static Actions* create(QQmlEngine* qmlEngine, QJSEngine* engine);
  // The `Actions` singleton of `qmlEngine`, for the bridges built on it.
  static Actions* of(QQmlEngine* qmlEngine);

  // Runs `work` on a worker thread and returns at once; works run side by
  // side. Once it has ended, emits changed(scope, projectId) unless `scope`
  // is nothing, then calls `done` on the interface thread, unless `receiver`
  // is gone by then. Nothing is called once this object is gone.
  void run(Work work, QObject* receiver, Done done, ChangeScope scope = ChangeScope::nothing,
           const QString& projectId = {});

  // The same for screens: calls the script's `callback(error, result)`, the
  // result converted to script values. A callback that is not a function is
  // skipped; an exception thrown by the callback is logged.
  void run(Work work, const QJSValue& callback, ChangeScope scope = ChangeScope::nothing,
           const QString& projectId = {});

 signals:
  // A workflow that may have changed `scope` of project `projectId` (empty
  // for the project list) has ended.
  void changed(kivo::ChangeScope scope, const QString& projectId);

 private:
  // What waits for a work's end; kept on the interface thread, since a
  // callback may hold script values, which belong to their engine's thread.
  struct Pending {
    QPointer<QObject> receiver;
    Done done;
    ChangeScope scope;
    QString projectId;
  };

  void deliver(quint64 ticket, const QString& error, const QVariant& result);

  QJSEngine* engine_;
  QHash<quint64, Pending> pending_;  // by ticket
  quint64 nextTicket_ = 0;
  QThreadPool pool_;  // the destructor waits for it
};

}  // namespace kivo
