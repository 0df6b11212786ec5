// The app as a screen reader sees it: the accessibility tree of each main
// screen, each tab of the project screen and each dialog, walked from the
// window, has a name on every element a user can act on (buttons, check
// boxes, text fields, list rows, page tabs, drop-downs, and anything else
// that takes the keyboard), and the cards, rows and figures tell what they
// show. No screen or dialog prints a warning while it opens. The vault is a
// fixture made in a temporary home.

#include <QAccessible>
#include <QDir>
#include <QJSEngine>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <memory>

#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"
#include "desktop/app/theme/app_fonts.h"
#include "test_projects.h"

Q_IMPORT_QML_PLUGIN(KivoPlugin)

namespace {

bool isInteractive(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ListItem:
    case QAccessible::PageTab:
    case QAccessible::ComboBox:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
      return true;
    default:
      return false;
  }
}

// The interactive elements shown under `node`, named and not.
struct Census {
  int total = 0;
  QStringList unnamed;
  // Every shown element's name.
  QStringList names;

  int pageTabs = 0;  // page tabs in a page tab list

  void walk(QAccessibleInterface* node, int depth = 0) {
    if (!node || !node->isValid() || depth > 100) return;
    if (qEnvironmentVariableIsSet("KIVO_DUMP_TREE")) {
      qInfo("%s%s%s \"%s\"", qPrintable(QString(depth * 2, ' ')), node->state().invisible ? "(hidden) " : "", qPrintable(describe(node)),
            qPrintable(node->text(QAccessible::Name)));
    }
    if (node->state().invisible) return;
    names.append(node->text(QAccessible::Name));
    if (node->role() == QAccessible::PageTab && node->parent() && node->parent()->role() == QAccessible::PageTabList) {
      ++pageTabs;
    }
    if (isInteractive(node->role()) || node->state().focusable) {
      ++total;
      if (node->text(QAccessible::Name).trimmed().isEmpty()) unnamed.append(describe(node));
    }
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), depth + 1);
  }

  static QString describe(QAccessibleInterface* node) {
    QObject* object = node->object();
    QString where;
    for (QObject* at = object; at && where.isEmpty(); at = at->parent()) where = at->objectName();
    return QStringLiteral("%1 %2 (in \"%3\")")
        .arg(QString::number(node->role(), 16), object ? object->metaObject()->className() : "?", where);
  }
};

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("HOME", home_.path().toUtf8());
    qunsetenv("USERPROFILE");
    vault_ = kivo::Vault::open();
    kivo::setAppVault(vault_.get());
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    kivo::installAppFonts();
    projects_ = std::make_unique<kivo::test::TestProjects>();

    // Two projects: one with goals, three versions and a change waiting.
    const QVariantMap project = projects_->create(
        QStringLiteral("Aurora Web"), {{"index.html", "<h1>Aurora</h1>"}, {"src/app.js", "1"}},
        {{"description", "Marketing site"},
         {"goals", QVariantList{QVariantMap{{"status", "open"}, {"dueInDays", 3}},
                                QVariantMap{{"status", "completed"}}}}});
    projectId_ = project.value("id").toString();
    projects_->write(project.value("path").toString(), "src/app.js", "2");
    projects_->commit(projectId_, "Rework the landing page");
    projects_->write(project.value("path").toString(), "src/pricing.js", "3");
    projects_->commit(projectId_, "Add pricing", "minor");
    projects_->write(project.value("path").toString(), "notes.txt", "draft");
    projects_->create(QStringLiteral("Thesis"));

    engine_ = std::make_unique<QQmlApplicationEngine>();
    engine_->addImportPath(QStringLiteral("qrc:/"));
    engine_->setInitialProperties({{"startRoute", "/home"}});
    engine_->load(QUrl(QStringLiteral("qrc:/Kivo/KivoApp.qml")));
    QVERIFY(!engine_->rootObjects().isEmpty());
    window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    QVERIFY(window_);
    window_->resize(1280, 800);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    router_ = window_->findChild<QQuickItem*>(QStringLiteral("router"));
    QVERIFY(router_);
  }

  // Opening a screen or a dialog prints nothing: a warning (a binding loop,
  // an unassignable value, a missing property) fails the test it came from.
  void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

  void cleanupTestCase() {
    engine_.reset();
  }

  void oneApplicationWithOneWindow() {
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(application);
    QCOMPARE(application->role(), QAccessible::Application);
    QCOMPARE(application->childCount(), 1);
  }

  // `shown`: names of elements that tell what the screen holds.
  void mainScreensNameEveryControl_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("home") << QStringLiteral("/home")
                          << QStringList{"Projects: 2", "Versions: 4", "Open Goals: 1"};
    QTest::newRow("projects") << QStringLiteral("/projects")
                              << QStringList{"Aurora Web, version 1.1.0, uncommitted changes",
                                             "Thesis, version 1.0.0, clean", "Search projects"};
    QTest::newRow("settings") << QStringLiteral("/settings") << QStringList{};
    QTest::newRow("create project") << QStringLiteral("/create-project") << QStringList{};
  }
  void mainScreensNameEveryControl() {
    QFETCH(QString, route);
    QFETCH(QStringList, shown);
    QMetaObject::invokeMethod(router_, "pushAndClear", Q_ARG(QVariant, route));
    settle();
    const Census census = expectAllNamed(route);
    for (const QString& name : shown) QVERIFY2(census.names.contains(name), qPrintable(route + ": no " + name));
  }

  // `shown`: starts of names that the tab's content must have.
  void projectTabsAreNamedPageTabs_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("overview") << 0 << QStringList{"Version 1.0.0, ", "Version 1.0.1, ", "Version 1.1.0, latest, "};
    QTest::newRow("goals") << 1 << QStringList{"Goal 1, ", "Goal 2, "};
    QTest::newRow("activity") << 2 << QStringList{"Committed v1.0.1: Rework the landing page"};
    QTest::newRow("files") << 3 << QStringList{"index.html", "src/app.js"};
    QTest::newRow("notes") << 4 << QStringList{"Project notes"};
  }
  void projectTabsAreNamedPageTabs() {
    QFETCH(int, tab);
    QFETCH(QStringList, shown);
    QQuickItem* page = projectPage();
    QVERIFY(page);
    page->setProperty("selectedTab", tab);
    settle();
    const Census census = expectAllNamed(QStringLiteral("project tab %1").arg(tab));
    QCOMPARE(census.pageTabs, 5);
    QVERIFY(census.names.contains(QStringLiteral("Aurora Web, version 1.1.0, uncommitted changes")));
    for (const QString& start : shown) {
      QVERIFY2(std::any_of(census.names.begin(), census.names.end(),
                           [&](const QString& name) { return name.startsWith(start); }),
               qPrintable("tab " + QString::number(tab) + ": nothing named " + start + "…"));
    }
  }

  void dialogsAreNamedAndNameEveryControl_data() {
    QTest::addColumn<QString>("opener");
    QTest::newRow("commit") << QStringLiteral("showCommit");
    QTest::newRow("rollback") << QStringLiteral("showRollback");
    QTest::newRow("compare with the folder") << QStringLiteral("showDiff");
    QTest::newRow("compare two versions") << QStringLiteral("showDiff:1.1.0");
    QTest::newRow("maintenance") << QStringLiteral("showMore");
    QTest::newRow("shortcuts") << QStringLiteral("showShortcuts");
  }
  void dialogsAreNamedAndNameEveryControl() {
    QFETCH(QString, opener);
    QQuickItem* page = projectPage();
    QVERIFY(page);
    page->setProperty("selectedTab", 0);
    QVariant opened;
    if (opener == QStringLiteral("showShortcuts")) {
      QObject* shell = page->findChild<QObject*>(QStringLiteral("appShell"));
      QVERIFY(shell);
      QVERIFY(QMetaObject::invokeMethod(shell, "showShortcuts", Q_RETURN_ARG(QVariant, opened)));
    } else if (opener == QStringLiteral("showRollback")) {
      QVERIFY(QMetaObject::invokeMethod(page, "showRollback", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, QString())));
    } else if (opener.startsWith(QStringLiteral("showDiff"))) {
      // "showDiff": version 1.1.0 against the working folder; "showDiff:V": V against 1.0.0.
      const bool ofVersions = opener.contains(':');
      QVERIFY(QMetaObject::invokeMethod(page, "showDiff", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, projectId_),
                                        Q_ARG(QVariant, ofVersions ? opener.section(':', 1) : QString()),
                                        Q_ARG(QVariant, ofVersions ? QStringLiteral("1.0.0") : QStringLiteral("1.1.0"))));
    } else {
      QVERIFY(QMetaObject::invokeMethod(page, opener.toUtf8().constData(), Q_RETURN_ARG(QVariant, opened)));
    }
    // Some dialogs destroy themselves once closed.
    QPointer<QObject> dialog = opened.value<QObject*>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    settle();
    expectAllNamed(opener);
    // The dialog itself carries its title.
    auto* dialogItem = qvariant_cast<QQuickItem*>(dialog->property("contentItem"))->parentItem();
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(dialogItem);
    QVERIFY(node);
    QVERIFY2(!node->text(QAccessible::Name).isEmpty(), qPrintable(opener + ": the dialog has no name"));
    QMetaObject::invokeMethod(dialog, "close");
    QTRY_VERIFY(!dialog || !dialog->property("visible").toBool());
  }

 private:
  // Waits for the route's entrance and the screens' first loads.
  void settle() {
    QTRY_VERIFY(!router_->property("busy").toBool());
    QTest::qWait(400);
  }

  QQuickItem* projectPage() {
    QQuickItem* current = qvariant_cast<QQuickItem*>(router_->property("currentItem"));
    if (!current || current->property("projectId").toString() != projectId_) {
      QMetaObject::invokeMethod(router_, "pushAndClear", Q_ARG(QVariant, QStringLiteral("/home")));
      settle();
      QMetaObject::invokeMethod(router_, "push", Q_ARG(QVariant, QStringLiteral("/project")),
                                Q_ARG(QVariant, projectId_));
      settle();
      current = qvariant_cast<QQuickItem*>(router_->property("currentItem"));
    }
    return current;
  }

  Census expectAllNamed(const QString& screen) {
    // As when a screen reader starts now: every control shown exposes its
    // role (the offscreen platform never reports a reader of its own).
    QAccessible::setActive(false);
    QAccessible::setActive(true);
    Census census;
    census.walk(QAccessible::queryAccessibleInterface(window_));
    qInfo("%s: %lld of %d interactive elements named", qPrintable(screen),
          static_cast<long long>(census.total - census.unnamed.size()), census.total);
    [&] {
      QVERIFY2(census.total > 0, qPrintable(screen + ": nothing interactive in the tree"));
      QVERIFY2(census.unnamed.isEmpty(), qPrintable(screen + ": unnamed " + census.unnamed.join(", ")));
    }();
    return census;
  }

  QTemporaryDir home_;
  std::unique_ptr<kivo::Vault> vault_;
  std::unique_ptr<kivo::test::TestProjects> projects_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  QQuickWindow* window_ = nullptr;
  QQuickItem* router_ = nullptr;
  QString projectId_;
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
#include "moc_test_projects.cpp"
