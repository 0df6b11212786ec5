#pragma once

#include <string>

#include "data/models/version_model.h"

namespace kivo {

// The text of a version's "meta.json": exactly toPrettyJson(record.toJson()),
// but written straight from the record rather than through a JSON document,
// since a record holds one path and digest per stored file. Fails as
// toPrettyJson (GeneralError) on text that is not valid UTF-8.
std::string versionRecordText(const VersionModel& record);

}  // namespace kivo
