#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

#include "desktop/providers/newest_load.h"
#include "domain/workflows/state_comparison.h"

namespace kivo {

class Actions;

// The files of a comparison between two states of a project (compareStates):
// by default only those that differ, each with its status; the unchanged ones
// too while `showUnchanged` is set. The comparison runs on a worker through
// Actions::run; only the newest request's result is taken (NewestLoad), and
// a failure empties the list and sets `error`.
//
// The changed files that one version of the comparison holds can be checked
// for a restore from that version (`restoreVersion`) into the working folder:
// the version side against the working folder, the newer side ("to")
// between two versions. A new comparison unchecks them all.
//
// Roles: `path`, `status` ("added", "modified", "deleted" or "unchanged"),
// `mark` (the status as a word with a capital: "Added", …), `restorable`,
// `picked` (checked for a restore).
//
// Interface thread only.
class ComparedFilesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count NOTIFY listChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  // The display text of the latest failure, or empty.
  Q_PROPERTY(QString error READ error NOTIFY loadingChanged)
  Q_PROPERTY(bool showUnchanged READ showUnchanged WRITE setShowUnchanged NOTIFY listChanged)
  // "3 added · 2 modified · 1 deleted" (statuses with no file left out), or
  // "No differences"; empty before the first result.
  Q_PROPERTY(QString summary READ summary NOTIFY listChanged)
  Q_PROPERTY(int unchangedCount READ unchangedCount NOTIFY listChanged)
  // The version a restore brings files back from, or empty when both sides
  // are the working folder.
  Q_PROPERTY(QString restoreVersion READ restoreVersion NOTIFY listChanged)
  // The checked files, in path order.
  Q_PROPERTY(QStringList checkedPaths READ checkedPaths NOTIFY checkedChanged)

 public:
  enum Role { PathRole = Qt::UserRole + 1, StatusRole, MarkRole, RestorableRole, CheckedRole };

  explicit ComparedFilesModel(QObject* parent = nullptr);
  // `runner` runs the comparisons and must outlive this object.
  explicit ComparedFilesModel(Actions* runner, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return static_cast<int>(shown_.size()); }
  bool loading() const { return comparing_.running(); }
  QString error() const { return error_; }
  bool showUnchanged() const { return showUnchanged_; }
  void setShowUnchanged(bool show);
  QString summary() const;
  int unchangedCount() const { return comparison_ ? static_cast<int>(comparison_->unchanged) : 0; }
  QString restoreVersion() const;
  QStringList checkedPaths() const;

  // Compares `fromState` with `toState` of the project (an empty state is
  // the working folder, otherwise a version text).
  Q_INVOKABLE void load(const QString& projectId, const QString& fromState, const QString& toState);
  // The path at `row`, or empty.
  Q_INVOKABLE QString pathAt(int row) const;
  // Checks or unchecks the file at `row` when it is restorable.
  Q_INVOKABLE void setChecked(int row, bool checked);

 signals:
  void listChanged();
  void loadingChanged();
  void checkedChanged();

 private:
  void finish(const QString& error, std::optional<StateComparison> comparison);
  // Applies `change`, then lists the files it leaves shown, as one model reset.
  void reshow(const std::function<void()>& change);
  bool restorable(const ComparedFile& file) const;
  std::size_t fileIndex(const ComparedFile& file) const { return static_cast<std::size_t>(&file - comparison_->files.data()); }

  std::optional<StateComparison> comparison_;
  std::vector<const ComparedFile*> shown_;  // into comparison_->files
  std::vector<bool> checked_;               // by index of comparison_->files
  bool showUnchanged_ = false;
  QString error_;
  NewestLoad comparing_;
  QPointer<Actions> runner_;
};

}  // namespace kivo
