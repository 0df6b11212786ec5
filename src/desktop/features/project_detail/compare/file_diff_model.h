#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <vector>

#include "desktop/providers/newest_load.h"
#include "domain/workflows/state_comparison.h"

namespace kivo {

class Actions;

// The line diff of one file between two states (diffStateFile) as the rows
// of a side-by-side view: each hunk's header row, then its rows, the old
// line on the left and the new one on the right; unchanged lines outside the
// hunks' context are left out. The diff runs on a worker through
// Actions::run; only the newest request's result is taken (NewestLoad). The
// rows of the previous file stay until the new ones arrive.
//
// Roles: `kind` ("hunk", "unchanged", "changed", "removed" or "added"),
// `header` (a hunk row's "@@ -1,3 +1,4 @@"), `oldNumber` and `newNumber`
// (line numbers, 0 for a side without a line), `oldLine` and `newLine` (the
// lines as rich text: white space kept, the differing words of a changed
// row on the removed or added word colour, a trailing carriage return left
// out).
//
// Interface thread only.
class FileDiffModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count NOTIFY diffChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  // The display text of the latest failure, or empty.
  Q_PROPERTY(QString error READ error NOTIFY diffChanged)
  // The file the rows belong to.
  Q_PROPERTY(QString path READ path NOTIFY diffChanged)
  // What stands in for rows: "<binary file>", "<file too large>" or "No
  // differences."; empty when there are rows.
  Q_PROPERTY(QString message READ message NOTIFY diffChanged)
  // The diff as unified diff text (unifiedDiffText), what copyUnified copies.
  Q_PROPERTY(QString unifiedText READ unifiedText NOTIFY diffChanged)
  Q_PROPERTY(int addedLines READ addedLines NOTIFY diffChanged)
  Q_PROPERTY(int removedLines READ removedLines NOTIFY diffChanged)
  // The largest line number shown, for the width of the number columns.
  Q_PROPERTY(int largestNumber READ largestNumber NOTIFY diffChanged)
  Q_PROPERTY(QColor removedWordColor MEMBER removedWordColor_ NOTIFY wordColorsChanged)
  Q_PROPERTY(QColor addedWordColor MEMBER addedWordColor_ NOTIFY wordColorsChanged)

 public:
  enum Role { KindRole = Qt::UserRole + 1, HeaderRole, OldNumberRole, NewNumberRole, LeftRole, RightRole };

  explicit FileDiffModel(QObject* parent = nullptr);
  // `runner` runs the diffs and must outlive this object.
  explicit FileDiffModel(Actions* runner, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return static_cast<int>(rows_.size()); }
  bool loading() const { return diffing_.running(); }
  QString error() const { return error_; }
  QString path() const { return path_; }
  QString message() const { return message_; }
  QString unifiedText() const { return unifiedText_; }
  int addedLines() const { return addedLines_; }
  int removedLines() const { return removedLines_; }
  int largestNumber() const { return largestNumber_; }

  // Diffs `path` between `fromState` and `toState` of the project (an empty
  // state is the working folder, otherwise a version text).
  Q_INVOKABLE void load(const QString& projectId, const QString& fromState, const QString& toState,
                        const QString& path);
  // Puts the unified diff text on the clipboard and returns its line count.
  Q_INVOKABLE int copyUnified() const;

 signals:
  void diffChanged();
  void loadingChanged();
  void wordColorsChanged();

 private:
  // A hunk's header row (`header` set) or one of its side-by-side rows.
  struct Row {
    std::string header;
    SideBySideRow line;
  };
  struct Loaded {
    FileDiff diff;
    std::string unified;
  };

  void finish(const QString& path, const QString& error, const Loaded* loaded);

  std::vector<Row> rows_;
  QString error_;
  QString path_;
  QString message_;
  QString unifiedText_;
  int addedLines_ = 0;
  int removedLines_ = 0;
  int largestNumber_ = 0;
  QColor removedWordColor_{255, 0, 0, 80};
  QColor addedWordColor_{0, 160, 0, 80};
  NewestLoad diffing_;
  QPointer<Actions> runner_;
};

}  // namespace kivo
