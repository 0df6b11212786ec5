// Runs every tests/qml/tst_*.qml offscreen with HOME pointed at a temporary
// directory (USERPROFILE unset), so the tests never touch the real vault.
// KIVO_TEST_HOME names another home instead: the screenshot scripts run
// their own QML files (-input) over a demo vault made there.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJSValue>
#include <QObject>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "desktop/app/app_vault.h"
#include "desktop/app/secret_store.h"
#include "desktop/app/theme/app_fonts.h"
#include "core/support/errors.h"
#include "core/vault/vault.h"
#include "desktop/providers/async_cell.h"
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
  // The files below the home (the vault, the settings, every working folder)
  // whose bytes hold `text`, by path relative to the home; folders named in
  // `skipped` (relative to the home) are not entered.
  Q_INVOKABLE QStringList filesHolding(const QString& text, const QStringList& skipped = {}) const {
    const QDir home(qEnvironmentVariable("HOME"));
    QStringList found;
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString relative = home.relativeFilePath(path);
      const auto inSkipped = [&](const QString& folder) { return relative.startsWith(folder + "/"); };
      if (std::any_of(skipped.begin(), skipped.end(), inSkipped)) continue;
      QFile file(path);
      if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8())) found << relative;
    }
    return found;
  }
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

// QML singleton `TestSecrets` (import KivoTest): the in-memory secret store
// the app uses in the tests.
class TestSecrets : public QObject {
  Q_OBJECT

 public:
  explicit TestSecrets(std::shared_ptr<kivo::MemorySecretStore> store) : store_(std::move(store)) {}
  // false: the store answers as a session without a secret service.
  Q_INVOKABLE void setAvailable(bool available) const { store_->available = available; }
  // true: the store refuses every request, as a locked or broken service does.
  Q_INVOKABLE void setRefusing(bool refusing) const { store_->refusing = refusing; }
  Q_INVOKABLE QString secret(const QString& key) const { return store_->secrets.value(key); }
  Q_INVOKABLE void clear() const { store_->secrets.clear(); }

 private:
  std::shared_ptr<kivo::MemorySecretStore> store_;
};

// QML singleton `TestEnvironment` (import KivoTest): this process's
// environment, which the programs the app starts inherit.
class TestEnvironment : public QObject {
  Q_OBJECT

 public:
  Q_INVOKABLE QString value(const QString& name) const { return qEnvironmentVariable(name.toUtf8().constData()); }
  Q_INVOKABLE void set(const QString& name, const QString& value) const {
    qputenv(name.toUtf8().constData(), value.toUtf8());
  }
};

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    const QByteArray givenHome = qgetenv("KIVO_TEST_HOME");
    qputenv("HOME", givenHome.isEmpty() ? home_.path().toUtf8() : givenHome);
    qunsetenv("USERPROFILE");
    vault_ = kivo::Vault::open();  // the default vault of that home, as the app opens it
    kivo::setAppVault(vault_.get());
    // Passwords stay in memory: no test reaches the desktop's secret service.
    secrets_ = std::make_shared<kivo::MemorySecretStore>();
    kivo::setAppSecretStore(secrets_);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    kivo::installAppFonts();
    qmlRegisterSingletonType<TestVault>("KivoTest", 1, 0, "TestVault",
                                        [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestVault; });
    qmlRegisterSingletonType<TestCells>("KivoTest", 1, 0, "TestCells",
                                        [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestCells; });
    qmlRegisterSingletonType<kivo::test::TestProjects>(
        "KivoTest", 1, 0, "TestProjects", [](QQmlEngine*, QJSEngine*) -> QObject* { return new kivo::test::TestProjects; });
    static std::shared_ptr<kivo::MemorySecretStore> secrets;
    secrets = secrets_;
    qmlRegisterSingletonType<TestEnvironment>("KivoTest", 1, 0, "TestEnvironment",
                                              [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestEnvironment; });
    qmlRegisterSingletonType<TestSecrets>("KivoTest", 1, 0, "TestSecrets",
                                          [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestSecrets(secrets); });
  }

  void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

 private:
  QTemporaryDir home_;
  std::unique_ptr<kivo::Vault> vault_;
  std::shared_ptr<kivo::MemorySecretStore> secrets_;
};

}  // namespace

QUICK_TEST_MAIN_WITH_SETUP(kivo_qml, Setup)

#include "qml_test_main.moc"
#include "moc_test_projects.cpp"
