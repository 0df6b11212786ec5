#pragma once

#include <QVariantList>
#include <QVariantMap>

#include <vector>

#include "data/models/project_model.h"

namespace kivo {

// The project record back from the map the projects cell holds (the inverse
// of model_variants' toVariant): text fields, tags, the counts and the dates;
// a missing or unreadable field reads as the record's default. Pure; any thread.
ProjectModel projectFromVariant(const QVariantMap& map);

// Every map of `list` (the projects cell's value) as a record, in list order.
std::vector<ProjectModel> projectsFromVariant(const QVariantList& list);

}  // namespace kivo
