// While the app runs, projects with uncommitted work get a checkpoint; the
// others are left alone.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/vault/vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/app/checkpoint_timer.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/backups.h"
#include "domain/workflows/create_project.h"

class CheckpointTimerTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;

  static void write(const QString& file, const QByteArray& content) {
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
  }

 private slots:
  void projectsWithUncommittedWorkGetACheckpoint() {
    const auto vault = kivo::Vault::open(kivo::VaultOptions::at(home_.filePath("vault").toStdString()));
    const kivo::ProjectRepository repository(*vault);
    std::vector<kivo::ProjectModel> projects;
    for (const char* name : {"edited", "clean"}) {
      QDir().mkpath(home_.filePath(name));
      write(home_.filePath(name) + "/notes.txt", "committed");
      projects.push_back(kivo::createProject(repository, kivo::SnapshotSettings(*vault),
                                             {.name = name, .location = home_.filePath(name).toStdString()}));
    }
    write(home_.filePath("edited") + "/notes.txt", "edited");
    repository.updateProject(projects[0].copyWith({.hasUncommittedChanges = true}));

    kivo::Actions actions(nullptr);
    kivo::CheckpointTimer timer(&actions, *vault);
    QSignalSpy finished(&timer, &kivo::CheckpointTimer::finished);
    timer.checkpointAll();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.takeFirst().first().toInt(), 1);
    QCOMPARE(kivo::listBackups(*vault, projects[0].id).size(), std::size_t{1});
    QVERIFY(kivo::listBackups(*vault, projects[0].id).front().checkpoint);
    QVERIFY(kivo::listBackups(*vault, projects[1].id).empty());

    // Nothing new since: the next round keeps nothing more.
    QSignalSpy failed(&timer, &kivo::CheckpointTimer::failed);
    timer.checkpointAll();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.takeFirst().first().toInt(), 0);
    QCOMPARE(failed.count(), 0);

    // A project whose folder is no longer the one registered (a link to
    // another folder in its place) fails, by name.
    // (Made before the folder goes, so that it cannot take over its inode.)
    QDir().mkpath(home_.filePath("elsewhere"));
    write(home_.filePath("elsewhere") + "/notes.txt", "someone else's");
    QVERIFY(QDir(home_.filePath("edited")).removeRecursively());
    QVERIFY(QFile::link(home_.filePath("elsewhere"), home_.filePath("edited")));
    timer.checkpointAll();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.first().first().toString().startsWith("edited: "));
  }
};

QTEST_GUILESS_MAIN(CheckpointTimerTest)
#include "checkpoint_timer_test.moc"
