#include "async_cell.h"

#include <QMetaMethod>

#include <utility>

#include "desktop/app/actions.h"

namespace kivo {

AsyncCell::AsyncCell(Loader loader, Actions* runner, QObject* parent)
    : QObject(parent), loader_(std::move(loader)), runner_(runner) {}

bool AsyncCell::loading() const {
  loadIfNeeded();
  return !settled_;
}

QVariant AsyncCell::value() const {
  loadIfNeeded();
  return value_;
}

QString AsyncCell::error() const {
  loadIfNeeded();
  return error_;
}

bool AsyncCell::reloading() const {
  loadIfNeeded();
  return running_ && settled_;
}

void AsyncCell::invalidate() {
  if (!settled_ && !running_) return;
  if (watched()) {
    start();
  } else {
    stale_ = true;
  }
}

void AsyncCell::setLoader(Loader loader) { loader_ = std::move(loader); }

void AsyncCell::loadIfNeeded() const {
  if ((!settled_ && !running_) || stale_) const_cast<AsyncCell*>(this)->start();
}

void AsyncCell::start() {
  if (!runner_) return;  // the application is closing
  const bool wasReloading = running_ && settled_;
  stale_ = false;
  running_ = true;
  const std::uint64_t generation = ++generation_;
  // A getter may start the load in the middle of a QML binding evaluation, so
  // the change is announced from the event loop. It is queued before the
  // worker starts, so it always arrives before the load's result.
  if (settled_ && !wasReloading) {
    QMetaObject::invokeMethod(this, &AsyncCell::reloadingChanged, Qt::QueuedConnection);
  }
  runner_->run(loader_, this, [this, generation](const QString& error, const QVariant& value) {
    finish(generation, error.isEmpty(), value, error);
  });
}

void AsyncCell::finish(std::uint64_t generation, bool ok, const QVariant& value, const QString& error) {
  if (generation != generation_) return;  // a newer load is running; its result wins
  const bool wasLoading = !settled_;
  const bool wasReloading = running_ && settled_;
  const QVariant newValue = ok ? value : QVariant();
  const QString newError = ok ? QString() : error;
  const bool valueDiffers = newValue != value_ || newValue.isValid() != value_.isValid();
  const bool errorDiffers = newError != error_;
  running_ = false;
  settled_ = true;
  value_ = newValue;
  error_ = newError;
  if (valueDiffers) emit valueChanged();
  if (errorDiffers) emit errorChanged();
  if (wasLoading) emit loadingChanged();
  if (wasReloading) emit reloadingChanged();
}

bool AsyncCell::watched() const {
  static const QMetaMethod notifiers[] = {
      QMetaMethod::fromSignal(&AsyncCell::loadingChanged),
      QMetaMethod::fromSignal(&AsyncCell::valueChanged),
      QMetaMethod::fromSignal(&AsyncCell::errorChanged),
      QMetaMethod::fromSignal(&AsyncCell::reloadingChanged),
  };
  for (const QMetaMethod& notifier : notifiers) {
    if (isSignalConnected(notifier)) return true;
  }
  return false;
}

}  // namespace kivo
