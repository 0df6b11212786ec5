/*
 * Builds the cells through which QML reads the vault and decides which of them reload. A loader is
 * bound to its cell when the cell is built: at construction for the three single cells, on the
 * first request for an id in the keyed families. Reloads come from three sides: a workflow's
 * announcement goes through invalidate() and touches only the cells in its scope, while a return
 * to the application and a change seen by the VaultWatcher both go through reloadAll(). All of
 * this happens on the interface thread; the loaders run elsewhere and therefore capture what they
 * need by value.
 */
#include "project_providers.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>

#include <memory>
#include <utility>

#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "desktop/providers/record_lists.h"
#include "desktop/providers/vault_watcher.h"
#include "domain/services/version_catalogue.h"
#include "domain/workflows/notifications.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"

namespace kivo {
namespace {

// The header promises the newest 200 entries, so the two must change together.
constexpr std::size_t kHistoryLimit = 200;

}  // namespace

ProviderLoaders ProviderLoaders::fromVault() {
  // The repository keeps no data between calls and may be used from several
  // threads at once, so all loaders share one.
  auto repository = std::make_shared<const ProjectRepository>(appVault());
  // The lambda that captures this pointer keeps the settings alive for as long as a copy of the
  // loader exists.
  auto versions = std::make_shared<const SnapshotSettings>(appVault());
  return {
      .projects = [repository] { return QVariant(toVariantList(repository->loadAllProjects())); },
      .project = [repository](const std::string& id) { return toVariant(repository->loadProject(id)); },
      .versions =
          [versions](const std::string& id) {
            // A catalogue is built for each load, so concurrent loads share only the settings
            // object.
            return QVariant::fromValue(VersionCatalogue(*versions).listVersionSummaries(id));
          },
      .goals = [repository](const std::string& id) { return QVariant::fromValue(repository->loadGoals(id)); },
      .history =
          [repository](const std::string& id) {
            return QVariant::fromValue(repository->loadHistory(id, kHistoryLimit));
          },
      .notes = [repository](const std::string& id) { return QVariant(toQString(repository->loadNotes(id))); },
      .notifications = [repository] { return QVariant::fromValue(deriveNotifications(*repository)); },
      // Without change detection: damage shows in the records, not the folders.
      .damagedProjects =
          [] { return QVariant(toVariantList(ProjectRepository(appVault(), nullptr).loadProjectListing().damaged)); },
  };
}

// The cells take their loaders from loaders_, not from the parameter, which has been moved from by
// then. This relies on loaders_ and runner_ being declared before the cells in the class.
Providers::Providers(ProviderLoaders loaders, Actions* runner, QObject* parent)
    : QObject(parent),
      loaders_(std::move(loaders)),
      runner_(runner),
      projects_(new AsyncCell(loaders_.projects, runner_, this)),
      notifications_(new AsyncCell(loaders_.notifications, runner_, this)),
      damagedProjects_(new AsyncCell(loaders_.damagedProjects, runner_, this)) {}

Providers* Providers::create(QQmlEngine* qmlEngine, QJSEngine*) {
  Actions* runner = Actions::of(qmlEngine);
  auto* providers = new Providers(ProviderLoaders::fromVault(), runner);
  // Connected before the watcher's ownWriteEnded(), so for each announced change the affected
  // cells are invalidated first and the vault's new state is taken as seen afterwards.
  providers->follow(runner);
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(application, &QGuiApplication::applicationStateChanged, providers,
            &Providers::onApplicationStateChanged);
  }
  auto* vault = new VaultWatcher(providers);
  connect(vault, &VaultWatcher::changed, providers, &Providers::reloadAll);
  connect(runner, &Actions::changed, vault, &VaultWatcher::ownWriteEnded);
  return providers;
}

// Reloads only on a return. At start-up the state goes from inactive to active with leftActive_
// still false, so nothing happens. Going active, inactive, hidden, active sets the flag at the
// first step, keeps it through the second and reloads once at the last.
void Providers::onApplicationStateChanged(Qt::ApplicationState state) {
  if (state != Qt::ApplicationActive) {
    leftActive_ = leftActive_ || previousState_ == Qt::ApplicationActive;
    previousState_ = state;
    return;
  }
  previousState_ = state;
  if (!leftActive_) return;
  leftActive_ = false;
  reloadAll();
}

// Walks the cells that exist already, so an id no screen has asked for costs nothing here.
void Providers::reloadAll() {
  for (const Family* family : {&project_, &versions_, &goals_, &history_, &notes_}) {
    for (AsyncCell* cell : *family) cell->invalidate();
  }
  refreshProjectList();
}

void Providers::follow(Actions* runner) { connect(runner, &Actions::changed, this, &Providers::invalidate); }

AsyncCell* Providers::project(const QString& id) { return cell(project_, loaders_.project, id); }
AsyncCell* Providers::versions(const QString& id) { return cell(versions_, loaders_.versions, id); }
AsyncCell* Providers::goals(const QString& id) { return cell(goals_, loaders_.goals, id); }
AsyncCell* Providers::history(const QString& id) { return cell(history_, loaders_.history, id); }
AsyncCell* Providers::notes(const QString& id) { return cell(notes_, loaders_.notes, id); }

// The cases run from wide to narrow and fall through, so their order matters: project reloads
// versions, goals and history, then the record, then the lists; projectRecord joins at the second
// step and projectList at the third. A change of notes stays apart and leaves the lists alone.
void Providers::invalidate(ChangeScope scope, const QString& id) {
  switch (scope) {
    case ChangeScope::nothing:
      return;
    case ChangeScope::notes:
      invalidateIn(notes_, id);
      return;
    case ChangeScope::project:
      invalidateIn(versions_, id);
      invalidateIn(goals_, id);
      invalidateIn(history_, id);
      [[fallthrough]];
    case ChangeScope::projectRecord:
      invalidateIn(project_, id);
      [[fallthrough]];
    case ChangeScope::projectList:
      refreshProjectList();
      return;
  }
}

void Providers::refreshProjectList() {
  projects_->invalidate();
  notifications_->invalidate();
  damagedProjects_->invalidate();
}

// The slot is a reference into the hash: a new id inserts a null pointer, which is filled at once,
// and later calls return that same cell. The cell is a child of this object, which destroys it.
AsyncCell* Providers::cell(Family& family, const KeyedLoader& loader, const QString& id) {
  AsyncCell*& slot = family[id];
  if (!slot) {
    // Copies of the loader and the key go into the cell, so a load on a worker thread touches
    // neither this object nor the hash.
    slot = new AsyncCell([loader, key = id.toStdString()] { return loader(key); }, runner_, this);
    // Returned to QML by a method call: without this the engine would take it over.
    QQmlEngine::setObjectOwnership(slot, QQmlEngine::CppOwnership);
  }
  return slot;
}

void Providers::invalidateIn(const Family& family, const QString& id) {
  // value() yields null for an unknown id without inserting it, whereas operator[] would leave an
  // empty slot behind for reloadAll() to trip over.
  if (AsyncCell* found = family.value(id)) found->invalidate();
}

}  // namespace kivo
