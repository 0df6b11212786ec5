#include "actions.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>
#include <QtDebug>

#include <utility>

#include "core/support/errors.h"

namespace kivo {
namespace {

// Workflows mostly wait on the disk; several may run at once (a rescan while
// an export runs) without holding up the cell loads, which have their own pool.
constexpr int kWorkThreads = 4;

}  // namespace

Actions::Actions(QJSEngine* engine, QObject* parent) : QObject(parent), engine_(engine) {
  pool_.setMaxThreadCount(kWorkThreads);
}

Actions::~Actions() { pool_.waitForDone(); }

Actions* Actions::create(QQmlEngine*, QJSEngine* engine) { return new Actions(engine); }

Actions* Actions::of(QQmlEngine* qmlEngine) {
  return qmlEngine->singletonInstance<Actions*>(qmlTypeId("Kivo", 1, 0, "Actions"));
}

void Actions::run(Work work, const QJSValue& callback) {
  // A QJSValue belongs to its engine's thread: the worker carries only a ticket.
  const quint64 ticket = nextTicket_++;
  callbacks_.insert(ticket, callback);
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

void Actions::deliver(quint64 ticket, const QString& error, const QVariant& result) {
  const QJSValue callback = callbacks_.take(ticket);
  if (!callback.isCallable()) return;
  const QJSValue outcome = callback.call({QJSValue(error), error.isEmpty() ? engine_->toScriptValue(result)
                                                                          : QJSValue(QJSValue::UndefinedValue)});
  if (outcome.isError()) qWarning().noquote() << "Action callback failed:" << outcome.toString();
}

}  // namespace kivo
