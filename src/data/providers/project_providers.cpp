/*
 * Builds the cells through which QML reads project data, and the loaders that fill them. fromVault
 * binds the loaders to the repository and the version service. Providers creates the single cells
 * at once and the cells of a project on request, all sharing one thread pool. The invalidate
 * helpers pass a change on to the cells it touches.
 */
#include "project_providers.h"

#include <QQmlEngine>

#include <memory>
#include <utility>

#include "data/providers/model_variants.h"
#include "data/repositories/project_repository.h"
#include "domain/services/version_service.h"
#include "domain/workflows/notifications.h"

namespace kivo {
namespace {

constexpr std::size_t kHistoryLimit = 200;
// Loads wait on the disk, not the processor: a few run side by side.
constexpr int kLoadThreads = 4;

}  // namespace

ProviderLoaders ProviderLoaders::fromVault() {
  // The repository keeps no data between calls and may be used from several
  // threads at once, so all loaders share one.
  auto repository = std::make_shared<const ProjectRepository>();
  // The lambdas below hold shared_ptr copies, so the repository and the service live as long as
  // the last loader that uses them.
  auto versions = std::make_shared<const VersionService>();
  return {
      .projects = [repository] { return QVariant(toVariantList(repository->loadAllProjects())); },
      .project = [repository](const std::string& id) { return toVariant(repository->loadProject(id)); },
      .versions =
          [versions](const std::string& id) { return QVariant(toVariantList(versions->listVersions(id))); },
      .goals = [repository](const std::string& id) { return QVariant(toVariantList(repository->loadGoals(id))); },
      .history =
          [repository](const std::string& id) {
            return QVariant(toVariantList(repository->loadHistory(id, kHistoryLimit)));
          },
      .notes = [repository](const std::string& id) { return QVariant(toQString(repository->loadNotes(id))); },
      .notifications = [repository] { return QVariant(toVariantList(deriveNotifications(*repository))); },
      // Without change detection: damage shows in the records, not the folders.
      .damagedProjects =
          [] { return QVariant(toVariantList(ProjectRepository(nullptr).loadProjectListing().damaged)); },
  };
}

Providers::Providers(QObject* parent) : Providers(ProviderLoaders::fromVault(), parent) {}

// Members are initialised in declaration order, so pool_ and loaders_ must stay declared before
// the cells. The cells take the pool's address and read loaders_, since the parameter has already
// been moved from.
Providers::Providers(ProviderLoaders loaders, QObject* parent)
    : QObject(parent),
      loaders_(std::move(loaders)),
      projects_(new AsyncCell(loaders_.projects, &pool_, this)),
      notifications_(new AsyncCell(loaders_.notifications, &pool_, this)),
      damagedProjects_(new AsyncCell(loaders_.damagedProjects, &pool_, this)) {
  pool_.setMaxThreadCount(kLoadThreads);
}

// Blocks until the loads have ended, so destruction can take as long as the slowest of them.
Providers::~Providers() { pool_.waitForDone(); }

AsyncCell* Providers::project(const QString& id) { return cell(project_, loaders_.project, id); }
AsyncCell* Providers::versions(const QString& id) { return cell(versions_, loaders_.versions, id); }
AsyncCell* Providers::goals(const QString& id) { return cell(goals_, loaders_.goals, id); }
AsyncCell* Providers::history(const QString& id) { return cell(history_, loaders_.history, id); }
AsyncCell* Providers::notes(const QString& id) { return cell(notes_, loaders_.notes, id); }

// The notes family is not touched here; a cell from notes(id) has to be invalidated on its own.
void Providers::invalidateProject(const QString& id) {
  invalidateIn(project_, id);
  invalidateIn(versions_, id);
  invalidateIn(goals_, id);
  invalidateIn(history_, id);
  invalidateProjectList();
}

void Providers::invalidateProjectRecord(const QString& id) {
  invalidateIn(project_, id);
  invalidateProjectList();
}

void Providers::invalidateProjectList() {
  projects_->invalidate();
  notifications_->invalidate();
  damagedProjects_->invalidate();
}

AsyncCell* Providers::cell(Family& family, const KeyedLoader& loader, const QString& id) {
  // For an unknown id, operator[] adds a null entry that is filled through the reference. Nothing
  // may be inserted into the family while the reference is held, as a rehash would leave it
  // dangling.
  AsyncCell*& slot = family[id];
  if (!slot) {
    // Loader and key are captured by value because the load runs later on a worker thread, when
    // `id` may be gone.
    slot = new AsyncCell([loader, key = id.toStdString()] { return loader(key); }, &pool_, this);
    // Returned to QML by a method call: without this the engine would take it over.
    QQmlEngine::setObjectOwnership(slot, QQmlEngine::CppOwnership);
  }
  return slot;
}

void Providers::invalidateIn(const Family& family, const QString& id) {
  // For an id without a cell, value() gives null and, unlike operator[], adds no entry.
  if (AsyncCell* found = family.value(id)) found->invalidate();
}

}  // namespace kivo
