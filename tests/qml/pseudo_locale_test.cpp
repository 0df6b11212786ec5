// Every text the interface shows goes through translation: with a
// translator installed that wraps each translated text in ⟦ ⟧, the main
// screens, each tab of the project screen and each dialog of the tour
// (app_tour.h) show no text, and give a screen reader no name or
// description, without the marks other than the fixture's own data (project
// names and paths, file names, versions, commit and history messages, goal
// titles, the engine's notification messages) and the dates, numbers and
// sizes made from it.

#include <QAccessible>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>

#include "app_tour.h"
#include "desktop/app/app_vault.h"
#include "domain/services/remote_list.h"
#include "domain/workflows/notifications.h"

Q_IMPORT_QML_PLUGIN(KivoPlugin)

namespace {

const QString kOpen = QStringLiteral("\u27e6");
const QString kClose = QStringLiteral("\u27e7");

// Translates every text into itself between the marks.
class MarkingTranslator : public QTranslator {
 public:
  QString translate(const char*, const char* source, const char*, int) const override {
    return kOpen + QString::fromUtf8(source) + kClose;
  }
  bool isEmpty() const override { return false; }
};

// Every string below `value` (maps and lists included).
void collectStrings(const QVariant& value, QStringList& into) {
  if (value.typeId() == QMetaType::QVariantMap) {
    for (const QVariant& item : value.toMap()) collectStrings(item, into);
  } else if (value.typeId() == QMetaType::QVariantList) {
    for (const QVariant& item : value.toList()) collectStrings(item, into);
  } else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QStringList) {
    for (const QString& text : value.toStringList()) {
      if (!text.trimmed().isEmpty()) into << text;
    }
  }
}

}  // namespace

class PseudoLocaleTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCoreApplication::installTranslator(&translator_);
    tour_.setUp();
    QVERIFY(!QTest::currentTestFailed());
    // The fixture's data, as stored: every text of its projects, versions,
    // goals and history, the files of their folders and the engine's notices.
    const QStringList ids{tour_.projectId, projectIdNamed(QStringLiteral("Thesis"))};
    for (const QString& id : ids) {
      collectStrings(tour_.projects->project(id), data_);
      collectStrings(tour_.projects->versions(id), data_);
      collectStrings(tour_.projects->goals(id), data_);
      collectStrings(tour_.projects->history(id), data_);
    }
    // Notification messages (with names and dates) stay English; their
    // titles are translated or goal titles.
    for (const kivo::AppNotification& notice : kivo::deriveNotifications(kivo::ProjectRepository(kivo::appVault()))) {
      data_ << QString::fromStdString(notice.message);
    }
    for (const kivo::RemoteEntry& remote : kivo::readRemotes(kivo::appVault().paths())) {
      data_ << QString::fromStdString(remote.name) << QString::fromStdString(remote.location);
    }
    for (const QString& id : ids) addFileNames(tour_.projects->project(id).toMap().value("path").toString());
    data_.removeDuplicates();
    // Longest first, so that a name is not cut by a shorter one inside it.
    std::sort(data_.begin(), data_.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  }

  void cleanupTestCase() {
    tour_.tearDown();
    QCoreApplication::removeTranslator(&translator_);
  }

  void theTranslatorReachesTheInterface() {
    tour_.open(QStringLiteral("/settings"));
    QVERIFY2(shownTexts().join('\n').contains(kOpen + QStringLiteral("Appearance") + kClose),
             "the marking translator is not in use");
  }

  void mainScreens_data() {
    QTest::addColumn<QString>("route");
    for (const char* route : {"/home", "/projects", "/settings", "/create-project"}) QTest::newRow(route) << route;
  }
  void mainScreens() {
    QFETCH(QString, route);
    tour_.open(route);
    expectNone(route, untranslatedTexts());
  }

  void projectTabs_data() {
    QTest::addColumn<int>("tab");
    for (int tab = 0; tab < 5; ++tab) QTest::newRow(qPrintable(QString::number(tab))) << tab;
  }
  void projectTabs() {
    QFETCH(int, tab);
    QQuickItem* page = tour_.projectPage();
    QVERIFY(page);
    page->setProperty("selectedTab", tab);
    tour_.settle();
    expectNone(QStringLiteral("project tab %1").arg(tab), untranslatedTexts());
  }

  void dialogs_data() {
    QTest::addColumn<QString>("opener");
    for (const QString& opener : kivo::test::AppTour::dialogOpeners()) QTest::newRow(qPrintable(opener)) << opener;
  }
  void dialogs() {
    QFETCH(QString, opener);
    QObject* dialog = tour_.dialog(opener);
    QVERIFY2(dialog, qPrintable(opener + ": no dialog opened"));
    const QStringList untranslated = untranslatedTexts();
    tour_.close(dialog);
    expectNone(opener, untranslated);
  }

  // The data rule itself: what is left of a text once the fixture's data,
  // dates, versions, sizes and numbers are taken out.
  void dataIsRecognised_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isData");
    QTest::newRow("project name") << "Aurora Web" << true;
    QTest::newRow("version") << "v1.1.0" << true;
    QTest::newRow("date") << "Jan 2, 2027 · 14:05" << true;
    QTest::newRow("size and count") << "3 files · 1.2 KB" << false;
    QTest::newRow("size") << "1.2 KB" << true;
    QTest::newRow("a label") << "Commit" << false;
    QTest::newRow("a name with a label") << "Aurora Web, clean" << false;
  }
  void dataIsRecognised() {
    QFETCH(QString, text);
    QFETCH(bool, isData);
    QCOMPARE(isFixtureData(text), isData);
  }

 private:
  QString projectIdNamed(const QString& name) const {
    for (const kivo::ProjectModel& project : kivo::ProjectRepository(kivo::appVault()).loadAllProjects()) {
      if (project.name == name.toStdString()) return QString::fromStdString(project.id);
    }
    return {};
  }

  // The paths, relative to `folder`, of its files and folders, and their names.
  void addFileNames(const QString& folder) {
    QDirIterator files(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QFileInfo file(files.next());
      data_ << QDir(folder).relativeFilePath(file.filePath()) << file.fileName();
    }
  }

  bool isFixtureData(QString text) const {
    for (const QString& data : data_) text.remove(data);
    static const QRegularExpression dates(QStringLiteral(
        "\\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]* \\d{1,2}(, \\d{4})?|\\b\\d{1,2}:\\d{2}(:\\d{2})?"));
    // A version, or the "v" left of one whose number is the fixture's.
    static const QRegularExpression versions(QStringLiteral("\\bv?\\d+\\.\\d+\\.\\d+\\b|\\bv\\b"));
    static const QRegularExpression sizes(QStringLiteral("\\b\\d+(\\.\\d+)? ?(B|KB|MB|GB|KiB|MiB|GiB)\\b"));
    static const QRegularExpression digests(QStringLiteral("\\b[0-9a-f]{8,}\\b"));
    for (const QRegularExpression* pattern : {&dates, &versions, &sizes, &digests}) text.remove(*pattern);
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    return !text.contains(letter);
  }

  // The texts of the shown text items (Text, Label and the placeholders of
  // fields; not what a user typed into a field, nor icon glyphs), and the
  // names and descriptions a screen reader is given.
  QStringList shownTexts() const {
    QStringList texts;
    collectTexts(tour_.window->contentItem(), texts);
    // As when a screen reader starts now (see accessibility_test.cpp).
    QAccessible::setActive(false);
    QAccessible::setActive(true);
    collectAccessibleTexts(QAccessible::queryAccessibleInterface(tour_.window), texts);
    return texts;
  }

  static void collectAccessibleTexts(QAccessibleInterface* node, QStringList& into, int depth = 0) {
    if (!node || !node->isValid() || depth > 100 || node->state().invisible) return;
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description}) {
      const QString text = node->text(kind);
      if (!text.trimmed().isEmpty()) into << text;
    }
    for (int i = 0; i < node->childCount(); ++i) collectAccessibleTexts(node->child(i), into, depth + 1);
  }

  static void collectTexts(QQuickItem* item, QStringList& into) {
    if (!item->isVisible() || item->opacity() == 0.0) return;
    if (item->inherits("QQuickText")) {
      const QString text = item->property("text").toString();
      const bool icon = item->property("font").value<QFont>().family() == QStringLiteral("Material Icons");
      if (!icon && !text.trimmed().isEmpty()) into << text;
    }
    for (QQuickItem* child : item->childItems()) collectTexts(child, into);
  }

  // The shown texts that have no marks and are not fixture data.
  QStringList untranslatedTexts() const {
    QStringList untranslated;
    for (const QString& text : shownTexts()) {
      if (!text.contains(kOpen) && !isFixtureData(text)) untranslated << text;
    }
    untranslated.removeDuplicates();
    return untranslated;
  }

  static void expectNone(const QString& screen, const QStringList& untranslated) {
    QVERIFY2(untranslated.isEmpty(), qPrintable(screen + ": not translated: \"" + untranslated.join("\", \"") + "\""));
  }

  MarkingTranslator translator_;
  QStringList data_;
  kivo::test::AppTour tour_;
};

QTEST_MAIN(PseudoLocaleTest)
#include "pseudo_locale_test.moc"
#include "moc_test_projects.cpp"
