#pragma once

// The whole app on a small fixture vault, for tests that visit its screens:
// a temporary home holding two projects ("Aurora Web" with goals, three
// versions and a change waiting; "Thesis"), the app loaded from its QML
// module and shown at 1280×800, and the ways to reach each main screen, each
// tab of the project screen and each dialog. Call setUp() from
// initTestCase() (it fails the test on a fault) and keep the tour until
// cleanupTestCase().

#include <QDir>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"
#include "desktop/app/secret_store.h"
#include "domain/services/remote_list.h"
#include "desktop/app/theme/app_fonts.h"
#include "test_projects.h"

namespace kivo::test {

class AppTour {
 public:
  // The dialogs dialog() opens: a project screen method, one of the shell's
  // (shellOpeners()), "showDiff" (version 1.1.0 against the working folder) or
  // "showDiff:V" (V against 1.0.0).
  static QStringList dialogOpeners() {
    return QStringList{"showCommit", "showRollback", "showDiff", "showDiff:1.1.0", "showMore"} + shellOpeners();
  }
  static QStringList shellOpeners() { return {"showShortcuts", "showNotificationCenter", "showCommandPalette"}; }

  void setUp() {
    QVERIFY(home_.isValid());
    qputenv("HOME", home_.path().toUtf8());
    qunsetenv("USERPROFILE");
    vault_ = kivo::Vault::open();
    kivo::setAppVault(vault_.get());
    kivo::setAppSecretStore(std::make_shared<kivo::MemorySecretStore>());
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    kivo::installAppFonts();
    projects = std::make_unique<TestProjects>();

    const QVariantMap project = projects->create(
        QStringLiteral("Aurora Web"), {{"index.html", "<h1>Aurora</h1>"}, {"src/app.js", "1"}},
        {{"description", "Marketing site"},
         {"goals", QVariantList{QVariantMap{{"status", "open"}, {"dueInDays", 3}},
                                QVariantMap{{"status", "completed"}}}}});
    projectId = project.value("id").toString();
    projects->write(project.value("path").toString(), "src/app.js", "2");
    projects->commit(projectId, "Rework the landing page");
    projects->write(project.value("path").toString(), "src/pricing.js", "3");
    projects->commit(projectId, "Add pricing", "minor");
    projects->write(project.value("path").toString(), "notes.txt", "draft");
    projects->create(QStringLiteral("Thesis"));
    // An off-site copy, so that Settings lists one and the project screen
    // shows its copy state (nothing here runs restic).
    kivo::writeRemotes(vault_->paths(), {{"usb-disk", home_.filePath("backup").toStdString()}});

    engine_ = std::make_unique<QQmlApplicationEngine>();
    engine_->addImportPath(QStringLiteral("qrc:/"));
    engine_->setInitialProperties({{"startRoute", "/home"}});
    engine_->load(QUrl(QStringLiteral("qrc:/Kivo/KivoApp.qml")));
    QVERIFY(!engine_->rootObjects().isEmpty());
    window = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    QVERIFY(window);
    window->resize(1280, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    router = window->findChild<QQuickItem*>(QStringLiteral("router"));
    QVERIFY(router);
  }

  void tearDown() { engine_.reset(); }

  // Waits for the route's entrance and the screens' first loads.
  void settle() {
    QTRY_VERIFY(!router->property("busy").toBool());
    QTest::qWait(400);
  }

  void open(const QString& route) {
    QMetaObject::invokeMethod(router, "pushAndClear", Q_ARG(QVariant, route));
    settle();
  }

  // The project screen of "Aurora Web", opened from the home screen unless
  // it is shown already.
  QQuickItem* projectPage() {
    QQuickItem* current = qvariant_cast<QQuickItem*>(router->property("currentItem"));
    if (!current || current->property("projectId").toString() != projectId) {
      open(QStringLiteral("/home"));
      QMetaObject::invokeMethod(router, "push", Q_ARG(QVariant, QStringLiteral("/project")),
                                Q_ARG(QVariant, projectId));
      settle();
      current = qvariant_cast<QQuickItem*>(router->property("currentItem"));
    }
    return current;
  }

  // Opens the dialog `opener` names (see dialogOpeners()) on the project
  // screen's first tab and waits until it is open; null when it did not open.
  QObject* dialog(const QString& opener) {
    QQuickItem* page = projectPage();
    if (!page) return nullptr;
    page->setProperty("selectedTab", 0);
    QVariant opened;
    if (shellOpeners().contains(opener)) {
      QObject* shell = page->findChild<QObject*>(QStringLiteral("appShell"));
      if (shell) QMetaObject::invokeMethod(shell, opener.toUtf8().constData(), Q_RETURN_ARG(QVariant, opened));
    } else if (opener == QStringLiteral("showRollback")) {
      QMetaObject::invokeMethod(page, "showRollback", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, QString()));
    } else if (opener.startsWith(QStringLiteral("showDiff"))) {
      const bool ofVersions = opener.contains(':');
      QMetaObject::invokeMethod(page, "showDiff", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, projectId),
                                Q_ARG(QVariant, ofVersions ? opener.section(':', 1) : QString()),
                                Q_ARG(QVariant, ofVersions ? QStringLiteral("1.0.0") : QStringLiteral("1.1.0")));
    } else {
      QMetaObject::invokeMethod(page, opener.toUtf8().constData(), Q_RETURN_ARG(QVariant, opened));
    }
    QObject* shown = opened.value<QObject*>();
    if (!shown || !QTest::qWaitFor([&] { return shown->property("opened").toBool(); })) return nullptr;
    settle();
    return shown;
  }

  // Closes a dialog that dialog() opened; some destroy themselves once closed.
  void close(QObject* dialog) {
    QPointer<QObject> shown = dialog;
    QMetaObject::invokeMethod(dialog, "close");
    QTRY_VERIFY(!shown || !shown->property("visible").toBool());
  }

  std::unique_ptr<TestProjects> projects;
  QQuickWindow* window = nullptr;
  QQuickItem* router = nullptr;
  QString projectId;

 private:
  QTemporaryDir home_;
  std::unique_ptr<kivo::Vault> vault_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
};

}  // namespace kivo::test
