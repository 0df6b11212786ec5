#include "actions.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QQmlEngine>
#include <QtDebug>

#include <utility>

#include "core/support/errors.h"

namespace kivo {
namespace {

// Workflows and loads mostly wait on the disk, and the engine spreads the
// file work of each over its own pool: a few run side by side, so that a
// long export does not hold up the loads of the screen.
constexpr int kWorkThreads = 6;

}  // namespace

Actions::Actions(QJSEngine* engine, QObject* parent) : QObject(parent), engine_(engine) {
  pool_.setMaxThreadCount(kWorkThreads);
}

Actions::~Actions() { pool_.waitForDone(); }

Actions* Actions::create(QQmlEngine*, QJSEngine* engine) { return new Actions(engine); }

Actions* Actions::of(QQmlEngine* qmlEngine) {
  return qmlEngine->singletonInstance<Actions*>(qmlTypeId("Kivo", 1, 0, "Actions"));
}

void Actions::run(Work work, QObject* receiver, Done done, ChangeScope scope, const QString& projectId) {
  // The worker carries only a ticket: the rest stays on this thread.
  const quint64 ticket = nextTicket_++;
  pending_.insert(ticket, {receiver, std::move(done), scope, projectId});
  pool_.start([self = QPointer<Actions>(this), work = std::move(work), ticket] {
    QVariant result;
    QString error;
    try {
      result = work();
    } catch (...) {
      error = QString::fromStdString(currentExceptionText());
    }
    // The guard is read on the interface thread, where this object is destroyed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, ticket, error = std::move(error), result = std::move(result)] {
          if (self) self->deliver(ticket, error, result);
        },
        Qt::QueuedConnection);
  });
}

void Actions::run(Work work, const QJSValue& callback, ChangeScope scope, const QString& projectId) {
  run(
      std::move(work), this,
      [this, callback](const QString& error, const QVariant& result) {
        if (!callback.isCallable()) return;
        const QJSValue outcome = callback.call(
            {QJSValue(error), error.isEmpty() ? engine_->toScriptValue(result) : QJSValue(QJSValue::UndefinedValue)});
        if (outcome.isError()) qWarning().noquote() << "Action callback failed:" << outcome.toString();
      },
      scope, projectId);
}

void Actions::deliver(quint64 ticket, const QString& error, const QVariant& result) {
  const Pending pending = pending_.take(ticket);
  if (pending.scope != ChangeScope::nothing) emit changed(pending.scope, pending.projectId);
  if (pending.receiver) pending.done(error, result);
}

}  // namespace kivo
