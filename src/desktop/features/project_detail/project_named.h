#pragma once

#include <QString>

#include "data/models/project_model.h"

namespace kivo {

// The project a job or an action works on: the workflows read the stored
// record under the project's lock, so the id is all they need.
inline ProjectModel projectNamed(const QString& id) {
  ProjectModel project;
  project.id = id.toStdString();
  return project;
}

}  // namespace kivo
