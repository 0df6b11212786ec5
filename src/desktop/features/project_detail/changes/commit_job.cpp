/*
 * Carries out one commit on a worker and sorts its outcome into finished, refused or failed. The
 * worker hands back a map holding either `version` or `refused`, while other failures arrive as
 * the error text. After a success the off-site copies are told before `finished` is emitted.
 */
#include "commit_job.h"

#include <QQmlEngine>
#include <QVariantMap>

#include "desktop/app/app_vault.h"
#include "core/support/errors.h"
#include "data/models/semantic_version.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/features/offsite/offsite_copies_bridge.h"
#include "desktop/providers/model_variants.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/commit.h"

namespace kivo {

CommitJob::CommitJob(QObject* parent) : QObject(parent) {}

void CommitJob::start() {
  // The request is a full copy of the inputs, so the worker never reads the job's properties,
  // which belong to the interface thread.
  const CommitRequest request{
      .message = message_.toStdString(),
      .bump = versionBumpFromName(bump_.toStdString()).value_or(VersionBump::patch),
      .excludedPaths = toStdStrings(excludedPaths_),
      .tags = tags_.toStdString(),
      .authorNote = authorNote_.toStdString(),
      .goalsToComplete = toStdStrings(goalsToComplete_),
  };
  // A runner that was set wins, and the QML engine is then not asked for its Actions.
  Actions* runner = runner_ ? runner_ : Actions::of(qmlEngine(this));
  runner->run(
      [id = projectId_.toStdString(), request, run = WorkTask::start(task_)]() -> QVariant {
        // Stays outside the try: an error about the message has to end as `failed`, whereas an
        // InputError from the commit itself becomes `refused`.
        checkCommitMessage(request);
        try {
          const CommitResult result = commitChanges(ProjectRepository(appVault()), SnapshotSettings(appVault()), id, request, {},
                                                    run->control());
          return QVariantMap{{"version", toQString(result.version.version)}};
        } catch (const InputError& error) {
          // The message was checked above: what is refused here is the selection.
          return QVariantMap{{"refused", toQString(error.message())}};
        }
      },
      this,
      [this](const QString& error, const QVariant& result) {
        // On an error the map holds nothing of use, so the error is tested first.
        const QVariantMap outcome = result.toMap();
        if (!error.isEmpty()) {
          emit failed(error);
        } else if (outcome.contains("refused")) {
          emit refused(outcome.value("refused").toString());
        } else {
          // The copy after a commit runs on its own; the commit never waits for it.
          if (QQmlEngine* engine = qmlEngine(this)) OffsiteCopies::of(engine)->committed(projectId_);
          emit finished(outcome.value("version").toString());
        }
      },
      ChangeScope::project, projectId_);
}

}  // namespace kivo
