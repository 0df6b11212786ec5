// The jobs of the actions that ask before they run: the question comes
// first, nothing runs without a "Continue", a refusal or a failure ends the
// job with its display text, the answer's check box reaches the run, and a
// job that is gone hears nothing.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/vault/vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/app/app_vault.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/create_project.h"
#include "domain/workflows/maintenance.h"
#include "project_jobs.h"

using kivo::ConfirmedJob;

namespace {

// Writes what `job` says into `said`, in order: "asked <title> [<option>]",
// "refused <error>", "failed <error>", "finished <notice>".
void listen(ConfirmedJob* job, QStringList& said) {
  // The job is also the context object, so these connections end with it and nothing is appended
  // once it is deleted.
  QObject::connect(job, &ConfirmedJob::confirmationNeeded, job, [&said](const kivo::ConfirmationValue& question) {
    said.append("asked " + question.title + (question.option.isEmpty() ? "" : " [" + question.option + "]"));
  });
  QObject::connect(job, &ConfirmedJob::refused, job, [&said](const QString& e) { said.append("refused " + e); });
  QObject::connect(job, &ConfirmedJob::failed, job, [&said](const QString& e) { said.append("failed " + e); });
  QObject::connect(job, &ConfirmedJob::finished, job, [&said](const QString& n) { said.append("finished " + n); });
}

}  // namespace

// Runs real jobs against a real vault in a temporary home. changedProject() makes a project with
// uncommitted work, listen() turns the job's signals into a list of strings, and the test answers
// the question and compares that list and the file on disk. The order is fixed: set the runner and
// the properties, call start(), wait for the question, then answer(). The runner's changed signal
// tells of finished work even when the job itself is gone.
class ConfirmedJobTest : public QObject {
  Q_OBJECT

 private:
  // Declared before the vault, so the vault is closed before its folder is removed.
  QTemporaryDir home_;
  std::unique_ptr<kivo::Vault> vault_;
  // Numbers the working folders work1, work2 and so on, so no two projects share one.
  int projects_ = 0;

  void write(const QString& folder, const QString& name, const QByteArray& content) {
    QFile file(QDir(folder).filePath(name));
    // On failure this returns from the helper only; the test is marked as failed but its body goes
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }

  QString read(const QString& folder, const QString& name) {
    QFile file(QDir(folder).filePath(name));
    // A file that can't be opened reads as an empty string, which no test here expects.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // A project holding a.txt "stored", whose working copy now says "work".
  kivo::ProjectModel changedProject() {
    const QString folder = home_.filePath("work" + QString::number(++projects_));
    QDir().mkpath(folder);
    write(folder, "a.txt", "stored");
    // The project is created between the two writes: "stored" becomes the content of its first
    // version, 1.0.0, and the later "work" is uncommitted.
    const kivo::ProjectModel project = kivo::createProject(
        kivo::ProjectRepository(*vault_), kivo::SnapshotSettings(*vault_), {.name = "Demo", .location = folder.toStdString()});
    write(folder, "a.txt", "work");
    return project;
  }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    vault_ = kivo::Vault::open(kivo::VaultOptions::at(home_.filePath("vault").toStdString()));
    // The jobs are given only a runner and a project id, so the vault is set for the whole app
    // before the first of them starts.
    kivo::setAppVault(vault_.get());
  }

  void eachJobAsksThenRunsOnlyOnContinue() {
    kivo::Actions runner(nullptr);
    struct Case {
      const char* name;
      // A factory and not a job, so that each case builds its own after its project exists.
      std::function<ConfirmedJob*()> make;
      std::optional<bool> answer;  // none: nothing is asked; the check box stays unticked
      QStringList expected;        // each a prefix of what the job said
      const char* workingCopy;     // a.txt afterwards
    };
    const std::vector<Case> cases{
        {"clean", [] { return new kivo::CleanWorkingTreeJob; }, true,
         {"asked Clean working tree", "finished Working tree restored. Uncommitted changes were backed up as "},
         "stored"},
        {"clean declined", [] { return new kivo::CleanWorkingTreeJob; }, false, {"asked Clean working tree"}, "work"},
        {"rollback to a version that is not there",
         [] {
           auto* job = new kivo::RollbackJob;
           // Options are set by property name. The project has only version 1.0.0, so this target
           // is refused before any question is asked.
           job->setProperty("target", "0.9.0");
           return job;
         },
         std::nullopt,
         {"refused That rollback target is no longer available. Refresh and choose an earlier snapshot."}, "work"},
        {"restore files",
         [] {
           auto* job = new kivo::RestoreFilesJob;
           job->setProperty("version", "1.0.0");
           job->setProperty("paths", QStringList{"a.txt"});
           return job;
         },
         true, {"asked Restore files", "finished Restored 1 file from v1.0.0. Uncommitted changes were backed up as "},
         "stored"},
        {"restore a backup that is not there",
         [] {
           auto* job = new kivo::RestoreBackupJob;
           // Unlike the missing rollback target, a missing backup ends the job through failed, not
           // refused.
           job->setProperty("backupId", "20200101-000000-000000");
           return job;
         },
         std::nullopt, {"failed No backup 20200101-000000-000000."}, "work"},
    };
    for (const Case& c : cases) {
      const kivo::ProjectModel project = changedProject();
      const QString folder = QString::fromStdString(project.path);
      const std::unique_ptr<ConfirmedJob> job(c.make());
      QStringList said;
      listen(job.get(), said);
      job->setRunner(&runner);
      job->setProperty("projectId", QString::fromStdString(project.id));
      // If this early yes were remembered, the declined case would clean the folder and a.txt
      // would read "stored" instead of "work".
      job->answer(true);  // not asked yet: ignored
      job->start();
      // Cases without an answer end before a question, so there is nothing to reply to and the
      // first message is already the last.
      if (c.answer) {
        QTRY_VERIFY2(!said.isEmpty(), c.name);
        job->answer(*c.answer);
      }
      QTRY_COMPARE_WITH_TIMEOUT(said.size(), c.expected.size(), 10000);
      // The wait above stops as soon as the expected number is reached, for example 1 for the
      // declined case; this pause would let a surplus message show up.
      QTest::qWait(50);  // nothing more comes
      QCOMPARE(said.size(), c.expected.size());
      for (qsizetype i = 0; i < c.expected.size(); ++i) {
        // Compared as prefixes because the success texts go on with the name of a backup made
        // during the run.
        QVERIFY2(said[i].startsWith(c.expected[i]), qPrintable(QString(c.name) + ": " + said[i]));
      }
      QCOMPARE(read(folder, "a.txt"), QString::fromUtf8(c.workingCopy));
    }
  }

  // The question offers deleting the backups too; the answer's check box
  // decides whether they go or are kept.
  void deletingAProjectKeepsItsBackupsUnlessTicked() {
    kivo::Actions runner(nullptr);
    for (const bool tick : {false, true}) {
      const kivo::ProjectModel project = changedProject();
      // Cleaning backs up the uncommitted "work", so the project has one backup. The offer to
      // delete "its backup" in the question depends on it.
      QVERIFY(kivo::cleanWorkingTree(kivo::ProjectRepository(*vault_), kivo::SnapshotSettings(*vault_), project).backup);
      kivo::DeleteProjectJob job;
      QStringList said;
      listen(&job, said);
      job.setRunner(&runner);
      job.setProperty("projectId", QString::fromStdString(project.id));
      // Connected before the start so that the job's one change report can't be missed.
      QSignalSpy changed(&runner, &kivo::Actions::changed);
      job.start();
      QTRY_VERIFY(!said.isEmpty());
      QCOMPARE(said[0], QStringLiteral("asked Delete project [Also delete its backup]"));
      job.answer(true, tick);
      QTRY_COMPARE_WITH_TIMEOUT(said.size(), 2, 10000);
      // Kept backups move to a folder named after the project id inside the vault; it must exist
      // when the box was left unticked and be absent when it was ticked.
      const QString kept = home_.filePath("vault/kept-backups/" + QString::fromStdString(project.id));
      QCOMPARE(said[1], tick ? QStringLiteral("finished Project deleted.")
                                   : "finished Project deleted. Its backups were kept in " + kept + ".");
      QCOMPARE(QDir(kept).exists(), !tick);
      // Deleting reports a single change, scoped to the project list.
      QCOMPARE(changed.size(), 1);
      QCOMPARE(changed[0][0].value<kivo::ChangeScope>(), kivo::ChangeScope::projectList);
    }
  }

  // A job the screen has let go of still runs to its end, unheard.
  void aJobGoneBeforeItsEndHearsNothing() {
    kivo::Actions runner(nullptr);
    const kivo::ProjectModel project = changedProject();
    // Listens to the runner and not to the job, since the runner is what remains to tell that the
    // work has ended.
    QSignalSpy changed(&runner, &kivo::Actions::changed);
    auto* job = new kivo::CleanWorkingTreeJob;
    job->setRunner(&runner);
    job->setProperty("projectId", QString::fromStdString(project.id));
    // The job is deleted inside its own signal. The answer comes first, because it hands the work
    // to the runner, and neither this handler nor the code that emits the signal may touch the job
    // afterwards.
    connect(job, &ConfirmedJob::confirmationNeeded, job, [job] {
      job->answer(true);
      delete job;
    });
    job->start();
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 10000);
    // The working copy is back to "stored", so the work ran to its end without the job.
    QCOMPARE(read(QString::fromStdString(project.path), "a.txt"), QStringLiteral("stored"));
  }
};

QTEST_GUILESS_MAIN(ConfirmedJobTest)

#include "confirmed_job_test.moc"
