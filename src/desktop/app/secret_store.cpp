/*
 * Implements two secret stores behind one asynchronous interface, one on QtKeychain jobs and one
 * on a hash in memory. Both answer through a callback tied to the caller's context object:
 * destroying the context silences the answer but does not cancel the request. The process-wide
 * store is created on first use unless one was set before, and storeMutex guards that pointer, not
 * the calls made on the store.
 */
#include "desktop/app/secret_store.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <algorithm>
#include <mutex>

namespace kivo {
namespace {

const QString kService = QStringLiteral("kivo");

// The secret is passed on only with NoError, so a failed read never hands over text. Errors
// without a case of their own, such as denied access, become failed.
SecretStore::Result resultOf(const QKeychain::Job& job, QString secret = {}) {
  switch (job.error()) {
    case QKeychain::NoError:
      return {SecretStore::Outcome::done, std::move(secret)};
    case QKeychain::EntryNotFound:
      return {SecretStore::Outcome::notFound, {}};
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
      return {SecretStore::Outcome::unavailable, {}};
    default:
      return {SecretStore::Outcome::failed, {}};
  }
}

// QtKeychain's jobs delete themselves once they have answered.
class KeychainStore : public SecretStore {
 public:
  // A Secret Service (GNOME Keyring, KeePassXC, KWallet) or KWallet's own
  // service is running, or the session bus can start one.
  bool seemsAvailable() const override {
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // interface() is null when there is no connection to the session bus.
    if (!bus) return false;
    const QStringList names{QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                            QStringLiteral("org.kde.kwalletd6")};
    // A service that is not running but can be activated counts too. If this query fails, value()
    // is an empty list and only running services count.
    const QStringList startable = bus->activatableServiceNames().value();
    return std::any_of(names.begin(), names.end(), [&](const QString& name) {
      return bus->isServiceRegistered(name).value() || startable.contains(name);
    });
  }

  void read(const QString& key, QObject* context, Done done) override {
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    // Connected before start() so the answer cannot be missed. With context as the receiver, Qt
    // drops the connection when that object is destroyed.
    QObject::connect(job, &QKeychain::Job::finished, context, [done = std::move(done)](QKeychain::Job* ended) {
      // The signal carries the base Job; the cast holds because this connection is made on a
      // ReadPasswordJob.
      done(resultOf(*ended, static_cast<QKeychain::ReadPasswordJob*>(ended)->textData()));
    });
    job->start();
  }

  void write(const QString& key, const QString& secret, QObject* context, Done done) override {
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(secret);
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [done = std::move(done)](QKeychain::Job* ended) { done(resultOf(*ended)); });
    job->start();
  }

  void remove(const QString& key, QObject* context, Done done) override {
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [done = std::move(done)](QKeychain::Job* ended) { done(resultOf(*ended)); });
    job->start();
  }
};

std::mutex storeMutex;
std::shared_ptr<SecretStore> store;

}  // namespace

std::shared_ptr<SecretStore> makeKeychainStore() { return std::make_shared<KeychainStore>(); }

void MemorySecretStore::answer(QObject* context, Done done, Result result) const {
  // The zero timer defers the answer to the event loop even though it is already known, so done
  // never runs inside read(), write() or remove(), and callers can finish their own setup first.
  QTimer::singleShot(0, context, [done = std::move(done), result = std::move(result)] { done(result); });
}

std::optional<SecretStore::Result> MemorySecretStore::refusal() const {
  // Tested first, so unavailable wins when both flags are set.
  if (!available) return Result{Outcome::unavailable, {}};
  if (refusing) return Result{Outcome::failed, {}};
  return std::nullopt;
}

void MemorySecretStore::read(const QString& key, QObject* context, Done done) {
  if (const std::optional<Result> refused = refusal()) return answer(context, std::move(done), *refused);
  const auto found = secrets.constFind(key);
  // A stored empty secret still answers done; only a missing key gives notFound.
  answer(context, std::move(done),
         found == secrets.cend() ? Result{Outcome::notFound, {}} : Result{Outcome::done, *found});
}

void MemorySecretStore::write(const QString& key, const QString& secret, QObject* context, Done done) {
  // Checked before the insert, so a refused write leaves secrets unchanged. An accepted one
  // replaces any earlier value under the key.
  if (const std::optional<Result> refused = refusal()) return answer(context, std::move(done), *refused);
  secrets.insert(key, secret);
  // The empty braces make a default Result, which means done with no secret.
  answer(context, std::move(done), {});
}

void MemorySecretStore::remove(const QString& key, QObject* context, Done done) {
  if (const std::optional<Result> refused = refusal()) return answer(context, std::move(done), *refused);
  // QHash::remove tells whether an entry was there: removing the same key twice answers done, then
  // notFound.
  answer(context, std::move(done), secrets.remove(key) ? Result{} : Result{Outcome::notFound, {}});
}

std::shared_ptr<SecretStore> appSecretStore() {
  // Held across both the test and the creation, so two threads arriving first together get the
  // same store.
  const std::lock_guard lock(storeMutex);
  if (!store) store = makeKeychainStore();
  return store;
}

void setAppSecretStore(std::shared_ptr<SecretStore> given) {
  const std::lock_guard lock(storeMutex);
  // Callers that still hold the earlier store keep it alive through their shared_ptr. Passing null
  // makes the next appSecretStore() create a keychain store.
  store = std::move(given);
}

}  // namespace kivo
