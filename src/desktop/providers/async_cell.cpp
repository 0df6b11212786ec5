#include "async_cell.h"

#include <QMetaMethod>

#include <utility>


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
  return load_.running() && settled_;
}

void AsyncCell::invalidate() {
  if (!settled_ && !load_.running()) return;
  if (watched()) {
    start();
  } else {
    stale_ = true;
  }
}

void AsyncCell::setLoader(Loader loader) { loader_ = std::move(loader); }

void AsyncCell::loadIfNeeded() const {
  if ((!settled_ && !load_.running()) || stale_) const_cast<AsyncCell*>(this)->start();
}

void AsyncCell::start() {
  if (!runner_) return;  // the application is closing
  const bool wasReloading = load_.running() && settled_;
  stale_ = false;
  // A getter may start the load in the middle of a QML binding evaluation, so
  // the change is announced from the event loop. It is queued before the
  // worker starts, so it always arrives before the load's result.
  if (settled_ && !wasReloading) {
    QMetaObject::invokeMethod(this, &AsyncCell::reloadingChanged, Qt::QueuedConnection);
  }
  load_.start(*runner_, loader_, this,
              [this](const QString& error, const QVariant& value) { finish(error.isEmpty(), value, error); });
}

// Called for the newest load only, which was running until now.
void AsyncCell::finish(bool ok, const QVariant& value, const QString& error) {
  const bool wasLoading = !settled_;
  const bool wasReloading = settled_;
  const QVariant newValue = ok ? value : QVariant();
  const QString newError = ok ? QString() : error;
  const bool valueDiffers = newValue != value_ || newValue.isValid() != value_.isValid();
  const bool errorDiffers = newError != error_;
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
