#pragma once

#include <QMetaType>

#include <vector>

#include "data/models/goal_model.h"
#include "data/models/history_model.h"
#include "data/models/version_model.h"
#include "domain/workflows/notifications.h"

// The values of the list cells: the engine's records as they are, for the
// list models (CellListModel) to show through roles. QML reads them only
// through those models.
Q_DECLARE_METATYPE(std::vector<kivo::GoalModel>)
Q_DECLARE_METATYPE(std::vector<kivo::VersionModel>)
Q_DECLARE_METATYPE(std::vector<kivo::HistoryEntry>)
Q_DECLARE_METATYPE(std::vector<kivo::AppNotification>)
