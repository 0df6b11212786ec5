/*
 * Manages the remotes that projects are copied to, their passwords for this session, and the
 * copies themselves. A copy request goes through startCopy(), which gathers passwords one remote
 * at a time, sends the project to each remote on a worker, and then settles flags and signals in a
 * callback. Passwords, refusals and running flags are members used on the interface thread; the
 * worker lambdas get copies and return plain variants. Each project has at most one copy running,
 * and commits made meanwhile are folded into one further copy.
 */
#include "offsite_copies_bridge.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QVariantMap>

#include "core/support/errors.h"
#include "core/vault/vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/app/app_vault.h"
#include "desktop/app/theme/app_preferences_state.h"
#include "desktop/providers/model_variants.h"
#include "domain/workflows/offsite_copies.h"

namespace kivo {
namespace {

// What one copy of a project to one remote sent, for the notice.
QString pushedNotice(const PushedProject& pushed, const RemoteEntry& remote) {
  const QString name = toQString(remote.name);
  // The tests run from nothing sent to several versions. Sending only version 1.2.0 names it,
  // while sending three gives "3 new versions copied to" and the remote's name.
  if (pushed.versionsSent.empty() && !pushed.recordsSent)
    return QCoreApplication::translate("OffsiteCopies", "%1 was already up to date.").arg(name);
  if (pushed.versionsSent.empty())
    return QCoreApplication::translate("OffsiteCopies", "Records copied to %1.").arg(name);
  if (pushed.versionsSent.size() == 1) {
    return QCoreApplication::translate("OffsiteCopies", "Version %1 copied to %2.")
        .arg(toQString(pushed.versionsSent.front()), name);
  }
  // Passing both values in one arg() call replaces the markers in a single pass, so a remote name
  // that contains "%1" is left as it is.
  return QCoreApplication::translate("OffsiteCopies", "%1 new versions copied to %2.")
      .arg(QString::number(pushed.versionsSent.size()), name);
}

}  // namespace

// The availability is asked through store_ because the parameter has been moved from by then;
// store_ must therefore be declared before secretServiceAvailable_, as members are initialised in
// declaration order.
OffsiteCopies::OffsiteCopies(Actions* actions, std::shared_ptr<SecretStore> store, QObject* parent)
    : QObject(parent), actions_(actions), store_(std::move(store)), secretServiceAvailable_(store_->seemsAvailable()) {
  reload();
}

OffsiteCopies* OffsiteCopies::create(QQmlEngine* qmlEngine, QJSEngine*) {
  return new OffsiteCopies(Actions::of(qmlEngine), appSecretStore());
}

OffsiteCopies* OffsiteCopies::of(QQmlEngine* qmlEngine) {
  // Asking the engine by type id gives the same instance that QML uses. Calling create() here
  // would make a second one with its own passwords and running flags.
  return qmlEngine->singletonInstance<OffsiteCopies*>(qmlTypeId("Kivo", 1, 0, "OffsiteCopies"));
}

QVariantList OffsiteCopies::remotes() const {
  QVariantList list;
  for (const RemoteEntry& remote : remotes_) {
    const QString name = toQString(remote.name);
    list.append(
        QVariantMap{{"name", name}, {"location", toQString(remote.location)}, {"lastCheck", lastChecks_.value(name)}});
  }
  return list;
}

void OffsiteCopies::reload() {
  // Each reading takes a number, and only the newest may fill the members. If readings 4 and 5 are
  // both under way, the answer to 4 is dropped whenever it arrives, so it cannot overwrite fresher
  // rows.
  const int load = ++remotesLoad_;
  actions_->run(
      [] {
        const Vault& vault = appVault();
        QVariantList remotes;
        for (const RemoteEntry& remote : readRemotes(vault.paths())) {
          const std::optional<LocalDateTime> checked = lastCheck(vault, remote.name);
          remotes.append(QVariantMap{{"name", toQString(remote.name)},
                                     {"location", toQString(remote.location)},
                                     {"lastCheck", checked ? toQString(checked->toIso()) : QString()}});
        }
        return QVariant(remotes);
      },
      this,
      [this, load](const QString& error, const QVariant& result) {
        if (load != remotesLoad_) return;  // a newer reading is on its way
        remotesError_ = error;
        remotes_.clear();
        lastChecks_.clear();
        for (const QVariant& item : result.toList()) {
          const QVariantMap row = item.toMap();
          const QString name = row.value("name").toString();
          remotes_.push_back({name.toStdString(), row.value("location").toString().toStdString()});
          // Only remotes that have been checked get an entry; for the others remotes() finds
          // nothing in the hash and reports an empty string.
          if (!row.value("lastCheck").toString().isEmpty()) lastChecks_.insert(name, row.value("lastCheck").toString());
        }
        emit remotesChanged();
      });
}

void OffsiteCopies::removeRemote(const QString& name, const QJSValue& callback) {
  // The session password and the refusal are both keyed by name, so leaving them would affect a
  // later remote given the same name.
  sessionPasswords_.remove(name);
  refused_.remove(name);
  store_->remove(name, this, [this](const SecretStore::Result& result) { noteStore(result); });
  actions_->run(
      [name = name.toStdString()] {
        // The qualification is needed: inside the class the bare name would find this member
        // function instead of the vault's.
        kivo::removeRemote(appVault(), name);
        return QVariant();
      },
      callback, ChangeScope::projectList);
  reload();
}

void OffsiteCopies::noteStore(const SecretStore::Result& result) {
  // An answer from the service shows it is there; "unavailable" that it is
  // not; a refusal of another kind says neither.
  if (result.outcome == SecretStore::Outcome::failed) return;
  const bool available = result.outcome != SecretStore::Outcome::unavailable;
  if (available == secretServiceAvailable_) return;
  secretServiceAvailable_ = available;
  emit secretServiceAvailableChanged();
}

// The session copy makes the password usable at once, whatever the secret store answers. Clearing
// the refusal matters too, since fetchPassword() looks at it before anything else.
void OffsiteCopies::providePassword(const QString& remote, const QString& password) {
  sessionPasswords_.insert(remote, password);
  refused_.remove(remote);
  store_->write(remote, password, this, [this](const SecretStore::Result& result) { noteStore(result); });
}

// Looks at refusals first, then at this session's passwords, and last at the secret store. `done`
// may run before this function returns, or later when the store answers; it gets no value when the
// password is refused or cannot be read.
void OffsiteCopies::fetchPassword(const QString& remote, QObject* context,
                                  std::function<void(std::optional<QString>)> done) {
  if (refused_.value(remote)) return done(std::nullopt);
  if (sessionPasswords_.contains(remote)) return done(sessionPasswords_.value(remote));
  QPointer<QObject> alive(context);
  store_->read(remote, this, [this, remote, alive, done = std::move(done)](const SecretStore::Result& result) {
    noteStore(result);
    // With the context gone `done` is dropped uncalled, since it may refer to that object.
    if (!alive) return;
    if (result.outcome != SecretStore::Outcome::done) return done(std::nullopt);
    sessionPasswords_.insert(remote, result.secret);
    done(result.secret);
  });
}

// Forgetting the session copy alone would not do: the next fetch would read the same password back
// from the store. The mark blocks that until providePassword() or removeRemote() clears it.
void OffsiteCopies::refusePassword(const QString& remote) {
  sessionPasswords_.remove(remote);
  refused_.insert(remote, true);
}

void OffsiteCopies::copyNow(const QString& projectId) { startCopy(projectId, false); }

void OffsiteCopies::committed(const QString& projectId) {
  if (!AppPreferencesState::instance()->copyAfterCommit()) return;
  ProjectCopy& copy = copies_[projectId];
  if (copy.running) {
    // A flag rather than a count: three commits during one copy lead to a single further copy.
    copy.again = true;
    return;
  }
  startCopy(projectId, true);
}

bool OffsiteCopies::isCopying(const QString& projectId) const { return copies_.value(projectId).running; }

WorkTask* OffsiteCopies::copyTask(const QString& projectId) {
  ProjectCopy& copy = copies_[projectId];
  if (!copy.task) copy.task = new WorkTask(this);
  return copy.task;
}

void OffsiteCopies::startCopy(const QString& projectId, bool unattended) {
  ProjectCopy& copy = copies_[projectId];
  if (copy.running) return;
  // Set before the passwords are fetched, because the store may answer later and a second request
  // in that gap must find the copy already running.
  copy.running = true;
  WorkTask* task = copyTask(projectId);
  emit copyingChanged(projectId);

  // The passwords known now; the worker reads the remotes again and uses
  // them by name.
  QStringList names;
  for (const RemoteEntry& remote : remotes_) names.append(toQString(remote.name));
  auto passwords = std::make_shared<QHash<QString, QString>>();
  // The hash is shared because the fetches fill it through their callbacks; this lambda runs after
  // the last of them.
  fetchPasswords(names, passwords, [this, projectId, unattended, task, passwords] {
    std::map<std::string, std::string> known;
    for (auto it = passwords->cbegin(); it != passwords->cend(); ++it)
      known[it.key().toStdString()] = it.value().toStdString();
    actions_->run(
        [id = projectId.toStdString(), known, unattended, run = WorkTask::start(task)] {
          Vault& vault = appVault();
          // This list may differ from the one the passwords were fetched for. A remote added since
          // then simply has no entry in `known`.
          const std::vector<RemoteEntry> remotes = readRemotes(vault.paths());
          if (remotes.empty())
            throw GeneralError(
                QCoreApplication::translate("OffsiteCopies", "No off-site copy is set up: add one in Settings.")
                    .toStdString());
          QStringList notices;
          QStringList failures;
          QStringList refused;
          QString needed;
          for (const RemoteEntry& remote : remotes) {
            const auto password = known.find(remote.name);
            // A copy the user asked for skips remotes without a password and reports the first of
            // them; a background copy tries them with an empty RemotePassword. With passwords for
            // A but not for B and C, copyNow() sends to A and asks about B, while committed()
            // tries all three.
            if (password == known.end() && !unattended) {
              if (needed.isEmpty()) needed = toQString(remote.name);
              continue;
            }
            const RemotePassword given = password == known.end()
                                             ? RemotePassword{}
                                             : RemotePassword{RemotePassword::Source::text, password->second};
            // Failures are collected per remote so that one bad remote does not keep the rest from
            // their copy; a cancel is rethrown and ends the whole loop. Handlers are tried in
            // order, so the specific ones stand before std::exception.
            try {
              notices << pushedNotice(pushProject(ProjectRepository(vault), id, remote, given, run->control()), remote);
            } catch (const OperationCancelled&) {
              throw;
            } catch (const RemotePasswordError& error) {
              refused << toQString(remote.name);
              failures << toQString(displayText(error));
            } catch (const std::exception& error) {
              failures << toQString(displayText(error));
            }
          }
          return QVariant(QVariantMap{{"notice", notices.join(QLatin1Char(' '))},
                                      {"failures", failures},
                                      {"refused", refused},
                                      {"needed", needed}});
        },
        this,
        [this, projectId](const QString& error, const QVariant& result) {
          const QVariantMap outcome = result.toMap();
          // Refusals are recorded before a further copy can start below, so that copy does not
          // offer the same password again.
          for (const QVariant& name : outcome.value("refused").toList()) refusePassword(name.toString());
          QString failure = error;
          // An error of the work as a whole takes precedence; otherwise the remotes' failures are
          // joined, one to a line.
          if (failure.isEmpty()) failure = outcome.value("failures").toStringList().join(QLatin1Char('\n'));
          ProjectCopy& copy = copies_[projectId];
          copy.running = false;
          const bool again = std::exchange(copy.again, false);
          emit copyingChanged(projectId);
          // Must be read before the restart below, as WorkTask::start() resets the flag. A
          // cancelled copy raises no failure report, yet copyEnded still goes out.
          const bool cancelled = copy.task && copy.task->cancelling();
          if (!failure.isEmpty() && !cancelled)
            reportFailure(QCoreApplication::translate("OffsiteCopies", "Off-site copy failed"), failure);
          emit copyEnded(projectId, failure, outcome.value("notice").toString());
          if (const QString needed = outcome.value("needed").toString(); !needed.isEmpty()) {
            emit passwordNeeded(needed, projectId);
          }
          // The follow-up stands for commits, so it runs unattended and does not ask for
          // passwords.
          if (again) startCopy(projectId, true);
        },
        ChangeScope::projectRecord, projectId);
  });
}

// Handles the first name and calls itself with the remainder from the callback: A and B, then B,
// then an empty list, which calls `done`. Names without a password are left out of `found`.
void OffsiteCopies::fetchPasswords(QStringList names, std::shared_ptr<QHash<QString, QString>> found,
                                   std::function<void()> done) {
  if (names.isEmpty()) return done();
  const QString name = names.takeFirst();
  fetchPassword(name, this,
                [this, name, names, found, done = std::move(done)](std::optional<QString> password) mutable {
                  if (password) found->insert(name, *password);
                  fetchPasswords(std::move(names), std::move(found), std::move(done));
                });
}

void OffsiteCopies::copyStatus(const QString& projectId, const QJSValue& callback) {
  actions_->run(
      [id = projectId.toStdString()] {
        const std::optional<CopyLogEntry> copy = lastCopy(appVault(), id);
        // A project with no logged copy gives an empty map, not an error, so the caller can tell
        // the two apart.
        if (!copy) return QVariant(QVariantMap{});
        return QVariant(QVariantMap{{"copiedAt", toQString(copy->at.toIso())},
                                    {"remote", toQString(copy->remote)},
                                    {"version", toQString(copy->version)}});
      },
      callback);
}

void OffsiteCopies::reportFailure(const QString& summary, const QString& body) { emit failureReported(summary, body); }

}  // namespace kivo
