#pragma once

#include <QtQml/qqmlregistration.h>

#include <vector>

#include "data/models/version_model.h"
#include "desktop/providers/record_list_model.h"

namespace kivo {

// The versions of a project (a versions cell), ascending, as QML's list of
// versions. Roles: version (the text), message, createdAt (ISO text),
// completedGoalIds, tags, authorNote (text or null), fileCount and
// totalSizeBytes. Rows are keyed by version text.
//
// Interface thread only.
class VersionListModel : public RecordListModel<VersionModel> {
  Q_OBJECT
  QML_ELEMENT

 public:
  enum Role {
    VersionRole = Qt::UserRole + 1,
    MessageRole,
    CreatedAtRole,
    CompletedGoalIdsRole,
    TagsRole,
    AuthorNoteRole,
    FileCountRole,
    TotalSizeBytesRole,
  };

  explicit VersionListModel(QObject* parent = nullptr);

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 protected:
  std::string keyOf(const VersionModel& record) const override;

};

}  // namespace kivo
