// A later start hands its folders to the running app, and a folder handed
// over opens the project that tracks it or the form for a new one.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "core/vault/vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/app/app_vault.h"
#include "desktop/app/folder_requests.h"
#include "desktop/app/single_instance.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/create_project.h"

// Plays several starts of the app inside one process, then asks FolderRequests what to do with a
// folder. Of two SingleInstance objects for the same vault and runtime folder, the first to claim
// owns the lock, and the refused one passes its folders on, which the owner reports through
// started. FolderRequests answers later through one of two signals, so those tests wait on spies.
// The runtime folder stays the same for all tests, while the vault object is opened in init() and
// dropped in cleanup().
class FolderOpeningTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  QString runtime_;
  std::unique_ptr<kivo::Vault> vault_;

 private slots:
  void init() {
    runtime_ = home_.filePath("runtime");
    QDir().mkpath(runtime_);
    vault_ = kivo::Vault::open(kivo::VaultOptions::at(home_.filePath("vault").toStdString()));
    kivo::setAppVault(vault_.get());
  }

  void cleanup() {
    // The registered pointer does not own the vault, so it is cleared first; the other way round
    // it would point to a destroyed object for a moment.
    kivo::setAppVault(nullptr);
    vault_.reset();
  }

  void aLaterStartHandsItsFoldersToTheFirst() {
    kivo::SingleInstance first(home_.filePath("vault"), runtime_);
    QVERIFY(first.claim());
    QSignalSpy started(&first, &kivo::SingleInstance::started);

    kivo::SingleInstance later(home_.filePath("vault"), runtime_);
    QVERIFY(!later.claim());
    bool handedOver = false;
    // Runs on its own thread because QTRY_COMPARE must keep this thread's event loop turning for
    // the first instance to take the message. handedOver is read after join(), so the two threads
    // never touch it at once.
    std::thread starting([&] { handedOver = later.handOver({"/work/one", "/work/two"}); });
    QTRY_COMPARE(started.count(), 1);
    starting.join();
    QVERIFY(handedOver);
    QCOMPARE(started.first().first().toStringList(), QStringList({"/work/one", "/work/two"}));

    // Another vault is another instance.
    kivo::SingleInstance otherVault(home_.filePath("other vault"), runtime_);
    QVERIFY(otherVault.claim());
  }

  void theLockOfAnEndedOrKilledInstanceIsTakenOver() {
    {
      kivo::SingleInstance ended(home_.filePath("vault"), runtime_);
      QVERIFY(ended.claim());
    }
    // The block above has ended, and with it the earlier instance and its claim.
    auto next = std::make_unique<kivo::SingleInstance>(home_.filePath("vault"), runtime_);
    QVERIFY(next->claim());

    // A process killed with its lock and socket left behind: the lock names
    // a process that no longer exists.
    QDir runtime(runtime_);
    const QString lock = runtime.entryList({"*.lock"}).first();
    // The assignment that follows destroys the instance holding the claim, so the lock's content
    // is copied while it still exists.
    QVERIFY(QFile::copy(runtime.filePath(lock), home_.filePath("kept.lock")));
    next = std::make_unique<kivo::SingleInstance>(home_.filePath("vault"), runtime_);
    QFile file(home_.filePath("kept.lock"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray content = file.readAll();
    // Replaces everything before the first line break, which is the process number, and keeps the
    // other lines as they were.
    content.replace(0, content.indexOf('\n'), QByteArray::number(deadPid()));
    QFile left(runtime.filePath(lock));
    QVERIFY(left.open(QIODevice::WriteOnly | QIODevice::Truncate));
    left.write(content);
    // Closing writes out what QFile still buffers; the claim below has to find the complete
    // content on disk.
    left.close();
    QVERIFY(next->claim());
  }

  void aFolderOpensItsProjectOrTheFormForANewOne() {
    const QString work = home_.filePath("work");
    QDir().mkpath(work + "/src/deep");
    QDir().mkpath(home_.filePath("elsewhere"));
    QDir().mkpath(home_.filePath("work2"));
    QFile readme(work + "/readme.txt");
    QVERIFY(readme.open(QIODevice::WriteOnly));
    readme.write("hello");
    readme.close();
    const kivo::ProjectModel project = kivo::createProject(
        kivo::ProjectRepository(*vault_), kivo::SnapshotSettings(*vault_), {.name = "Demo", .location = work.toStdString()});

    kivo::Actions actions(nullptr);
    kivo::FolderRequests requests(&actions);
    QSignalSpy found(&requests, &kivo::FolderRequests::projectFound);
    QSignalSpy untracked(&requests, &kivo::FolderRequests::folderUntracked);
    for (const QString& inside : {work, work + "/src/deep"}) {
      requests.open(inside);
      QTRY_COMPARE(found.count(), 1);
      // takeFirst empties the spy, so the next round waits for a new signal, and the count of 0
      // checked later covers the outside folders alone.
      QCOMPARE(found.takeFirst().first().toString(), QString::fromStdString(project.id));
    }
    // A sibling whose name starts like the project's folder is not inside it.
    for (const QString& outside : {home_.filePath("elsewhere"), home_.filePath("work2")}) {
      requests.open(outside);
      QTRY_COMPARE(untracked.count(), 1);
      QCOMPARE(untracked.takeFirst().first().toString(), outside);
    }
    QCOMPARE(found.count(), 0);

    QCOMPARE(requests.folderOf(QUrl::fromLocalFile(work)), work);
    // The file exists, so the empty answer comes from its not being a folder.
    QCOMPARE(requests.folderOf(QUrl::fromLocalFile(work + "/readme.txt")), QString());
    QCOMPARE(requests.folderOf(QUrl("https://example.org/work")), QString());
  }

 private:
  // Returns the number of a process that has already ended. Waiting for the child matters: until
  // it is reaped, its number still belongs to a process entry and would look alive.
  static qint64 deadPid() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output that the child inherited from the test.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
  }
};

QTEST_GUILESS_MAIN(FolderOpeningTest)
#include "folder_opening_test.moc"
