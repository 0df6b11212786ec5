#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <string>
#include <vector>

#include "data/models/project_model.h"

namespace kivo {

// The project record as a screen shows it (the map of toVariant) back as the
// engine's record, so an action works on the project the user saw. Missing
// counts read as 0; fails with FormatError when a date is not ISO-8601 text.
// Pure; callable from any thread.
ProjectModel projectFromVariant(const QVariantMap& project);

// QML lists of text to and from engine lists. Pure.
std::vector<std::string> toStdStrings(const QStringList& texts);
QStringList toQStrings(const std::vector<std::string>& texts);

}  // namespace kivo
