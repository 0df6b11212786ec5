/*
 * Turns the prune request into the two steps of a confirmed job: asking() previews it and words
 * the question, running() carries it out. Both return closures that own copies of the project and
 * request and fetch the vault when called, so a property set later does not reach a step already
 * handed out.
 */
#include "prune_job.h"

#include <QCoreApplication>

#include "desktop/providers/model_variants.h"
#include "domain/services/snapshot_settings.h"
#include "project_named.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"

namespace kivo {
namespace {

// `one` for a count of 1, otherwise `many` with the count for %1.
QString counted(qint64 n, const char* one, const char* many) {
  // The texts arrive as variables, so call sites mark them with QT_TRANSLATE_NOOP for the
  // translation tools to find.
  return n == 1 ? QCoreApplication::translate("PruneJob", one) : QCoreApplication::translate("PruneJob", many).arg(n);
}

}  // namespace

PruneJob::PruneJob(QObject* parent) : ConfirmedJob(parent) {}

// Assigns a whole new request, which resets the version list; the other setters likewise replace
// whatever was set before.
void PruneJob::setKeep(qint64 keep) { request_ = {.kind = PruneRequest::Kind::keepNewest, .count = keep}; }

void PruneJob::setOlderThanDays(qint64 days) {
  request_ = {.kind = PruneRequest::Kind::olderThanDays, .count = days};
}

QStringList PruneJob::versions() const { return toQStrings(request_.versions); }

void PruneJob::setVersions(const QStringList& versions) {
  request_ = {.kind = PruneRequest::Kind::selected, .versions = toStdStrings(versions)};
}

ConfirmedJob::Asking PruneJob::asking() const {
  return [project = projectNamed(projectId()), request = request_]() -> std::optional<ConfirmationValue> {
    const ProjectRepository repository{appVault()};
    const SnapshotSettings versions{appVault()};
    const std::optional<Confirmation> question =
        pruneQuestion(request, previewPrune(repository, versions, project, request));
    // No question means there is nothing to confirm.
    if (!question) return std::nullopt;
    return ConfirmationValue::of(*question);
  };
}

ConfirmedJob::Running PruneJob::running() const {
  // The notice is worded now, from the request, not from what prune() reports.
  return [project = projectNamed(projectId()), request = request_, notice = notice()](const WorkControl&, bool) {
    prune(ProjectRepository(appVault()), SnapshotSettings(appVault()), project, request);
    return notice;
  };
}

QString PruneJob::notice() const {
  switch (request_.kind) {
    case PruneRequest::Kind::keepNewest: return counted(request_.count, QT_TRANSLATE_NOOP("PruneJob", "Kept newest 1 version."),
                     QT_TRANSLATE_NOOP("PruneJob", "Kept newest %1 versions."));
    case PruneRequest::Kind::olderThanDays:
      return counted(request_.count, QT_TRANSLATE_NOOP("PruneJob", "Removed versions older than 1 day."),
                     QT_TRANSLATE_NOOP("PruneJob", "Removed versions older than %1 days."));
    // Leaves the switch for the text below, which counts the listed versions: three give "Removed
    // 3 versions."
    case PruneRequest::Kind::selected: break;
  }
  return counted(static_cast<qint64>(request_.versions.size()), QT_TRANSLATE_NOOP("PruneJob", "Removed 1 version."),
                 QT_TRANSLATE_NOOP("PruneJob", "Removed %1 versions."));
}

}  // namespace kivo
