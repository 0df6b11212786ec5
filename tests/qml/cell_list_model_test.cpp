// The list models over the list cells: each new value is merged into the
// rows in place (surviving rows keep their place in views, changed ones
// report dataChanged, nothing resets), and a failed load keeps the rows.

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "desktop/app/actions.h"
#include "core/support/errors.h"
#include "desktop/providers/async_cell.h"
#include "desktop/providers/record_lists.h"
#include "desktop/providers/version_list_model.h"

using kivo::AsyncCell;
using kivo::VersionListModel;
using kivo::VersionModel;

namespace {

using Keys = QStringList;

// The default message makes two records with the same version text equal, which the tests need
// when they expect a merge to report no changed rows.
VersionModel version(const std::string& text, const std::string& message = "m") {
  VersionModel record;
  record.version = text;
  record.message = message;
  return record;
}

std::vector<VersionModel> versions(const Keys& keys) {
  std::vector<VersionModel> records;
  for (const QString& key : keys) records.push_back(version(key.toStdString()));
  return records;
}

// Reads the rows through the model's role, as a view does, so the tests compare what the model
// shows and not what the cell holds.
Keys keysOf(const VersionListModel& model) {
  Keys keys;
  for (int row = 0; row < model.rowCount(); ++row) {
    keys.append(model.index(row).data(VersionListModel::VersionRole).toString());
  }
  return keys;
}

}  // namespace

// Each test connects a VersionListModel to an AsyncCell, then pushes record lists through the cell
// with feed() and looks at the rows, the signals and the persistent indexes that result. The spies
// are created after the first feed, so they count only what the merge under test emits.
class CellListModelTest : public QObject {
  Q_OBJECT

 private:
  // Shared by all tests and outlives the cells, which are locals of the test methods.
  kivo::Actions runner_{nullptr};

  // Makes `cell` load `records` and waits for the value.
  static void feed(AsyncCell& cell, const std::vector<VersionModel>& records) {
    // The records are captured by copy because the loader runs later, on another thread.
    cell.setLoader([records] { return QVariant::fromValue(records); });
    cell.invalidate();
    // On the first feed the cell is still unread and invalidate() loads nothing, so this read
    // starts the load.
    cell.value();
    // loading() covers a first load and reloading() the later ones; both must be over before the
    // rows are compared.
    QVERIFY(QTest::qWaitFor([&cell] { return !cell.loading() && !cell.reloading(); }));
  }

 private slots:
  void mergesKeepSurvivingRows_data() {
    QTest::addColumn<Keys>("before");
    QTest::addColumn<Keys>("after");
    QTest::newRow("from empty") << Keys{} << Keys{"a", "b"};
    QTest::newRow("to empty") << Keys{"a", "b"} << Keys{};
    QTest::newRow("new at the top") << Keys{"b", "c"} << Keys{"a", "b", "c"};
    QTest::newRow("gone from the middle") << Keys{"a", "b", "c", "d"} << Keys{"a", "d"};
    QTest::newRow("moved") << Keys{"a", "b", "c"} << Keys{"c", "a", "b"};
    // From a, b, c, d the row c goes, e comes in and d, b, a change order. The length stays 4, so
    // countChanged must stay silent.
    QTest::newRow("reversed, one gone, one new") << Keys{"a", "b", "c", "d"} << Keys{"e", "d", "b", "a"};
    QTest::newRow("all replaced") << Keys{"a", "b"} << Keys{"c", "d"};
    // Keys need not be unique: one more "a" is added and "b" moves between them, taking the count
    // from 3 to 4.
    QTest::newRow("repeated keys") << Keys{"a", "a", "b"} << Keys{"a", "b", "a", "a"};
  }

  void mergesKeepSurvivingRows() {
    QFETCH(Keys, before);
    QFETCH(Keys, after);
    AsyncCell cell([] { return QVariant(); }, &runner_);
    VersionListModel model;
    // Checks the model's consistency at every signal and reports breaches as test failures;
    // attached before the first feed so that it sees every change.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCell(&cell);
    feed(cell, versions(before));
    QCOMPARE(keysOf(model), before);

    // Persistent indexes follow their row through inserts, removals and moves, so each is stored
    // with the key it must still show after the merge.
    std::vector<std::pair<QPersistentModelIndex, QString>> kept;
    for (int row = 0; row < model.rowCount(); ++row) kept.emplace_back(model.index(row), before[row]);
    QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy counts(&model, &VersionListModel::countChanged);
    feed(cell, versions(after));

    QCOMPARE(keysOf(model), after);
    QCOMPARE(model.count(), int(after.size()));
    // One signal for the whole merge, not one per row: "gone from the middle" goes from 4 to 2 and
    // emits once, "moved" emits none.
    QCOMPARE(counts.count(), before.size() == after.size() ? 0 : 1);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(changes.count(), 0);  // equal records are left alone
    for (const auto& [index, key] : kept) {
      if (!index.isValid()) continue;  // its row went
      QCOMPARE(index.data(VersionListModel::VersionRole).toString(), key);
    }
  }

  void aChangedRecordReportsOnlyItsRow() {
    AsyncCell cell([] { return QVariant(); }, &runner_);
    VersionListModel model;
    model.setCell(&cell);
    feed(cell, {version("a"), version("b"), version("c")});
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    feed(cell, {version("a"), version("b", "edited"), version("c")});
    QCOMPARE(changes.count(), 1);
    // First and last row of the reported range are both 1, so the neighbours are not redrawn.
    QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(changes.first().at(1).toModelIndex().row(), 1);
    QCOMPARE(model.get(1).value("message").toString(), QStringLiteral("edited"));
    QCOMPARE(inserted.count() + removed.count(), 0);
  }

  void aFailedLoadKeepsTheRows() {
    AsyncCell cell([] { return QVariant(); }, &runner_);
    VersionListModel model;
    model.setCell(&cell);
    feed(cell, versions({"a", "b"}));
    // The return type is spelled out because a lambda that only throws would be deduced as void
    // and could not serve as a loader.
    cell.setLoader([]() -> QVariant { throw kivo::GeneralError("versions unreadable"); });
    cell.invalidate();
    QTRY_VERIFY(!cell.reloading());
    QCOMPARE(cell.error(), QStringLiteral("Exception: versions unreadable"));
    QCOMPARE(keysOf(model), (Keys{"a", "b"}));
    QCOMPARE(model.indexOf(QStringLiteral("b")), 1);
    QCOMPARE(model.indexOf(QStringLiteral("z")), -1);
  }
};

QTEST_GUILESS_MAIN(CellListModelTest)

#include "cell_list_model_test.moc"
