/*
 * Compares two states of a project on a worker and lists the files, with a check mark on those
 * that can be restored. load() starts the comparison, finish() takes in its result, and reshow()
 * rebuilds the visible rows. The rows are pointers into the comparison's file list, and the check
 * marks run parallel to that full list, not to the rows. So the comparison and the filter for
 * unchanged files are only replaced inside reshow().
 */
#include "compared_files_model.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <memory>
#include <utility>

#include "compared_state_text.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/record_steps.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"

namespace kivo {
namespace {

QString statusMark(FileStatus status) {
  switch (status) {
    case FileStatus::added: return QCoreApplication::translate("ComparedFilesModel", "Added");
    case FileStatus::modified: return QCoreApplication::translate("ComparedFilesModel", "Modified");
    case FileStatus::deleted: return QCoreApplication::translate("ComparedFilesModel", "Deleted");
    case FileStatus::unchanged: break;
  }
  return QCoreApplication::translate("ComparedFilesModel", "Unchanged");
}

}  // namespace

ComparedFilesModel::ComparedFilesModel(QObject* parent) : QAbstractListModel(parent) {}

ComparedFilesModel::ComparedFilesModel(Actions* runner, QObject* parent)
    : QAbstractListModel(parent), runner_(runner) {}

int ComparedFilesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ComparedFilesModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const ComparedFile& file = *shown_.at(static_cast<std::size_t>(index.row()));
  switch (role) {
    case PathRole:
    case Qt::DisplayRole: return toQString(file.path);
    case StatusRole: return toQString(name(file.status));
    case MarkRole: return statusMark(file.status);
    case RestorableRole: return restorable(file);
    // The mark is looked up by the file's place in the whole comparison, as row numbers shift when
    // unchanged files are shown or hidden.
    case CheckedRole: return bool(checked_[fileIndex(file)]);
    default: return {};
  }
}

QHash<int, QByteArray> ComparedFilesModel::roleNames() const {
  return {{PathRole, "path"},
          {StatusRole, "status"},
          {MarkRole, "mark"},
          {RestorableRole, "restorable"},
          {CheckedRole, "picked"}};
}

void ComparedFilesModel::setShowUnchanged(bool show) {
  if (show == showUnchanged_) return;
  reshow([&] { showUnchanged_ = show; });
}

QString ComparedFilesModel::summary() const {
  if (!comparison_) return {};
  QStringList parts;
  // The literals are only marked for translation where they are passed in; the lookup happens
  // here, at each call. Zero counts are left out, so 2 added, 0 modified and 1 deleted reads "2
  // added · 1 deleted".
  const auto add = [&](std::size_t count, const char* text) {
    if (count > 0) parts.append(QCoreApplication::translate("ComparedFilesModel", text).arg(count));
  };
  add(comparison_->added, QT_TRANSLATE_NOOP("ComparedFilesModel", "%1 added"));
  add(comparison_->modified, QT_TRANSLATE_NOOP("ComparedFilesModel", "%1 modified"));
  add(comparison_->deleted, QT_TRANSLATE_NOOP("ComparedFilesModel", "%1 deleted"));
  return parts.isEmpty() ? QCoreApplication::translate("ComparedFilesModel", "No differences") : parts.join(QStringLiteral(" \u00b7 "));
}

QString ComparedFilesModel::pathAt(int row) const {
  return row >= 0 && row < count() ? toQString(shown_[static_cast<std::size_t>(row)]->path) : QString();
}

// The version files would be restored from: the `to` side, unless that is the working folder, in
// which case the `from` side. Comparing version 3 with version 5 gives 5, and version 3 with the
// working folder gives 3. Empty without a comparison, or when both sides are the working folder.
QString ComparedFilesModel::restoreVersion() const {
  if (!comparison_ || (comparison_->from.isWorking() && comparison_->to.isWorking())) return {};
  return toQString(comparison_->to.isWorking() ? *comparison_->from.version : *comparison_->to.version);
}

// A changed file that the restore version holds: that side lacks the files
// only the other side holds.
bool ComparedFilesModel::restorable(const ComparedFile& file) const {
  if (restoreVersion().isEmpty() || file.status == FileStatus::unchanged) return false;
  // From version 3 to the working folder, an added file is missing in 3, so it cannot come from
  // there. From version 3 to version 5, the restore version is 5, and it is the deleted files that
  // 5 lacks.
  return file.status != (comparison_->to.isWorking() ? FileStatus::added : FileStatus::deleted);
}

QStringList ComparedFilesModel::checkedPaths() const {
  QStringList paths;
  if (!comparison_) return paths;
  for (std::size_t i = 0; i < checked_.size(); ++i) {
    if (checked_[i]) paths.append(toQString(comparison_->files[i].path));
  }
  return paths;
}

void ComparedFilesModel::setChecked(int row, bool checked) {
  if (row < 0 || row >= count()) return;
  const ComparedFile& file = *shown_[static_cast<std::size_t>(row)];
  // Files that cannot be restored never get a mark, so checkedPaths() needs no test of its own.
  // Setting the state a row already has emits nothing.
  if (!restorable(file) || checked_[fileIndex(file)] == checked) return;
  checked_[fileIndex(file)] = checked;
  emit dataChanged(index(row), index(row), {CheckedRole});
  emit checkedChanged();
}

void ComparedFilesModel::load(const QString& projectId, const QString& fromState, const QString& toState) {
  // Read before the start below, so that loadingChanged is emitted only when this call begins the
  // loading, not when a load follows another still running.
  const bool wasLoading = loading();
  // Made by QML, the model compares through its engine's Actions.
  if (!runner_) runner_ = Actions::of(qmlEngine(this));
  // The comparison is too rich for the QVariant the work returns, so worker and callback share
  // this object. The worker fills it, and the callback moves it out once the work has ended
  // without an error.
  auto result = std::make_shared<StateComparison>();
  comparing_.start(
      *runner_,
      [result, id = projectId.toStdString(), from = comparedState(fromState), to = comparedState(toState)] {
        const SnapshotSettings versions{appVault()};
        const ProjectModel project = storedProjectRecord(ProjectRepository(appVault()), id);
        *result = compareStates(versions, project, from, to, true);
        return QVariant();
      },
      this,
      [this, result](const QString& error, const QVariant&) {
        finish(error, error.isEmpty() ? std::optional(std::move(*result)) : std::nullopt);
      });
  if (!wasLoading) emit loadingChanged();
}

// A failure passes no comparison, which empties the list instead of leaving the previous files
// beside the new error.
void ComparedFilesModel::finish(const QString& error, std::optional<StateComparison> comparison) {
  reshow([&] {
    comparison_ = std::move(comparison);
    // Sized together with the comparison, inside the same reset, so no view can read a mark that
    // does not exist. Earlier check marks are dropped.
    checked_.assign(comparison_ ? comparison_->files.size() : 0, false);
  });
  emit checkedChanged();
  error_ = error;
  emit loadingChanged();
}

// `change` runs between the begin and end of the reset because it may free the files that the old
// rows point to. The rows are then rebuilt from the files now held, before any view reads them
// again.
void ComparedFilesModel::reshow(const std::function<void()>& change) {
  beginResetModel();
  change();
  shown_.clear();
  if (comparison_) {
    for (const ComparedFile& file : comparison_->files) {
      if (showUnchanged_ || file.status != FileStatus::unchanged) shown_.push_back(&file);
    }
  }
  endResetModel();
  emit listChanged();
}

}  // namespace kivo
