#pragma once

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QThreadPool>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;

namespace kivo {

// The runner through which screens run the engine's workflows, as the QML
// singleton `Actions`. The workflows are Q_INVOKABLEs of the feature bridges
// (ProjectActions, ProjectTabsActions, WorkspaceActions): each takes the
// screen's input and a callback `function(error, result)`, turns the input
// into engine types and hands the engine call to run(); the workflow itself
// lives in the engine (src/domain/workflows).
//
// Interface thread only. One instance per QML engine, owned by the engine.
class Actions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using Work = std::function<QVariant()>;

  // `engine` converts results into script values and must outlive this object.
  explicit Actions(QJSEngine* engine, QObject* parent = nullptr);
  ~Actions() override;
  static Actions* create(QQmlEngine* qmlEngine, QJSEngine* engine);
  // The `Actions` singleton of `qmlEngine`, for the feature bridges built on it.
  static Actions* of(QQmlEngine* qmlEngine);

  // Runs `work` on a worker thread, then calls `callback` on the interface
  // thread: with ("", result) when the work returns, with (display text of
  // the exception, undefined) when it throws. Returns at once. Works run side
  // by side. A callback that is not a function is skipped; an exception
  // thrown by the callback is logged. Nothing is called once this object is gone.
  void run(Work work, const QJSValue& callback);

 private:
  void deliver(quint64 ticket, const QString& error, const QVariant& result);

  QJSEngine* engine_;
  QHash<quint64, QJSValue> callbacks_;  // waiting for their work, by ticket
  quint64 nextTicket_ = 0;
  QThreadPool pool_;  // the destructor waits for it
};

}  // namespace kivo
