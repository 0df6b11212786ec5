#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "data/models/version_model.h"

namespace kivo {

// The text of a version's "meta.json": exactly toPrettyJson(record.toJson()),
// but written straight from the record rather than through a JSON document,
// since a record holds one path and digest per stored file. Fails as
// toPrettyJson (GeneralError) on text that is not valid UTF-8.
std::string versionRecordText(const VersionModel& record);

// The same text handed to `sink` in pieces of about a mebibyte, in order, so
// that the text of a large record is never held whole.
void writeVersionRecordText(const VersionModel& record, const std::function<void(std::string_view)>& sink);

}  // namespace kivo
