// The cells of Providers over a real vault in a temporary home: values in
// QML form or as records, the same cell per id, absent and damaged records,
// what each change scope reloads, the reload on coming back to the app and
// the watch that notices another process writing the vault.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "desktop/app/app_vault.h"
#include "desktop/app/actions.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/json.h"
#include "core/support/local_time.h"
#include "core/vault/vault.h"
#include "data/models/history_model.h"
#include "desktop/providers/project_providers.h"
#include "desktop/providers/record_lists.h"
#include "desktop/providers/vault_watcher.h"
#include "data/repositories/project_repository.h"

using kivo::AsyncCell;
using kivo::ProjectModel;
using kivo::ProjectRepository;
using kivo::Providers;

// Reads the cells of Providers over a real vault, changes the vault through a repository without
// telling the cells, and checks which of them reload and when. A cell keeps its value until it is
// invalidated or the app becomes active again, so a write alone must not show. settledValue() is
// the usual way to a value: read, wait, read again. The last test leaves Providers out and checks
// VaultWatcher alone, with plain repository writes standing for another process.
class ProjectProvidersTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir home_;
  std::unique_ptr<kivo::Vault> vault_;
  kivo::Actions runner_{nullptr};

  ProjectRepository repository() const { return ProjectRepository(*vault_); }

  // Writes the record through the repository alone and takes no snapshot, so the project names
  // 1.0.0 as its current version while its version count is 0.
  ProjectModel createProject(const QString& folder) {
    QDir(home_.path()).mkpath(folder);
    return repository().createProject(folder.toStdString(), home_.filePath(folder).toStdString(), "about",
                                     "1.0.0");
  }

  // The first read starts the load and its result is dropped; the second returns what was loaded.
  // On a timeout the result is an invalid QVariant, which fails the caller's comparison.
  static QVariant settledValue(AsyncCell* cell) {
    cell->value();
    if (!QTest::qWaitFor([cell] { return !cell->loading() && !cell->reloading(); })) return {};
    return cell->value();
  }

 private slots:
  void init() {
    QVERIFY(home_.isValid());
    vault_ = kivo::Vault::open(kivo::VaultOptions::at(home_.filePath(".kivo/ProjectVault").toStdString()));
    kivo::setAppVault(vault_.get());
    QDir(home_.filePath(".kivo")).removeRecursively();
  }

  void valuesUseTheRecordsFieldNames() {
    const ProjectModel alpha = createProject("alpha");
    repository().appendHistory(alpha.id, {"h1", kivo::HistoryEventType::rollback,
                                         kivo::LocalDateTime::fromParts(2024, 3, 5, 14, 7, 9, 120000), "back",
                                         kivo::Json::object()});
    Providers providers(kivo::ProviderLoaders::fromVault(), &runner_);

    const QVariantList projects = settledValue(providers.projects()).toList();
    QCOMPARE(projects.size(), 1);
    const QVariantMap project = projects.first().toMap();
    QCOMPARE(project.value("id").toString(), QString::fromStdString(alpha.id));
    QCOMPARE(project.value("currentVersion").toString(), QStringLiteral("1.0.0"));
    QCOMPARE(project.value("versionCount").toInt(), 0);
    QCOMPARE(project.value("hasUncommittedChanges").toBool(), false);
    // Times reach QML as ISO text, not as a date object.
    QCOMPARE(project.value("createdAt").toString(), QString::fromStdString(alpha.createdAt.toIso()));

    // The project list arrives as maps, but history stays a vector of records inside the variant,
    // so it is taken out by its exact type.
    const auto history =
        settledValue(providers.history(project.value("id").toString())).value<std::vector<kivo::HistoryEntry>>();
    // Leaves the test before front() is called on an empty vector, which would be undefined.
    QVERIFY(!history.empty());
    QCOMPARE(history.front().id, std::string("h1"));  // newest first, as recorded
    QCOMPARE(settledValue(providers.notes(project.value("id").toString())).toString(),
             QString::fromStdString(repository().loadNotes(alpha.id)));
  }

  void familiesKeepOneCellPerId() {
    Providers providers(kivo::ProviderLoaders::fromVault(), &runner_);
    AsyncCell* first = providers.goals(QStringLiteral("a"));
    // Compares pointers: two readers of the same id share one cell, and so one load. The cells are
    // not read here, so the ids need no project behind them.
    QCOMPARE(providers.goals(QStringLiteral("a")), first);
    QVERIFY(providers.goals(QStringLiteral("b")) != first);
    QVERIFY(providers.project(QStringLiteral("a")) != static_cast<AsyncCell*>(first));
  }

  void missingRecordIsNullAndADamagedRecordHidesOnlyItsProject() {
    const ProjectModel good = createProject("good");
    const ProjectModel bad = createProject("bad");
    QFile meta(home_.filePath(".kivo/ProjectVault/projects/" + QString::fromStdString(bad.id) + "/meta.json"));
    QVERIFY(meta.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Written past the repository, so the folder still looks like a project but its record cannot
    // be parsed.
    meta.write("{ not json");
    meta.close();
    Providers providers(kivo::ProviderLoaders::fromVault(), &runner_);

    AsyncCell* missing = providers.project(QStringLiteral("no-such-project"));
    const QVariant absent = settledValue(missing);
    QCOMPARE(missing->error(), QString());
    // A missing record is a null value without an error. An invalid QVariant, which settledValue()
    // returns on a timeout, has another type, so a load that hangs cannot pass for an absent
    // project.
    QCOMPARE(absent.typeId(), QMetaType::Nullptr);

    // The damaged project is left out of the list; the others still show.
    const QVariantList listed = settledValue(providers.projects()).toList();
    QCOMPARE(providers.projects()->error(), QString());
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.front().toMap().value("name").toString(), QStringLiteral("good"));
    QCOMPARE(settledValue(providers.project(QString::fromStdString(good.id))).toMap().value("name").toString(),
             QStringLiteral("good"));
  }

  void projectScopeReloadsItsCellsAndTheList() {
    const ProjectModel project = createProject("work");
    const QString id = QString::fromStdString(project.id);
    Providers providers(kivo::ProviderLoaders::fromVault(), &runner_);
    AsyncCell* record = providers.project(id);
    AsyncCell* goals = providers.goals(id);
    AsyncCell* notes = providers.notes(id);
    QSignalSpy watchRecord(record, &AsyncCell::valueChanged);
    QSignalSpy watchList(providers.projects(), &AsyncCell::valueChanged);
    QSignalSpy watchNotes(notes, &AsyncCell::valueChanged);
    // The cells have to be loaded before the change, because an invalidation reloads cells that
    // have been read and leaves the others alone.
    settledValue(record);
    settledValue(goals);
    const QVariant notesBefore = settledValue(notes);
    settledValue(providers.projects());

    repository().updateProject(project.copyWith({.currentVersion = "1.1.0"}));
    repository().saveNotes(project.id, "changed");
    providers.invalidate(kivo::ChangeScope::project, id);
    // Checked before the event loop runs again, while the reload has begun but its result has not
    // been delivered.
    QVERIFY(record->reloading());
    QVERIFY(providers.projects()->reloading());
    QVERIFY(providers.notifications()->reloading() == false);  // never read, so left alone
    QVERIFY(!notes->reloading());  // notes are not part of a project change
    // During the reload the cell still returns the old value, so the comparison is repeated until
    // 1.1.0 arrives.
    QTRY_COMPARE(record->value().toMap().value("currentVersion").toString(), QStringLiteral("1.1.0"));
    QTRY_COMPARE(providers.projects()->value().toList().first().toMap().value("currentVersion").toString(),
                 QStringLiteral("1.1.0"));
    // The stored notes now say "changed", yet the cell still has the earlier text, which shows
    // that it was not reloaded.
    QCOMPARE(notes->value(), notesBefore);
  }

  void returningToTheAppReloadsWhatItShows() {
    const ProjectModel project = createProject("work");
    const QString id = QString::fromStdString(project.id);
    Providers providers(kivo::ProviderLoaders::fromVault(), &runner_);
    AsyncCell* record = providers.project(id);
    settledValue(record);
    settledValue(providers.projects());

    // The first activation at start-up finds nothing stale.
    providers.onApplicationStateChanged(Qt::ApplicationActive);
    // A reload would show at once, as it does after the second activation below.
    QVERIFY(!record->reloading());

    // kivo-cli changes the vault while another window is active.
    providers.onApplicationStateChanged(Qt::ApplicationInactive);
    // The cells are not told of this write; the activation that follows has to bring it in.
    repository().updateProject(project.copyWith({.currentVersion = "1.1.0"}));
    providers.onApplicationStateChanged(Qt::ApplicationActive);
    QVERIFY(record->reloading());
    QTRY_COMPARE(record->value().toMap().value("currentVersion").toString(), QStringLiteral("1.1.0"));
    QTRY_COMPARE(providers.projects()->value().toList().first().toMap().value("currentVersion").toString(),
                 QStringLiteral("1.1.0"));
  }

  // Another process writing a record, appending to an activity log or adding
  // a project is noticed once per burst; this app's own write is not
  // announced again, another writer right after it is.
  void anotherWriterIsNoticed() {
    // Created before the watcher, so its folder is already there when watching starts.
    const ProjectModel first = createProject("first");
    kivo::VaultWatcher watcher;
    QSignalSpy changed(&watcher, &kivo::VaultWatcher::changed);

    // Without a call to ownWriteEnded() the watcher cannot tell this write from that of another
    // process.
    repository().updateProject(first.copyWith({.currentVersion = "1.1.0"}));
    QVERIFY(changed.wait(3000));
    // One update may touch the disk several times. The pause gives a second announcement time to
    // arrive, so the count of 1 shows that the burst was merged.
    QTest::qWait(600);
    QCOMPARE(changed.count(), 1);

    QFile log(QString::fromStdString(kivo::appVault().paths().getHistoryFile(first.id).string()));
    QVERIFY(log.open(QIODevice::Append));
    log.write("\n");
    log.close();
    // wait() looks for a new signal from this moment on, so the earlier announcement does not
    // satisfy it.
    QVERIFY(changed.wait(3000));

    const ProjectModel second = createProject("second");
    QVERIFY(changed.wait(3000));
    repository().updateProject(second.copyWith({.currentVersion = "2.0.0"}));  // its folder is watched now
    QVERIFY(changed.wait(3000));

    // This app's own write, seen when it ends, is not announced; another
    // writer's right after it is.
    changed.clear();
    repository().updateProject(second.copyWith({.currentVersion = "2.0.1"}));
    // Has to follow the write directly: it marks what is on disk by now as this app's own.
    // Whatever is written later counts as foreign.
    watcher.ownWriteEnded();
    QTest::qWait(1000);
    QCOMPARE(changed.count(), 0);
    repository().updateProject(second.copyWith({.currentVersion = "2.0.1"}));
    watcher.ownWriteEnded();
    // Falls into the same burst as the app's own write just before it, so the watcher must not
    // silence the whole burst.
    repository().updateProject(second.copyWith({.currentVersion = "2.0.2"}));
    QVERIFY(changed.wait(3000));
  }
};

QTEST_GUILESS_MAIN(ProjectProvidersTest)

#include "project_providers_test.moc"
