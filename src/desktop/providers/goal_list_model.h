#pragma once

#include <QtQml/qqmlregistration.h>

#include <vector>

#include "data/models/goal_model.h"
#include "desktop/providers/record_list_model.h"

namespace kivo {

// The goals of a project (a goals cell), in stored order, as QML's list of
// goals. Roles: goalId, title, description, type, priority, status (stored
// names), typeLabel, priorityLabel, statusLabel, deadline and completedAt
// (ISO text or null), createdAt, linkedCommitVersions, and overdue (past its
// deadline now and neither completed nor cancelled), and active (neither
// completed nor cancelled: a commit may complete it). `openCount` and
// `completedCount` count the goals of those statuses.
//
// Interface thread only.
class GoalListModel : public RecordListModel<GoalModel> {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int openCount READ openCount NOTIFY countsChanged)
  Q_PROPERTY(int completedCount READ completedCount NOTIFY countsChanged)

 public:
  enum Role {
    GoalIdRole = Qt::UserRole + 1,
    TitleRole,
    DescriptionRole,
    TypeRole,
    PriorityRole,
    StatusRole,
    TypeLabelRole,
    PriorityLabelRole,
    StatusLabelRole,
    DeadlineRole,
    CreatedAtRole,
    CompletedAtRole,
    LinkedCommitVersionsRole,
    OverdueRole,
    ActiveRole,
  };

  explicit GoalListModel(QObject* parent = nullptr);

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int openCount() const;
  int completedCount() const;

 signals:
  void countsChanged();

 protected:
  std::string keyOf(const GoalModel& goal) const override;
  void load(const QVariant& value) override;

 private:
  int countOf(GoalStatus status) const;
};

}  // namespace kivo
