#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>

#include "desktop/providers/async_cell.h"
#include "desktop/providers/change_scope.h"

class QJSEngine;
class QQmlEngine;

namespace kivo {

class Actions;

// The loaders behind the cells of Providers. Each runs on a worker thread and
// throws on failure. Single records, texts and the project lists come as
// built by model_variants; the lists of versions, goals, history entries and
// notifications as the records themselves (record_lists.h), which QML reads
// through the list models (CellListModel).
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
  // version catalogue (without their per-file digests), the notifications
  // through their derivation.
  static ProviderLoaders fromVault();
};

// The shared state cells of the interface, as the QML singleton `Providers`.
//
// `projects`, `notifications` and `damagedProjects` are single cells;
// `project(id)`, `versions(id)`, `goals(id)`, `history(id)` and `notes(id)`
// are families keyed by project id that return the same cell for the same id
// for the life of this object. Every cell loads on its first read (see
// AsyncCell).
//
// Screens do not invalidate cells after their workflows: Actions announces
// what each workflow changed, and invalidate() reloads the cells that show
// it. Invalidating never creates a cell. A cell's own invalidate() and
// refreshProjectList() stay for an explicit refresh.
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
  // `runner` runs every load and must outlive this object's pending loads.
  // Follows no workflows until follow() is called.
  Providers(ProviderLoaders loaders, Actions* runner, QObject* parent = nullptr);
  // The engine's instance: the vault's loaders, loading through the engine's
  // Actions and following its workflows.
  static Providers* create(QQmlEngine* qmlEngine, QJSEngine* engine);

  // From now on, reloads what each workflow of `runner` changed when it ends.
  void follow(Actions* runner);

  AsyncCell* projects() const { return projects_; }
  AsyncCell* notifications() const { return notifications_; }
  AsyncCell* damagedProjects() const { return damagedProjects_; }

  Q_INVOKABLE kivo::AsyncCell* project(const QString& id);
  Q_INVOKABLE kivo::AsyncCell* versions(const QString& id);
  Q_INVOKABLE kivo::AsyncCell* goals(const QString& id);
  Q_INVOKABLE kivo::AsyncCell* history(const QString& id);
  Q_INVOKABLE kivo::AsyncCell* notes(const QString& id);

  // Reloads the cells that show `scope` of project `id`:
  //   notes          its notes;
  //   projectRecord  its record, the project lists and the notifications;
  //   project        as projectRecord, and its versions, goals and history;
  //   projectList    the project lists and the notifications.
  void invalidate(ChangeScope scope, const QString& id);

  // Reloads the project lists and the notifications, for a screen shown
  // again after the vault may have changed outside this app (kivo-cli).
  Q_INVOKABLE void refreshProjectList();

  // Coming back to the app (it was active, then another window was) reloads
  // every cell loaded so far: kivo-cli or another window may have changed
  // the vault meanwhile (the notes tab asks before new notes replace what the
  // user typed). The engine's instance follows the application's state.
  void onApplicationStateChanged(Qt::ApplicationState state);
  // Reloads every cell loaded so far, and the project lists: the engine's
  // instance does so when its VaultWatcher sees a change.
  void reloadAll();

 private:
  using Family = QHash<QString, AsyncCell*>;
  using KeyedLoader = std::function<QVariant(const std::string&)>;

  AsyncCell* cell(Family& family, const KeyedLoader& loader, const QString& id);
  static void invalidateIn(const Family& family, const QString& id);

  ProviderLoaders loaders_;
  Actions* runner_;
  AsyncCell* projects_;
  AsyncCell* notifications_;
  AsyncCell* damagedProjects_;
  Family project_;
  Family versions_;
  Family goals_;
  Family history_;
  Family notes_;
  // Only a return after leaving counts: the first activation at start-up
  // finds nothing stale.
  Qt::ApplicationState previousState_ = Qt::ApplicationInactive;
  bool leftActive_ = false;
};

}  // namespace kivo
