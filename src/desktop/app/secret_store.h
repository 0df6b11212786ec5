#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kivo {

// Where the desktop app keeps secrets, each under a key: the desktop's secret
// service through QtKeychain (service "kivo"), or memory in the tests. Every
// call answers later, on the interface thread, unless `context` is gone by
// then.
class SecretStore {
 public:
  enum class Outcome {
    done,         // written, removed, or read into `secret`
    notFound,     // nothing is kept under the key
    unavailable,  // no secret service is running
    failed,       // the service refused for another reason
  };
  struct Result {
    Outcome outcome = Outcome::done;
    QString secret{};
  };
  using Done = std::function<void(const Result&)>;

  virtual ~SecretStore() = default;
  // Whether a secret service seems to be there, asking it nothing (so no
  // unlock prompt appears); a call may still answer `unavailable`.
  virtual bool seemsAvailable() const = 0;
  virtual void read(const QString& key, QObject* context, Done done) = 0;
  virtual void write(const QString& key, const QString& secret, QObject* context, Done done) = 0;
  virtual void remove(const QString& key, QObject* context, Done done) = 0;
};

// The desktop's secret service (QtKeychain, service "kivo").
std::shared_ptr<SecretStore> makeKeychainStore();

// Secrets in this process only, for the tests; `available` false behaves as
// a session without a secret service, `refusing` as a service that refuses
// every request (`failed`).
class MemorySecretStore : public SecretStore {
 public:
  bool available = true;
  bool refusing = false;
  QHash<QString, QString> secrets;

  bool seemsAvailable() const override { return available; }
  void read(const QString& key, QObject* context, Done done) override;
  void write(const QString& key, const QString& secret, QObject* context, Done done) override;
  void remove(const QString& key, QObject* context, Done done) override;

 private:
  void answer(QObject* context, Done done, Result result) const;
  // The answer when the store is unavailable or refusing; none otherwise.
  std::optional<Result> refusal() const;
};

// The store the app uses: the keychain unless setAppSecretStore gave another.
std::shared_ptr<SecretStore> appSecretStore();
void setAppSecretStore(std::shared_ptr<SecretStore> store);

}  // namespace kivo
