// Runs every tests/qml/tst_*.qml offscreen with HOME pointed at a temporary
// directory (USERPROFILE unset), so the tests never touch the real vault.
// KIVO_TEST_HOME names another home instead: the screenshot scripts run
// their own QML files (-input) over a demo vault made there.

#include <QDir>
#include <QFile>
#include <QJSValue>
#include <QObject>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/theme/app_fonts.h"
#include "core/support/errors.h"
#include "core/support/uuid.h"
#include "data/providers/async_cell.h"
#include "data/repositories/project_repository.h"
#include "domain/services/project_tools_service.h"
#include "domain/services/version_service.h"
#include "domain/workflows/create_project.h"
#include "test_projects.h"
#include "test_records.h"

Q_IMPORT_QML_PLUGIN(KivoPlugin)

namespace {

// QML singleton `TestVault` (import KivoTest): file access below the vault root
// of the temporary home, for checking what the app wrote.
class TestVault : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString root READ root CONSTANT)

 public:
  QString root() const { return QDir(qEnvironmentVariable("HOME")).filePath(".kivo/ProjectVault"); }

  // The file's text, or an empty text when it cannot be read.
  Q_INVOKABLE QString readText(const QString& relativePath) const {
    QFile file(QDir(root()).filePath(relativePath));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  Q_INVOKABLE bool exists(const QString& relativePath) const { return QDir(root()).exists(relativePath); }
  Q_INVOKABLE bool makeDirectory(const QString& relativePath) const { return QDir(root()).mkpath(relativePath); }
  // Names of temporary files ("….tmp") directly in the vault root.
  Q_INVOKABLE QStringList listTemporaries() const { return QDir(root()).entryList({QStringLiteral("*.tmp")}, QDir::Files); }
  Q_INVOKABLE bool remove(const QString& relativePath) const {
    const QString path = QDir(root()).filePath(relativePath);
    return QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
  }
};

// QML singleton `TestCells` (import KivoTest): gives a shared state cell a
// fixed outcome, then invalidates it, so a test decides what the screens see.
class TestCells : public QObject {
  Q_OBJECT

 public:
  // From now on `cell` loads `value` (a script value converted to lists and maps).
  Q_INVOKABLE void feed(QObject* cell, const QJSValue& value) const { feedValue(cell, value.toVariant()); }
  // From now on the list cell `cell` loads the records of `maps` (see test_records.h).
  Q_INVOKABLE void feedGoals(QObject* cell, const QJSValue& maps) const {
    feedValue(cell, kivo::test::recordList(maps.toVariant().toList(), &kivo::test::goalFromMap));
  }
  Q_INVOKABLE void feedVersions(QObject* cell, const QJSValue& maps) const {
    feedValue(cell, kivo::test::recordList(maps.toVariant().toList(), &kivo::test::versionFromMap));
  }
  Q_INVOKABLE void feedHistory(QObject* cell, const QJSValue& maps) const {
    feedValue(cell, kivo::test::recordList(maps.toVariant().toList(), &kivo::test::historyEntryFromMap));
  }
  Q_INVOKABLE void feedNotifications(QObject* cell, const QJSValue& maps) const {
    feedValue(cell, kivo::test::recordList(maps.toVariant().toList(), &kivo::test::notificationFromMap));
  }
  // From now on loading `cell` fails with GeneralError `message`.
  Q_INVOKABLE void fail(QObject* cell, const QString& message) const {
    const std::string text = message.toStdString();
    replaceLoader(cell, [text]() -> QVariant { throw kivo::GeneralError(text); });
  }

 private:
  static void feedValue(QObject* cell, const QVariant& fixed) {
    replaceLoader(cell, [fixed] { return fixed; });
  }
  static void replaceLoader(QObject* cell, kivo::AsyncCell::Loader loader) {
    auto* target = qobject_cast<kivo::AsyncCell*>(cell);
    if (!target) qFatal("TestCells needs a cell");
    target->setLoader(std::move(loader));
    target->invalidate();
  }
};

// QML singleton `TestWorkspace` (import KivoTest): builds projects in the
// vault of the temporary home with the engine, as the app would.
class TestWorkspace : public QObject {
  Q_OBJECT

 public:
  // Empties the vault's project list and every working folder made here.
  Q_INVOKABLE void reset() const {
    QDir(vaultPath("projects")).removeRecursively();
    QFile::remove(vaultPath("index.json"));
    QDir(workPath()).removeRecursively();
  }

  // The path of working folder `name` below the temporary home (made when missing).
  Q_INVOKABLE QString folder(const QString& name) const {
    const QString path = QDir(workPath()).filePath(name);
    QDir().mkpath(path);
    return path;
  }

  // Writes `text` to the file at `path`, making its directory.
  Q_INVOKABLE void writeFile(const QString& path, const QString& text) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
    file.write(text.toUtf8());
  }

  // Registers a new working folder named after `options.name` (holding one file)
  // as a project and returns its id. `options` may also give "description",
  // "tags" (comma-separated), "goals" (a list of {"status", "dueInDays"}; a
  // negative day count makes an overdue goal when the goal is active) and
  // "uncommitted" (adds a file after the first snapshot).
  Q_INVOKABLE QString create(const QVariantMap& options) const {
    using namespace kivo;
    const QString name = options.value("name").toString();
    const QString path = folder(name);
    writeFile(QDir(path).filePath("readme.txt"), name);
    const ProjectRepository repository;
    const ProjectModel project = createProject(repository, VersionService(),
                                               {.name = name.toStdString(),
                                                .description = options.value("description").toString().toStdString(),
                                                .location = path.toStdString(),
                                                .tags = options.value("tags").toString().toStdString()});
    const LocalDateTime now = LocalDateTime::now();
    std::vector<GoalModel> goals;
    for (const QVariant& item : options.value("goals").toList()) {
      const QVariantMap entry = item.toMap();
      GoalModel goal;
      goal.id = uuidV4();
      goal.title = "Goal " + std::to_string(goals.size() + 1);
      goal.status = goalStatusFromName(entry.value("status", "open").toString().toStdString());
      goal.createdAt = now;
      if (entry.contains("dueInDays")) {
        goal.deadline = now.startOfDay() + std::chrono::days(entry.value("dueInDays").toInt());
      }
      if (goal.status == GoalStatus::completed) goal.completedAt = now;
      goals.push_back(goal);
    }
    if (!goals.empty()) repository.saveGoals(project.id, goals);
    if (options.value("uncommitted").toBool()) writeFile(QDir(path).filePath("draft.txt"), "new");
    return QString::fromStdString(project.id);
  }

  // Writes the export archive of project `id` to `archivePath`.
  Q_INVOKABLE void exportProject(const QString& id, const QString& archivePath) const {
    kivo::ProjectToolsService().exportVaultProject(id.toStdString(), archivePath.toStdString());
  }

 private:
  static QString vaultPath(const QString& relative) {
    return QDir(qEnvironmentVariable("HOME")).filePath(".kivo/ProjectVault/" + relative);
  }
  static QString workPath() { return QDir(qEnvironmentVariable("HOME")).filePath("work"); }
};

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    const QByteArray givenHome = qgetenv("KIVO_TEST_HOME");
    qputenv("HOME", givenHome.isEmpty() ? home_.path().toUtf8() : givenHome);
    qunsetenv("USERPROFILE");
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    kivo::installAppFonts();
    qmlRegisterSingletonType<TestVault>("KivoTest", 1, 0, "TestVault",
                                        [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestVault; });
    qmlRegisterSingletonType<TestCells>("KivoTest", 1, 0, "TestCells",
                                        [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestCells; });
    qmlRegisterSingletonType<TestWorkspace>("KivoTest", 1, 0, "TestWorkspace",
                                           [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestWorkspace; });
    qmlRegisterSingletonType<kivo::test::TestProjects>(
        "KivoTest", 1, 0, "TestProjects", [](QQmlEngine*, QJSEngine*) -> QObject* { return new kivo::test::TestProjects; });
  }

  void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

 private:
  QTemporaryDir home_;
};

}  // namespace

QUICK_TEST_MAIN_WITH_SETUP(kivo_qml, Setup)

#include "qml_test_main.moc"
#include "moc_test_projects.cpp"
