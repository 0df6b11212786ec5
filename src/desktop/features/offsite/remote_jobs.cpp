/*
 * Runs the two remote jobs of Settings: adding a remote, and checking the repository of one
 * already listed. Each start() copies its inputs into a closure that Actions runs on a worker, and
 * a second closure takes the outcome and emits the closing signal. OffsiteCopies is the shared
 * state: an added remote leaves its password there, and a check fetches it from there before any
 * work starts.
 */
#include "remote_jobs.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QVariantMap>

#include "core/support/errors.h"
#include "core/vault/vault.h"
#include "desktop/app/actions.h"
#include "desktop/app/app_vault.h"
#include "desktop/providers/model_variants.h"
#include "domain/workflows/offsite_copies.h"
#include "offsite_copies_bridge.h"

namespace kivo {

void AddRemoteJob::start() {
  QQmlEngine* engine = qmlEngine(this);
  OffsiteCopies* copies = OffsiteCopies::of(engine);
  Actions::of(engine)->run(
      [remote = RemoteEntry{name_.toStdString(), location_.toStdString()},
       password = RemotePassword{RemotePassword::Source::text, password_.toStdString()},
       run = WorkTask::start(task_)] { return QVariant(addRemote(appVault(), remote, password, run->control())); },
      this,
      [this, copies](const QString& error, const QVariant& initialised) {
        if (!error.isEmpty()) {
          emit failed(error);
          return;
        }
        // Only reached when addRemote succeeded, so a password that failed with the repository is
        // not kept. It is stored before the reload so that it is known once the remote is listed.
        copies->providePassword(name_, password_);
        copies->reload();
        emit finished(
            initialised.toBool()
                ? QCoreApplication::translate("OffsiteCopies", "Added %1: a new restic repository.").arg(name_)
                : QCoreApplication::translate("OffsiteCopies", "Added %1.").arg(name_));
      });
}

void CheckRemoteJob::start() {
  QQmlEngine* engine = qmlEngine(this);
  OffsiteCopies* copies = OffsiteCopies::of(engine);
  Actions* actions = Actions::of(engine);
  copies->fetchPassword(remote_, this, [this, copies, actions](std::optional<QString> password) {
    if (!password) {
      emit passwordNeeded(remote_);
      return;
    }
    actions->run(
        [name = remote_.toStdString(), given = RemotePassword{RemotePassword::Source::text, password->toStdString()},
         run = WorkTask::start(task_)] {
          Vault& vault = appVault();
          try {
            checkRemote(vault, findRemote(vault, name), given, run->control());
          } catch (const RemotePasswordError&) {
            // A refused password travels back as a result, not as an error, so the callback can
            // ask for another password where any other failure ends in `failed`.
            return QVariant(QVariantMap{{"refused", true}});
          }
          return QVariant(QVariantMap{});
        },
        this,
        [this, copies](const QString& error, const QVariant& result) {
          copies->reload();  // the time of the last check, or the failure
          if (result.toMap().value("refused").toBool()) {
            // Refuse first, then signal: a check started again from passwordNeeded would otherwise
            // fetch the same password.
            copies->refusePassword(remote_);
            emit passwordNeeded(remote_);
            return;
          }
          if (!error.isEmpty()) {
            // A check the user cancelled still ends with `failed`, but raises no notification.
            if (!(task_ && task_->cancelling()))
              copies->reportFailure(QCoreApplication::translate("OffsiteCopies", "Off-site check failed"), error);
            emit failed(error);
            return;
          }
          emit finished(
              QCoreApplication::translate("OffsiteCopies", "The repository of %1 has no errors.").arg(remote_));
        },
        ChangeScope::projectList);
  });
}

}  // namespace kivo
