#pragma once

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/app/secret_store.h"
#include "desktop/app/work_task.h"
#include "domain/services/remote_list.h"

class QJSEngine;
class QQmlEngine;

namespace kivo {

class Actions;

// The desktop side of off-site copies, as the QML singleton `OffsiteCopies`:
// the vault's remotes for Settings, each remote's password, and the copies of
// projects that run in the background (one at a time per project; a commit
// that ends while its project is being copied is copied once more after).
//
// Passwords: kept for the session in this object and in the secret store
// (appSecretStore(), service "kivo", the remote's name as key). Without a
// secret service they are kept for the session only and
// `secretServiceAvailable` turns false, which Settings says. A password
// reaches the engine only as a RemotePassword of kind text, which it puts in
// restic's environment.
//
// Interface thread only. One instance per QML engine, owned by the engine.
class OffsiteCopies : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  // The remotes as {name, location, lastCheck (ISO text, empty when never
  // checked)}, in the order they were added.
  Q_PROPERTY(QVariantList remotes READ remotes NOTIFY remotesChanged)
  // The reading of the remotes failed: its display text; empty otherwise.
  Q_PROPERTY(QString remotesError READ remotesError NOTIFY remotesChanged)
  Q_PROPERTY(bool secretServiceAvailable READ secretServiceAvailable NOTIFY secretServiceAvailableChanged)

 public:
  // `actions` runs the work and must outlive this object.
  OffsiteCopies(Actions* actions, std::shared_ptr<SecretStore> store, QObject* parent = nullptr);
  static OffsiteCopies* create(QQmlEngine* qmlEngine, QJSEngine* engine);
  static OffsiteCopies* of(QQmlEngine* qmlEngine);

  QVariantList remotes() const;
  QString remotesError() const { return remotesError_; }
  bool secretServiceAvailable() const { return secretServiceAvailable_; }

  // Reads the remotes again (after an add, a remove or a check).
  Q_INVOKABLE void reload();
  // Forgets the remote and its password; callback(error, null).
  Q_INVOKABLE void removeRemote(const QString& name, const QJSValue& callback);

  // Keeps `password` for `remote`: for the session, and in the secret store
  // when there is one.
  Q_INVOKABLE void providePassword(const QString& remote, const QString& password);
  // The password of `remote`: the session's, else the secret store's; none
  // when neither has one or restic refused the one known.
  void fetchPassword(const QString& remote, QObject* context, std::function<void(std::optional<QString>)> done);
  // restic refused the password known for `remote`: the next fetch asks again.
  void refusePassword(const QString& remote);

  // Copies the project to every remote now, reporting to copyTask(projectId).
  // A remote whose password is not known yet ends it with `passwordNeeded`.
  Q_INVOKABLE void copyNow(const QString& projectId);
  // A commit of the project ended: when the preferences say so, the same
  // copy, unattended (a password not known is left to restic's own
  // variables, and the failure reaches the notification centre), and never
  // two at once for a project.
  void committed(const QString& projectId);
  Q_INVOKABLE bool isCopying(const QString& projectId) const;
  // The progress of the project's copy (the same object for the whole run).
  Q_INVOKABLE kivo::WorkTask* copyTask(const QString& projectId);

  // The project's newest copy: callback(error, {copiedAt (ISO), remote,
  // version}), an empty map when it was never copied.
  Q_INVOKABLE void copyStatus(const QString& projectId, const QJSValue& callback);

  // Tells whoever shows unattended failures (the desktop notifications).
  void reportFailure(const QString& summary, const QString& body);

 signals:
  void remotesChanged();
  void secretServiceAvailableChanged();
  void copyingChanged(const QString& projectId);
  // A copy of the project ended: `error` empty when it succeeded, `notice`
  // what it sent.
  void copyEnded(const QString& projectId, const QString& error, const QString& notice);
  // A copy now needs the password of `remote` (providePassword, then copy again).
  void passwordNeeded(const QString& remote, const QString& projectId);
  void failureReported(const QString& summary, const QString& body);

 private:
  struct ProjectCopy {
    bool running = false;
    bool again = false;  // a commit ended while it ran: copy once more
    QPointer<WorkTask> task;
  };

  void startCopy(const QString& projectId, bool unattended);
  // The passwords of `names` known now into `found`, one after another; then `done`.
  void fetchPasswords(QStringList names, std::shared_ptr<QHash<QString, QString>> found, std::function<void()> done);
  void noteStore(const SecretStore::Result& result);

  Actions* actions_;
  std::shared_ptr<SecretStore> store_;
  std::vector<RemoteEntry> remotes_;
  QHash<QString, QString> lastChecks_;  // remote → ISO time
  QString remotesError_;
  QHash<QString, QString> sessionPasswords_;
  QHash<QString, bool> refused_;  // remotes whose stored password restic refused
  bool secretServiceAvailable_ = true;
  QHash<QString, ProjectCopy> copies_;
  int remotesLoad_ = 0;
};

}  // namespace kivo
