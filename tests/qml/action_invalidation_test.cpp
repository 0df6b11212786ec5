// Workflows name what they change, and the cells that show it reload by
// themselves: each workflow below reloads exactly the cells of its scope, for
// its project only, before its callback runs.

#include <QDir>
#include <QJSEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/app/app_vault.h"
#include "core/vault/vault.h"
#include "desktop/app/actions.h"
#include "desktop/providers/project_providers.h"
#include "data/repositories/project_repository.h"
#include "project_actions.h"
#include "project_jobs.h"
#include "project_tabs_actions.h"
#include "prune_job.h"

using kivo::AsyncCell;
using kivo::Providers;

namespace {

// Counts the loads of every cell, by "family" or "family:project id".
class LoadCounter {
 public:
  // Each loader keeps a pointer to this counter, so the counter must outlive whatever holds the
  // loaders; the test declares it before its Providers for that reason.
  kivo::ProviderLoaders loaders() {
    // The family is captured by value because the returned loader outlives this call.
    const auto single = [this](std::string family) {
      return [this, family] { return count(family); };
    };
    // The project id becomes part of the key, so loads of two projects in one family are counted
    // apart, as in "goals:a" and "goals:b".
    const auto keyed = [this](std::string family) {
      return [this, family](const std::string& id) { return count(family + ":" + id); };
    };
    return {.projects = single("projects"),
            .project = keyed("project"),
            .versions = keyed("versions"),
            .goals = keyed("goals"),
            .history = keyed("history"),
            .notes = keyed("notes"),
            .notifications = single("notifications"),
            .damagedProjects = single("damagedProjects")};
  }

  // Returns a copy made under the lock, so the caller can compare it at leisure while loads go on
  // counting.
  std::map<std::string, int> counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
  }

 private:
  // A key seen for the first time starts at zero, so its first load yields 1 and the next 2. The
  // lock lets loaders run on any thread.
  QVariant count(const std::string& key) {
    std::lock_guard lock(mutex_);
    return ++counts_[key];
  }

  mutable std::mutex mutex_;
  std::map<std::string, int> counts_;
};

}  // namespace

class ActionInvalidationTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir home_;
  // Declared after the temporary directory, so it is destroyed first, while its files still exist.
  std::unique_ptr<kivo::Vault> vault_;

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    vault_ = kivo::Vault::open(kivo::VaultOptions::at(home_.filePath(".kivo/ProjectVault").toStdString()));
    // Only a raw pointer is handed over; the fixture keeps ownership for the whole run.
    kivo::setAppVault(vault_.get());
  }

  // For each workflow, loads every watched cell, takes the counts, runs the workflow, then
  // compares the keys whose count moved with the expected ones. Engine, runner and providers are
  // shared by all cases; each case has a project of its own.
  void eachWorkflowReloadsTheCellsOfItsScope() {
    QJSEngine engine;
    kivo::Actions runner(&engine);
    LoadCounter loads;
    Providers providers(loads.loaders(), &runner);
    providers.follow(&runner);
    kivo::ProjectActions projectActions(&runner);
    kivo::ProjectTabsActions tabActions(&runner);
    // The script assigns two globals of the engine, which the loop below polls; an empty error
    // means success.
    const QJSValue callback = engine.evaluate("(function(error) { finished = true; failure = error })");
    // A job made here runs as the screens' do, its question answered "Continue".
    const auto runJob = [&](kivo::ConfirmedJob* job, const QString& id) {
      job->setRunner(&runner);
      job->setProperty("projectId", id);
      connect(job, &kivo::ConfirmedJob::confirmationNeeded, job, [job] { job->answer(true); });
      // Writes the same two globals as the script callback, so one wait serves jobs and plain
      // actions alike. The job has no parent, and deleteLater frees it only after the signal that
      // led here has returned.
      const auto end = [&engine, job](const QString& error) {
        engine.globalObject().setProperty("finished", true);
        engine.globalObject().setProperty("failure", error);
        job->deleteLater();
      };
      connect(job, &kivo::ConfirmedJob::finished, job, [end] { end(QString()); });
      connect(job, &kivo::ConfirmedJob::failed, job, end);
      connect(job, &kivo::ConfirmedJob::refused, job, end);
      job->start();
    };

    struct Case {
      const char* name;
      std::function<void(const QString& id)> run;
      QStringList reloaded;  // families; "x:" marks the workflow's project
    };
    // Families without a project id in their key.
    const QStringList lists{"projects", "notifications", "damagedProjects"};
    const std::vector<Case> cases{
        {"notes saved", [&](const QString& id) { tabActions.saveNotes(id, "", "text", callback); }, {"notes:"}},
        {"goal saved",
         [&](const QString& id) { tabActions.saveGoal(id, {{"title", "Ship"}}, QString(), callback); },
         QStringList{"project:", "versions:", "goals:", "history:"} + lists},
        {"versions pruned",
         [&](const QString& id) {
           auto* job = new kivo::PruneJob;
           job->setKeep(5);
           runJob(job, id);
         },
         QStringList{"project:", "versions:", "goals:", "history:"} + lists},
        {"project deleted", [&](const QString& id) { runJob(new kivo::DeleteProjectJob, id); }, lists},
        {"integrity checked", [&](const QString& id) { projectActions.integrityCheck(id, nullptr, callback); }, {}},
    };

    for (const Case& c : cases) {
      QDir(home_.path()).mkpath(c.name);
      // Created through the repository and not the runner, so the setup itself announces no
      // change.
      const kivo::ProjectModel project = kivo::ProjectRepository(kivo::appVault()).createProject(
          c.name, home_.filePath(c.name).toStdString(), "", "1.0.0");
      const QString id = QString::fromStdString(project.id);
      // Its cells are watched too: a reload would leave a key such as "goals:another-project",
      // which no case expects.
      const QString other = QStringLiteral("another-project");
      std::vector<AsyncCell*> cells{providers.projects(),     providers.notifications(), providers.damagedProjects(),
                                    providers.project(id),    providers.versions(id),    providers.goals(id),
                                    providers.history(id),    providers.notes(id),       providers.project(other),
                                    providers.goals(other)};
      std::vector<std::unique_ptr<QSignalSpy>> watchers;  // watched cells reload as soon as they are invalidated
      for (AsyncCell* cell : cells) watchers.push_back(std::make_unique<QSignalSpy>(cell, &AsyncCell::valueChanged));
      const auto settled = [&] {
        for (AsyncCell* cell : cells) {
          if (cell->loading() || cell->reloading()) return false;
        }
        return true;
      };
      // The first loads must end before the counts are taken, or they would pass for reloads.
      QVERIFY(QTest::qWaitFor(settled));
      const std::map<std::string, int> before = loads.counts();

      // The engine outlives each case, so a flag left true by the last one would end the wait at
      // once.
      engine.globalObject().setProperty("finished", false);
      c.run(id);
      QVERIFY2(QTest::qWaitFor([&] { return engine.globalObject().property("finished").toBool(); }), c.name);
      QCOMPARE(engine.globalObject().property("failure").toString(), QString());
      // Reloads may still be running when the workflow reports its end.
      QVERIFY(QTest::qWaitFor(settled));

      QStringList reloaded;
      for (const auto& [key, count] : loads.counts()) {
        // A key that is new since the snapshot counts as reloaded too.
        if (before.count(key) && count == before.at(key)) continue;
        // Dropping the id turns "goals:<id>" into "goals:", the form the cases use.
        reloaded.append(QString::fromStdString(key).replace(id, QString()));
      }
      QStringList expected = c.reloaded;
      // Both lists are sorted because the comparison depends on order; being exact, it fails on a
      // missing reload as well as on an extra one.
      expected.sort();
      reloaded.sort();
      QVERIFY2(reloaded == expected, qPrintable(QString("%1: %2").arg(c.name, reloaded.join(", "))));
    }
  }
};

// Needs no display: this runs the test under a QCoreApplication, which still provides the event
// loop the waits rely on.
QTEST_GUILESS_MAIN(ActionInvalidationTest)

#include "action_invalidation_test.moc"
