/*
 * Converts between QML's types and the domain's for creating projects and measuring the vault. The
 * form checks and path helpers answer directly, while the measurement is handed to the Actions
 * runner and answers through a callback.
 */
#include "workspace_actions.h"

#include <QQmlEngine>

#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "domain/services/disk_usage.h"
#include "domain/workflows/create_project.h"
#include "domain/workflows/import_project.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"

namespace kivo {
namespace {

NewProjectForm formFrom(const QVariantMap& form) {
  // A missing key gives an empty string, so an incomplete form still converts.
  const auto text = [&](const char* key) { return form.value(key).toString().toStdString(); };
  // An absent initialVersion takes the struct's default, but one present and empty stays empty.
  return {.name = text("name"),
          .description = text("description"),
          .location = text("location"),
          .initialVersion = form.contains("initialVersion") ? text("initialVersion") : NewProjectForm{}.initialVersion,
          .tags = text("tags")};
}

}  // namespace

WorkspaceActions::WorkspaceActions(Actions* actions, QObject* parent) : QObject(parent), actions_(actions) {}

WorkspaceActions* WorkspaceActions::create(QQmlEngine* qmlEngine, QJSEngine*) {
  return new WorkspaceActions(Actions::of(qmlEngine));
}

QVariantMap WorkspaceActions::validateNewProject(const QVariantMap& form) const {
  QVariantMap refused;
  // The kivo:: prefix is needed, since the member of the same name hides the free function. If a
  // field is refused twice, insert keeps the later message.
  for (const FormFieldError& error : kivo::validateNewProject(formFrom(form))) {
    refused.insert(toQString(error.field), toQString(error.message));
  }
  return refused;
}

QString WorkspaceActions::suggestedProjectName(const QString& folderPath) const {
  return toQString(kivo::suggestedProjectName(folderPath.toStdString()));
}

QString WorkspaceActions::localPath(const QUrl& url) const { return url.isLocalFile() ? url.toLocalFile() : QString(); }

void WorkspaceActions::measureVaultUsage(const QJSValue& callback) {
  // The work captures nothing, so it does not depend on this object while it runs.
  actions_->run(
      [] {
        const DiskUsage usage{.bytes = static_cast<std::int64_t>(ProjectRepository(appVault()).calculateVaultUsage())};
        return QVariant(toQString(usage.readable()));
      },
      callback);
}

}  // namespace kivo
