// The files tab's list model over a temporary home: the working folder's
// listing without ignored files, a version's recorded paths, the newest
// request winning, failures keeping the list, and a 50,000-file folder.

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "desktop/app/app_vault.h"
#include "core/vault/vault.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/create_project.h"
#include "file_list_model.h"

using kivo::FileListModel;

// Runs FileListModel against real folders and a real vault under one temporary home. A show call
// starts a listing, settle() turns the event loop until the model stops loading, and paths() then
// reads the rows in order. QTest uses one object for all test functions, so home_ is shared
// between them and init() clears the working folder before each one. The vault has to be
// registered with setAppVault before a project is created, because the repositories here are built
// on appVault().
class FileListModelTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir home_;
  std::unique_ptr<kivo::Vault> vault_;
  kivo::Actions runner_{nullptr};

  QString work(const QString& relative = {}) const { return home_.filePath("work/" + relative); }

  void write(const QString& relative) const {
    QDir().mkpath(QFileInfo(work(relative)).path());
    QFile file(work(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
  }

  static QStringList paths(const FileListModel& model) {
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row) list.append(model.pathAt(row));
    return list;
  }

  // Relies on loading() being true as soon as a show call returns; otherwise the wait would end at
  // once with the old list. The limit of 20 seconds leaves room for the 50,000-file folder, and a
  // timeout comes back as false.
  static bool settle(const FileListModel& model) {
    return QTest::qWaitFor([&model] { return !model.loading(); }, 20000);
  }

 private slots:
  void init() {
    QVERIFY(home_.isValid());
    vault_ = kivo::Vault::open(kivo::VaultOptions::at(home_.filePath(".kivo/ProjectVault").toStdString()));
    kivo::setAppVault(vault_.get());
    QDir(work()).removeRecursively();
    QDir(home_.filePath(".kivo")).removeRecursively();
    QDir().mkpath(work());
  }

  void listsWorkingFolderAndVersionAndSwitchesBetweenThem() {
    for (const char* file : {"b.txt", "B.txt", "src/main.c", "build/out.o"}) write(file);
    const kivo::ProjectModel project = kivo::createProject(
        kivo::ProjectRepository(kivo::appVault()), kivo::SnapshotSettings(kivo::appVault()), {.name = "Demo", .location = work().toStdString()});
    // Written after the project's first version was recorded, so it belongs to the working
    // folder's list but not to that of 1.0.0.
    write("later.txt");

    FileListModel model(&runner_);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &FileListModel::modelReset);
    model.showWorkingFiles(work());
    QVERIFY(settle(model));
    // The order goes by character code, so B (66) comes before b (98). build/out.o is ignored and
    // stays out. The two names need a file system that tells upper from lower case.
    QCOMPARE(paths(model), QStringList({"B.txt", "b.txt", "later.txt", "src/main.c"}));
    QCOMPARE(model.data(model.index(0), FileListModel::PathRole).toString(), QStringLiteral("B.txt"));

    model.showVersionFiles(QString::fromStdString(project.id), "1.0.0");
    QVERIFY(settle(model));
    QCOMPARE(paths(model), QStringList({"B.txt", "b.txt", "src/main.c"}));

    model.showVersionFiles(QString::fromStdString(project.id), "9.9.9");  // no record: nothing listed
    QVERIFY(settle(model));
    QCOMPARE(model.count(), 0);
    QVERIFY(resets.count() >= 3);
  }

  void newestRequestWinsAndFailureKeepsTheList() {
    for (const char* file : {"a.txt", "b.txt"}) write(file);
    FileListModel model(&runner_);
    model.showWorkingFiles(home_.filePath("missing"));
    model.showWorkingFiles(work());  // asked last: only its listing counts
    QVERIFY(settle(model));
    QCOMPARE(model.count(), 2);

    // The rows from the request above are still in place here, so the failure that follows has a
    // list to keep.
    model.showWorkingFiles(work());
    model.showWorkingFiles(home_.filePath("missing"));  // fails: the list stays
    QVERIFY(settle(model));
    QCOMPARE(paths(model), QStringList({"a.txt", "b.txt"}));
  }

  void listsFiftyThousandFiles() {
    constexpr int kFiles = 50000;
    for (int folder = 0; folder < 50; ++folder) QDir().mkpath(work(QString("d%1").arg(folder, 2, 10, QChar('0'))));
    for (int i = 0; i < kFiles; ++i) {
      // File i goes to folder i % 50, which gives 1,000 files per folder. File 0 becomes
      // d00/f00000.txt and file 49999 becomes d49/f49999.txt, the first and last paths in sorted
      // order.
      QFile file(work(QString("d%1/f%2.txt").arg(i % 50, 2, 10, QChar('0')).arg(i, 5, 10, QChar('0'))));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FileListModel model(&runner_);
    QSignalSpy counts(&model, &FileListModel::countChanged);
    model.showWorkingFiles(work());
    QVERIFY(settle(model));
    QCOMPARE(model.count(), kFiles);
    // The rows arrive in one step from 0 to 50,000; a list filled in batches would signal more
    // than once.
    QCOMPARE(counts.count(), 1);
    QCOMPARE(model.pathAt(0), QStringLiteral("d00/f00000.txt"));
    QCOMPARE(model.pathAt(kFiles - 1), QStringLiteral("d49/f49999.txt"));
  }
};

QTEST_GUILESS_MAIN(FileListModelTest)

#include "file_list_model_test.moc"
