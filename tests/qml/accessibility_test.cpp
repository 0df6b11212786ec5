// The app as a screen reader sees it: the accessibility tree of each main
// screen, each tab of the project screen and each dialog, walked from the
// window, has a name on every element a user can act on (buttons, check
// boxes, text fields, list rows, page tabs, drop-downs, and anything else
// that takes the keyboard), and the cards, rows and figures tell what they
// show. No screen or dialog prints a warning while it opens. The vault is the
// tour's fixture (app_tour.h).

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>

#include "app_tour.h"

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
  void initTestCase() { tour_.setUp(); }

  // Opening a screen or a dialog prints nothing: a warning (a binding loop,
  // an unassignable value, a missing property) fails the test it came from.
  void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

  void cleanupTestCase() { tour_.tearDown(); }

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
    tour_.open(route);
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
    QQuickItem* page = tour_.projectPage();
    QVERIFY(page);
    page->setProperty("selectedTab", tab);
    tour_.settle();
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
    for (const QString& opener : kivo::test::AppTour::dialogOpeners()) QTest::newRow(qPrintable(opener)) << opener;
  }
  void dialogsAreNamedAndNameEveryControl() {
    QFETCH(QString, opener);
    QObject* dialog = tour_.dialog(opener);
    QVERIFY2(dialog, qPrintable(opener + ": no dialog opened"));
    expectAllNamed(opener);
    // The dialog itself carries its title.
    auto* dialogItem = qvariant_cast<QQuickItem*>(dialog->property("contentItem"))->parentItem();
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(dialogItem);
    QVERIFY(node);
    QVERIFY2(!node->text(QAccessible::Name).isEmpty(), qPrintable(opener + ": the dialog has no name"));
    tour_.close(dialog);
  }

 private:
  Census expectAllNamed(const QString& screen) {
    // As when a screen reader starts now: every control shown exposes its
    // role (the offscreen platform never reports a reader of its own).
    QAccessible::setActive(false);
    QAccessible::setActive(true);
    Census census;
    census.walk(QAccessible::queryAccessibleInterface(tour_.window));
    qInfo("%s: %lld of %d interactive elements named", qPrintable(screen),
          static_cast<long long>(census.total - census.unnamed.size()), census.total);
    [&] {
      QVERIFY2(census.total > 0, qPrintable(screen + ": nothing interactive in the tree"));
      QVERIFY2(census.unnamed.isEmpty(), qPrintable(screen + ": unnamed " + census.unnamed.join(", ")));
    }();
    return census;
  }

  kivo::test::AppTour tour_;
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
#include "moc_test_projects.cpp"
