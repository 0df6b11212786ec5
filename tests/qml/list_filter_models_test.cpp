// The proxies over the list models: the goals tab's search and filters, the
// goals a commit may complete, and the rollback targets below the current
// version; each follows its source's in-place updates.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "desktop/app/actions.h"
#include "desktop/providers/async_cell.h"
#include "desktop/providers/goal_list_model.h"
#include "desktop/providers/record_lists.h"
#include "desktop/providers/version_list_model.h"
#include "goal_filter_model.h"
#include "rollback_candidates_model.h"

using kivo::AsyncCell;
using kivo::GoalModel;

namespace {

// Sends hand-made goals and versions through an AsyncCell into a list model, lays a proxy over
// that model and compares the rows the proxy shows. feed() gives the cell a loader with fixed
// records and waits until it has settled, so a second call with other records acts as a reload.
// column() reads one role from the top row down, which checks filtering and order in one
// comparison. No vault is needed, since the records never come from disk.
GoalModel goal(const char* id, const char* title, kivo::GoalType type, kivo::GoalPriority priority,
               kivo::GoalStatus status) {
  GoalModel goal;
  goal.id = id;
  goal.title = title;
  goal.type = type;
  goal.priority = priority;
  goal.status = status;
  return goal;
}

// No two goals share a type, a priority or a status, so a single value in one of those filters
// picks at most one row. The expected titles follow this order.
const std::vector<GoalModel> kGoals = {
    goal("a", "Write docs", kivo::GoalType::documentation, kivo::GoalPriority::low, kivo::GoalStatus::open),
    goal("b", "Fix login bug", kivo::GoalType::bugFix, kivo::GoalPriority::critical, kivo::GoalStatus::inProgress),
    goal("c", "Ship release", kivo::GoalType::newFeature, kivo::GoalPriority::high, kivo::GoalStatus::completed),
    goal("d", "Refactor core", kivo::GoalType::refactor, kivo::GoalPriority::medium, kivo::GoalStatus::cancelled),
};

QStringList column(const QAbstractItemModel& model, int role) {
  QStringList texts;
  for (int row = 0; row < model.rowCount(); ++row) texts.append(model.index(row, 0).data(role).toString());
  return texts;
}

}  // namespace

class ListFilterModelsTest : public QObject {
  Q_OBJECT

 private:
  kivo::Actions runner_{nullptr};

  template <class Record>
  static void feed(AsyncCell& cell, const std::vector<Record>& records) {
    // The loader holds its own copy of the records, so it can run after the caller's vector has
    // changed or gone.
    cell.setLoader([records] { return QVariant::fromValue(records); });
    cell.invalidate();
    // An invalidation alone does not load a cell that was never read, so the value is read as
    // well.
    cell.value();
    // A first load shows as loading and a later one as reloading. Both have to be off, as the cell
    // may come here in either state.
    QVERIFY(QTest::qWaitFor([&cell] { return !cell.loading() && !cell.reloading(); }));
  }

 private slots:
  void goalsPassTheSearchAndEveryFilter_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("priority");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("unfinishedOnly");
    QTest::addColumn<QStringList>("titles");
    const QStringList all{"Write docs", "Fix login bug", "Ship release", "Refactor core"};
    QTest::newRow("nothing set") << "" << "" << "" << "" << false << all;
    QTest::newRow("search ignores case") << "FIX" << "" << "" << "" << false << QStringList{"Fix login bug"};
    // "Write docs" ends right after the word, so the trailing space leaves no match; a trimmed
    // search would find it.
    QTest::newRow("search is not trimmed") << "docs " << "" << "" << "" << false << QStringList{};
    QTest::newRow("type") << "" << "bugFix" << "" << "" << false << QStringList{"Fix login bug"};
    QTest::newRow("priority and status") << "" << "" << "medium" << "cancelled" << false
                                         << QStringList{"Refactor core"};
    QTest::newRow("unfinished only") << "" << "" << "" << "" << true << QStringList{"Write docs", "Fix login bug"};
    // "re" occurs in "Ship release" and "Refactor core", but these are completed and cancelled.
    // The two unfinished titles do not contain it, so the two conditions together leave nothing.
    QTest::newRow("search within unfinished") << "re" << "" << "" << "" << true << QStringList{};
  }

  void goalsPassTheSearchAndEveryFilter() {
    QFETCH(QString, search);
    QFETCH(QString, type);
    QFETCH(QString, priority);
    QFETCH(QString, status);
    QFETCH(bool, unfinishedOnly);
    QFETCH(QStringList, titles);
    AsyncCell cell([] { return QVariant(); }, &runner_);
    kivo::GoalListModel goals;
    goals.setCell(&cell);
    feed(cell, kGoals);
    kivo::GoalFilterModel filtered;
    // Attached before the source model is set, so it also checks the signals sent while the source
    // and the filters change.
    QAbstractItemModelTester tester(&filtered, QAbstractItemModelTester::FailureReportingMode::QtTest);
    filtered.setSourceModel(&goals);
    filtered.setSearch(search);
    filtered.setType(type);
    filtered.setPriority(priority);
    filtered.setStatus(status);
    filtered.setUnfinishedOnly(unfinishedOnly);
    QCOMPARE(column(filtered, kivo::GoalListModel::TitleRole), titles);
    QCOMPARE(filtered.count(), titles.size());
    // The counts belong to the source model and stay the same whatever the proxy hides. The goal
    // in progress is not counted as open.
    QCOMPARE(goals.openCount(), 1);
    QCOMPARE(goals.completedCount(), 1);
  }

  void filterFollowsGoalsEditedInPlace() {
    AsyncCell cell([] { return QVariant(); }, &runner_);
    kivo::GoalListModel goals;
    goals.setCell(&cell);
    feed(cell, kGoals);
    kivo::GoalFilterModel filtered;
    filtered.setSourceModel(&goals);
    filtered.setSearch(QStringLiteral("bug"));
    QCOMPARE(column(filtered, kivo::GoalListModel::TitleRole), QStringList{"Fix login bug"});  // as a view reads it
    // The spies start after the first read, so they count what the edit causes and nothing from
    // the setup.
    QSignalSpy counts(&filtered, &kivo::CountedProxyModel::countChanged);
    QSignalSpy resets(&filtered, &QAbstractItemModel::modelAboutToBeReset);

    std::vector<GoalModel> edited = kGoals;
    // This goal now contains "bug" and enters the list, while the next one changes its status and
    // stays. The count goes from 1 to 2 in one step.
    edited[0].title = "Write bug report";
    edited[1].status = kivo::GoalStatus::completed;
    feed(cell, edited);
    QCOMPARE(column(filtered, kivo::GoalListModel::TitleRole), (QStringList{"Write bug report", "Fix login bug"}));
    QCOMPARE(filtered.count(), 2);
    QCOMPARE(counts.count(), 1);
    // A reset would make a view drop its selection and scroll position, so the edit has to arrive
    // as row changes.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(goals.completedCount(), 2);
  }

  void rollbackTargetsAreTheLowerVersionsHighestFirst() {
    const auto versions = [](std::initializer_list<const char*> texts) {
      std::vector<kivo::VersionModel> records;
      for (const char* text : texts) {
        kivo::VersionModel record;
        record.version = text;
        records.push_back(record);
      }
      return records;
    };
    AsyncCell cell([] { return QVariant(); }, &runner_);
    kivo::VersionListModel listed;
    listed.setCell(&cell);
    // Fed out of order on purpose. Compared as text, 1.10.0 would come before 1.2.0 and the latter
    // would be lost as a target; compared by number, 10 is above 2 and it stays.
    feed(cell, versions({"1.0.0", "1.10.0", "1.2.0", "1.1.0", "2.0.0"}));
    kivo::RollbackCandidatesModel candidates;
    QAbstractItemModelTester tester(&candidates, QAbstractItemModelTester::FailureReportingMode::QtTest);
    candidates.setSourceModel(&listed);
    const auto shown = [&] { return column(candidates, kivo::VersionListModel::VersionRole); };

    candidates.setCurrentVersion(QStringLiteral("1.10.0"));
    QCOMPARE(shown(), (QStringList{"1.2.0", "1.1.0", "1.0.0"}));
    candidates.setCurrentVersion(QStringLiteral("not a version"));
    // With a current version that cannot be read, no version counts as lower, so nothing is
    // offered.
    QCOMPARE(shown(), QStringList{});
    candidates.setCurrentVersion(QStringLiteral("1.2.0"));
    QCOMPARE(shown(), (QStringList{"1.1.0", "1.0.0"}));

    feed(cell, versions({"1.0.0", "1.1.0", "1.1.5", "1.2.0"}));  // a reload of the versions cell
    // The current version is still 1.2.0 and is not a target itself. The new 1.1.5 takes its place
    // by version, not at the end.
    QCOMPARE(shown(), (QStringList{"1.1.5", "1.1.0", "1.0.0"}));
    QCOMPARE(candidates.count(), 3);
    // The row is the proxy's own: 1.1.5 is the third record fed but the first one shown.
    QCOMPARE(candidates.get(0).value("version").toString(), QStringLiteral("1.1.5"));
  }
};

QTEST_GUILESS_MAIN(ListFilterModelsTest)

#include "list_filter_models_test.moc"
