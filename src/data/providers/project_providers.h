#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>

#include "data/providers/async_cell.h"

namespace kivo {

// The loaders behind the cells of Providers. Each runs on a worker thread,
// returns the cell's value as built by model_variants and throws on failure.
struct ProviderLoaders {
  std::function<QVariant()> projects;
  std::function<QVariant(const std::string& id)> project;
  std::function<QVariant(const std::string& id)> versions;
  std::function<QVariant(const std::string& id)> goals;
  std::function<QVariant(const std::string& id)> history;
  std::function<QVariant(const std::string& id)> notes;
  std::function<QVariant()> notifications;
  std::function<QVariant()> damagedProjects;

  // The loaders over the vault of the current home directory: the projects
  // through ProjectRepository (`projects` recomputes the counts of the
  // readable ones, `damagedProjects` lists those whose records cannot be
  // read, `project` keeps the stored counts and is null without a record,
  // `history` holds the newest 200 entries), the versions through the
  // version catalogue, the notifications through their derivation.
  static ProviderLoaders fromVault();
};

// The shared state cells of the interface, as the QML singleton `Providers`.
//
// `projects` and `notifications` are single cells; `project(id)`,
// `versions(id)`, `goals(id)`, `history(id)` and `notes(id)` are families
// keyed by project id that return the same cell for the same id for the life
// of this object. Every cell loads on its first read (see AsyncCell).
//
// After a change, a screen invalidates what it touched through the helpers
// below (or a single cell's invalidate()). Invalidating never creates a cell.
//
// Interface thread only. One instance per QML engine, owned by the engine.
class Providers : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(kivo::AsyncCell* projects READ projects CONSTANT)
  Q_PROPERTY(kivo::AsyncCell* notifications READ notifications CONSTANT)
  Q_PROPERTY(kivo::AsyncCell* damagedProjects READ damagedProjects CONSTANT)

 public:
  explicit Providers(QObject* parent = nullptr);
  Providers(ProviderLoaders loaders, QObject* parent);
  ~Providers() override;

  AsyncCell* projects() const { return projects_; }
  AsyncCell* notifications() const { return notifications_; }
  AsyncCell* damagedProjects() const { return damagedProjects_; }

  Q_INVOKABLE kivo::AsyncCell* project(const QString& id);
  Q_INVOKABLE kivo::AsyncCell* versions(const QString& id);
  Q_INVOKABLE kivo::AsyncCell* goals(const QString& id);
  Q_INVOKABLE kivo::AsyncCell* history(const QString& id);
  Q_INVOKABLE kivo::AsyncCell* notes(const QString& id);

  // After a change inside a project (commit, rollback, clean, pruning, goal
  // edits): its project, versions, goals and history, the project list and
  // the notifications.
  Q_INVOKABLE void invalidateProject(const QString& id);
  // After a rescan that updated the stored change flag: the project's record,
  // the project list and the notifications.
  Q_INVOKABLE void invalidateProjectRecord(const QString& id);
  // After a project was created or deleted, or on returning to the project
  // list: the project list and the notifications.
  Q_INVOKABLE void invalidateProjectList();

 private:
  using Family = QHash<QString, AsyncCell*>;
  using KeyedLoader = std::function<QVariant(const std::string&)>;

  AsyncCell* cell(Family& family, const KeyedLoader& loader, const QString& id);
  static void invalidateIn(const Family& family, const QString& id);

  QThreadPool pool_;  // runs every load; the destructor waits for it before the cells go
  ProviderLoaders loaders_;
  AsyncCell* projects_;
  AsyncCell* notifications_;
  AsyncCell* damagedProjects_;
  Family project_;
  Family versions_;
  Family goals_;
  Family history_;
  Family notes_;
};

}  // namespace kivo
