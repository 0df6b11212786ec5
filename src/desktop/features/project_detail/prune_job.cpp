#include "prune_job.h"

#include <QQmlEngine>

#include <memory>
#include <optional>

#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "domain/services/snapshot_settings.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"

namespace kivo {
namespace {

// The prune reads the stored record under the project's lock, so the id is
// all it needs.
ProjectModel projectNamed(const QString& id) {
  ProjectModel project;
  project.id = id.toStdString();
  return project;
}

QString counted(qint64 n, const char* one, const char* many) {
  return QString::number(n) + QLatin1String(n == 1 ? one : many);
}

}  // namespace

PruneJob::PruneJob(QObject* parent) : QObject(parent) {}

void PruneJob::setKeep(qint64 keep) { request_ = {.kind = PruneRequest::Kind::keepNewest, .count = keep}; }

void PruneJob::setOlderThanDays(qint64 days) {
  request_ = {.kind = PruneRequest::Kind::olderThanDays, .count = days};
}

QStringList PruneJob::versions() const { return toQStrings(request_.versions); }

void PruneJob::setVersions(const QStringList& versions) {
  request_ = {.kind = PruneRequest::Kind::selected, .versions = toStdStrings(versions)};
}

void PruneJob::start() {
  auto question = std::make_shared<std::optional<Confirmation>>();
  Actions::of(qmlEngine(this))
      ->run(
          [question, project = projectNamed(projectId_), request = request_] {
            const ProjectRepository repository{appVault()};
            const SnapshotSettings versions{appVault()};
            *question = pruneQuestion(request, previewPrune(repository, versions, project, request));
            return QVariant();
          },
          this, [this, question](const QString& error, const QVariant&) {
            if (!error.isEmpty()) {
              emit refused(error);
            } else if (!*question) {
              run();
            } else {
              asking_ = true;
              emit confirmationNeeded(ConfirmationValue::of(**question));
            }
          });
}

void PruneJob::answer(bool confirmed) {
  if (!asking_) return;
  asking_ = false;
  if (confirmed) run();
}

void PruneJob::run() {
  Actions::of(qmlEngine(this))
      ->run(
          [project = projectNamed(projectId_), request = request_] {
            prune(ProjectRepository(appVault()), SnapshotSettings(appVault()), project, request);
            return QVariant();
          },
          this,
          [this](const QString& error, const QVariant&) {
            if (error.isEmpty()) {
              emit finished(notice());
            } else {
              emit failed(error);
            }
          },
          ChangeScope::project, projectId_);
}

QString PruneJob::notice() const {
  switch (request_.kind) {
    case PruneRequest::Kind::keepNewest: return "Kept newest " + counted(request_.count, " version.", " versions.");
    case PruneRequest::Kind::olderThanDays:
      return "Removed versions older than " + counted(request_.count, " day.", " days.");
    case PruneRequest::Kind::selected: break;
  }
  return "Removed " + counted(static_cast<qint64>(request_.versions.size()), " version.", " versions.");
}

}  // namespace kivo
