// Runs every tests/qml/tst_*.qml offscreen with HOME pointed at a temporary
// directory (USERPROFILE unset), so the tests never touch the real vault.

#include <QDir>
#include <QFile>
#include <QObject>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include <cstdlib>

#include "app/theme/app_fonts.h"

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
  Q_INVOKABLE bool remove(const QString& relativePath) const {
    const QString path = QDir(root()).filePath(relativePath);
    return QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
  }
};

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    qputenv("HOME", home_.path().toUtf8());
    qunsetenv("USERPROFILE");
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    kivo::installAppFonts();
    qmlRegisterSingletonType<TestVault>("KivoTest", 1, 0, "TestVault",
                                        [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestVault; });
  }

  void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

 private:
  QTemporaryDir home_;
};

}  // namespace

QUICK_TEST_MAIN_WITH_SETUP(kivo_qml, Setup)

#include "qml_test_main.moc"
